// Pictures for review, on a real X display: every window at the largest interface
// font (the password dialogs and the main window at the default one too), each also
// read back by the layout check.

#include <QDir>

#include "tests/layout/windowtable.h"
#include "tests/support/layoutcheck.h"

using namespace vsc;
using namespace vsc::test;

namespace {

class WindowPictures : public LayoutRun, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        if (!haveX11()) return;
        start(GetParam().fontSize, GetParam().window.rowsMadeAt);
    }
    void TearDown() override {
        if (haveX11()) stop();
    }
};

// Every window at the largest font; the two password dialogs and the main window at
// the default one too.
QList<LayoutCase> pictureCases() {
    QList<LayoutCase> out;
    for (const WindowCase& w : windowCases()) {
        if (!w.followsFontSize) continue;
        out.append({w, kLargestFontSize});
        const QString name = QString::fromLatin1(w.name);
        if (name.startsWith("Password") || name == "MainWindow") out.append({w, kDefaultFontSize});
    }
    return out;
}

TEST_P(WindowPictures, SavedWhole) {
    VSC_REQUIRE_X11();
    if (HasFatalFailure()) return;
    QDir().mkpath(artifactsDir());
    int views = 0;
    GetParam().window.open(*this, [&](QWidget& window, const QString& view) {
        ++views;
        QTest::qWait(150);
        const QString file = QStringLiteral("layout-%1%2-%3pt.png")
                                 .arg(QString::fromLatin1(GetParam().window.name).toLower(),
                                      view.isEmpty() ? QString() : "-" + view.toLower())
                                 .arg(GetParam().fontSize);
        EXPECT_TRUE(window.grab().save(QDir(artifactsDir()).filePath(file))) << file.toStdString();
        const QList<LayoutFinding> findings = CheckLayout(&window);
        EXPECT_TRUE(findings.isEmpty()) << file.toStdString() << ":\n" << describeFindings(findings);
    });
    EXPECT_GT(views, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowPictures, ::testing::ValuesIn(pictureCases()), caseName);

}  // namespace
