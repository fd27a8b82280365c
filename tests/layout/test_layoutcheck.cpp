// The layout check itself, on small forms built to show each fault it reads: a text cut
// across or down, a check box or glow button narrower than its caption, a box whose text
// does not fit, a text a control draws itself cut by the box it draws it in, a list's
// item wider than the list, a grid's wrapped text with more lines than its row shows, a
// grid's columns wider than it, controls over each other or beyond their parent; and a
// form where everything fits, which it passes.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "foundation/ui/buttons.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "tests/support/layoutcheck.h"

using namespace vsc;
using namespace vsc::test;

namespace {

struct Fault {
    const char* name;
    std::function<void(QWidget&)> build;  // the controls on a 400 x 300 form
    const char* kind;                      // what the check must say; empty: nothing
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

QFont font(int points) {
    QFont f(QStringLiteral("Noto Sans"));
    f.setPointSize(points);
    return f;
}

class LayoutCheck : public ::testing::TestWithParam<Fault> {};

TEST_P(LayoutCheck, ReadsTheFault) {
    QWidget form;
    form.setObjectName(QStringLiteral("Form"));
    form.resize(400, 300);
    form.setFont(font(10));
    GetParam().build(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    const QList<LayoutFinding> findings = CheckLayout(&form);
    const QString kind = QString::fromLatin1(GetParam().kind);
    if (kind.isEmpty()) {
        EXPECT_TRUE(findings.isEmpty()) << describeFindings(findings);
    } else {
        bool found = false;
        for (const LayoutFinding& f : findings) found = found || f.kind == kind;
        EXPECT_TRUE(found) << "expected \"" << GetParam().kind << "\", found:\n" << describeFindings(findings);
    }
}

const Fault kFaults[] = {
    {"EverythingFits",
     [](QWidget& f) {
         auto* l = new ui::Label(QStringLiteral("پیغام"), &f);
         l->setGeometry(10, 10, 200, 40);
         auto* c = new ui::CheckBox(QStringLiteral("فعال"), &f);
         c->setGeometry(10, 60, 200, 40);
         auto* e = new QLineEdit(QStringLiteral("127.0.0.1"), &f);
         e->setGeometry(10, 110, 200, 40);
     },
     ""},
    {"LabelTooNarrow",
     [](QWidget& f) {
         auto* l = new ui::Label(QStringLiteral("مسدود شده از آدرس فیزیکی"), &f);
         l->setGeometry(10, 10, 60, 40);
     },
     "label cut"},
    {"LabelTooLowForItsDescenders",
     [](QWidget& f) {
         auto* l = new ui::Label(QStringLiteral("حاوی نماد و علائم باشد"), &f);
         l->setFont(font(20));
         l->setGeometry(10, 10, 380, 14);
     },
     "label letters cut"},
    {"CheckBoxNarrowerThanItsCaption",
     [](QWidget& f) {
         auto* c = new ui::CheckBox(QStringLiteral("دریافت استریم با سایز پنجره"), &f);
         c->setGeometry(10, 10, 60, 30);
     },
     "button cut"},
    {"TimeWiderThanItsBox",
     [](QWidget& f) {
         auto* e = new QLineEdit(QStringLiteral("00:00:00"), &f);
         e->setFont(font(14));
         e->setGeometry(10, 10, 50, 40);
     },
     "box text cut"},
    {"GlowButtonCaptionWiderThanItsButton",
     [](QWidget& f) {
         auto* b = new ui::GlowButton(QStringLiteral("ثبت تغییرات"), &f);
         b->setGlyphText(QStringLiteral("✓"));
         b->setFont(font(14));
         b->setGeometry(10, 10, 70, 40);
     },
     "button caption cut"},
    {"PanelCaptionLowerThanItsLetters",
     [](QWidget& f) {
         auto* p = new ui::Panel(&f);
         p->setCaption(QStringLiteral("پارکینگ جنوبی"));
         p->setFont(font(16));
         p->setGeometry(10, 10, 380, 16);
     },
     "drawn text cut"},
    {"ListItemWiderThanItsList",
     [](QWidget& f) {
         auto* l = new QListWidget(&f);
         l->addItem(QStringLiteral("host name: demo-central-recorder-07"));
         l->setGeometry(10, 10, 120, 100);
     },
     "item cut by the list's side"},
    {"WrappedCellWithMoreLinesThanItsRow",
     [](QWidget& f) {
         auto* t = new QTableWidget(1, 1, &f);
         t->setWordWrap(true);
         t->horizontalHeader()->setStretchLastSection(true);
         t->verticalHeader()->setDefaultSectionSize(36);
         t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("اتصال با سرور برقرار گردید 127.0.0.3 Expiry")));
         t->setGeometry(10, 10, 200, 150);
     },
     "item cut"},
    {"LastColumnPastTheGrid",
     [](QWidget& f) {
         auto* t = new QTableWidget(1, 2, &f);
         t->horizontalHeader()->setStretchLastSection(true);
         t->horizontalHeader()->setMinimumSectionSize(10);
         t->setColumnWidth(0, 150);
         t->setGeometry(10, 10, 200, 150);
         t->horizontalHeader()->setMinimumSectionSize(200);
     },
     "columns wider than the grid"},
    {"ControlsOverEachOther",
     [](QWidget& f) {
         auto* a = new QLineEdit(&f);
         a->setGeometry(10, 10, 200, 40);
         auto* b = new QLineEdit(&f);
         b->setGeometry(150, 30, 200, 40);
     },
     "overlap"},
    {"ControlBeyondItsParent",
     [](QWidget& f) {
         auto* e = new QLineEdit(&f);
         e->setGeometry(300, 10, 200, 40);
     },
     "outside its parent"},
};

INSTANTIATE_TEST_SUITE_P(Faults, LayoutCheck, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

}  // namespace
