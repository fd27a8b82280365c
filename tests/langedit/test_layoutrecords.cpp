// Form text and layout records: the rows a save writes per kind, the load plan in
// both directions, Auto Flip's arithmetic and pass, and saves that fail.

#include <gtest/gtest.h>

#include <limits>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "foundation/db/localdatabase.h"
#include "langedit/layoutrecords.h"

using namespace vsc;
using namespace vsc::langedit;

namespace {

// Builds a control with fixed geometry (top 10, left 20, height 30, width 40), font size 9, and a
// text and hint derived from its name, so each kind's record can be checked against known values.
ControlDescription control(const QString& name, QStringList classes, const QString& parentClass = {},
                           int parentWidth = 0) {
    ControlDescription c;
    c.name = name;
    c.classes = std::move(classes);
    c.parentClass = parentClass;
    c.parentWidth = parentWidth;
    c.top = 10;
    c.left = 20;
    c.height = 30;
    c.width = 40;
    c.text = name + QStringLiteral(" text");
    c.hint = name + QStringLiteral(" hint");
    c.fontSize = 9;
    return c;
}

// Returns the first record with this name and sub-component, where "-" is the control's own row.
// It returns null when there is none, and the tests check for that before dereferencing.
const LayoutRecord* find(const QList<LayoutRecord>& rows, const QString& name, const QString& scmp = "-") {
    for (const LayoutRecord& r : rows)
        if (r.lng_name == name && r.lng_scmp == scmp) return &r;
    return nullptr;
}

TEST(LayoutSave, RowsPerKind) {
    FormDescription form;
    form.name = QStringLiteral("Form_Test");
    form.clientWidth = 700;
    // Fifteen controls give twelve rows. Other (a class without a row), the unnamed label and the
    // second Btn give none.
    form.controls = {
        control("Btn", {"TDBAdvGlowButton", "TAdvGlowButton"}, "TAdvPanel", 300),
        control("Lbl", {"TLabel"}, "TAdvPanelDerived", 300),  // a descendant parent does not count
        control("Chk", {"TAdvOfficeCheckBox"}, "TAdvToolPanel", 500),
        control("Edt", {"TAdvEditBtn", "TAdvEdit"}, "TAdvOfficePage", 400),
        control("Memo", {"TDBMemo"}),
        control("Look", {"TAdvDBLookupComboBox"}),
        control("Menu", {"TMenuItem"}, "TAdvPanel", 300),
        control("Tool", {"TAdvToolPanel"}, "TAdvPanel", 300),
        control("Pgr", {"TAdvOfficePager"}, "TAdvToolPanel", 600),
        control("Page", {"TAdvOfficePage"}, "TAdvOfficePager", 600),
        control("Pnl", {"TAdvPanel"}, "TAdvPanel", 300),
        control("Smooth", {"TAdvSmoothPanel"}, "TAdvOfficePage", 450),
        control("Other", {"TImage"}),
        control("", {"TLabel"}),
        control("Btn", {"TAdvGlowButton"}),  // a second control of the same name
    };
    // Index 9 is Page; the page index set here is expected back in its lng_itop.
    form.controls[9].pageIndex = 2;
    const QList<LayoutRecord> rows = buildFormRecords(form, "eng", "erp");
    ASSERT_EQ(rows.size(), 12);
    // From the last owned control to the first.
    EXPECT_EQ(rows.first().lng_name, QStringLiteral("Smooth"));
    EXPECT_EQ(rows.last().lng_name, QStringLiteral("Btn"));

    // Each case lists which of text, hint, font size and geometry a kind's row carries, and the
    // parent width it stores. Only Look carries a font size. Lbl and Memo get the form's client
    // width 700, as do Menu, Tool and Pnl even under a TAdvPanel 300 wide.
    const struct {
        const char* name;
        const char* type;
        bool text, hint, size, geometry;
        int pwith;
    } cases[] = {
        {"Btn", "TDBAdvGlowButton", true, true, false, true, 300},
        {"Lbl", "TLabel", true, true, false, true, 700},
        {"Chk", "TAdvOfficeCheckBox", true, true, false, true, 500},
        {"Edt", "TAdvEditBtn", true, true, false, true, 400},
        {"Memo", "TDBMemo", false, true, false, true, 700},
        {"Look", "TAdvDBLookupComboBox", false, true, true, true, 700},
        {"Menu", "TMenuItem", true, false, false, false, 700},
        {"Tool", "TAdvToolPanel", false, false, false, true, 700},
        {"Pgr", "TAdvOfficePager", false, false, false, true, 600},
        {"Pnl", "TAdvPanel", false, false, false, true, 700},
        {"Smooth", "TAdvSmoothPanel", true, false, false, true, 450},
    };
    for (const auto& c : cases) {
        const LayoutRecord* r = find(rows, QString::fromLatin1(c.name));
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->lng_code, QStringLiteral("eng"));
        EXPECT_EQ(r->lng_proj, QStringLiteral("erp"));
        EXPECT_EQ(r->lng_form, QStringLiteral("Form_Test"));
        // The row's type is the first class in the control's list.
        EXPECT_EQ(r->lng_type, QString::fromLatin1(c.type)) << c.name;
        EXPECT_EQ(r->lng_text.has_value(), c.text) << c.name;
        EXPECT_EQ(r->lng_hint.has_value(), c.hint) << c.name;
        EXPECT_EQ(r->lng_size.has_value(), c.size) << c.name;
        EXPECT_EQ(r->lng_itop.has_value(), c.geometry) << c.name;
        // Geometry rows carry the helper's values unchanged.
        if (c.geometry) {
            EXPECT_EQ(*r->lng_itop, 10);
            EXPECT_EQ(*r->lng_left, 20);
            EXPECT_EQ(*r->lng_heit, 30);
            EXPECT_EQ(*r->lng_with, 40);
        }
        EXPECT_EQ(r->lng_pwith, c.pwith) << c.name;
    }
    // The first control of a name gives the row (it is the one a load finds).
    EXPECT_EQ(find(rows, "Btn")->lng_type, QStringLiteral("TDBAdvGlowButton"));
    // A page stores its page index in lng_itop and zeros for left, width and parent width, and
    // keeps its caption as text.
    const LayoutRecord* page = find(rows, "Page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->lng_itop, 2);
    EXPECT_EQ(page->lng_left, 0);
    EXPECT_EQ(page->lng_with, 0);
    EXPECT_EQ(page->lng_pwith, 0);
    EXPECT_EQ(page->lng_text, QStringLiteral("Page text"));
}

// A form 640 wide holding a grid of three columns (widths 50, 60, 70, aligned left, centre and
// right) and a label, both under a TAdvPanel 500 wide.
FormDescription gridForm() {
    FormDescription form;
    form.name = QStringLiteral("Form_Grid");
    form.clientWidth = 640;
    ControlDescription grid = control("Grid", {"TDBAdvGrid"}, "TAdvPanel", 500);
    grid.columns = {{"TDBGridColumnItem", "a_field", "A", 50, "LEFT"},
                    {"TDBGridColumnItem", "b_field", "B", 60, "CENTER"},
                    {"TDBGridColumnItem", "c_field", "C", 70, "RIGHT"}};
    form.controls = {grid, control("Label1", {"TLabel"}, "TAdvPanel", 500)};
    return form;
}

TEST(LayoutSave, GridRowThenOneRowPerColumn) {
    const QList<LayoutRecord> rows = buildFormRecords(gridForm(), "per", "erp");
    ASSERT_EQ(rows.size(), 5);
    // rows[0] is Label1, as the last control comes first. The grid's own row carries its column
    // count "3" as sub-component and its font size 9.
    EXPECT_EQ(rows[1].lng_scmp, QStringLiteral("3"));
    EXPECT_EQ(rows[1].lng_size, 9);
    for (int k = 0; k < 3; ++k) {
        // Each column row stores its position in lng_itop and its width in lng_left, so the widths
        // 50, 60 and 70 are 50 + 10·k.
        const LayoutRecord& c = rows[2 + k];
        EXPECT_EQ(c.lng_name, QStringLiteral("Grid"));
        EXPECT_EQ(c.lng_type, QStringLiteral("TDBGridColumnItem"));
        EXPECT_EQ(c.lng_itop, k);
        EXPECT_EQ(c.lng_left, 50 + 10 * k);
        EXPECT_EQ(c.lng_pwith, 0);
        EXPECT_FALSE(c.lng_hint.has_value());
    }
    EXPECT_EQ(rows[3].lng_alin, QStringLiteral("CENTER"));
}

TEST(LayoutLoad, ColumnsAndDirectionFollowTheLanguage) {
    QList<LayoutRecord> rows = buildFormRecords(gridForm(), "eng", "erp");
    // Rows are sorted by name, then sub-component, the order selectFormRecords reads back: "3"
    // sorts before the field names, so the grid's own row leads its columns.
    std::sort(rows.begin(), rows.end(), [](const LayoutRecord& a, const LayoutRecord& b) {
        return std::tie(a.lng_name, a.lng_scmp) < std::tie(b.lng_name, b.lng_scmp);
    });
    for (const bool rtl : {true, false}) {
        // The plan has one update per control, with the column rows folded into the grid's update.
        const QList<ControlUpdate> plan = planFormLoad(rows, rtl);
        ASSERT_EQ(plan.size(), 2);
        const ControlUpdate& grid = plan[0];
        EXPECT_EQ(grid.type, QStringLiteral("TDBAdvGrid"));
        ASSERT_EQ(grid.columns.size(), 3);
        for (const ColumnUpdate& c : grid.columns) {
            const int saved = c.fieldName == "a_field" ? 0 : c.fieldName == "b_field" ? 1 : 2;
            // Right to left keeps the saved indices and left to right reverses them, so with three
            // columns a_field, saved at 0, loads at 2.
            EXPECT_EQ(c.index, rtl ? saved : 2 - saved) << c.fieldName.toStdString();
        }
        EXPECT_EQ(plan[1].name, QStringLiteral("Label1"));
        EXPECT_TRUE(plan[1].leftOnlyBelowTag100);
    }
    const struct {
        int saved, count;
        bool rtl;
        int loaded;
    } cases[] = {{0, 4, true, 0}, {3, 4, true, 3}, {0, 4, false, 3}, {3, 4, false, 0}, {1, 3, false, 1}};
    for (const auto& c : cases) EXPECT_EQ(loadedColumnIndex(c.saved, c.count, c.rtl), c.loaded);

    // Direction, label position and tabs per type; the font name is not among the columns.
    const auto record = [](const char* name, const char* type) {
        LayoutRecord r;
        r.lng_name = QString::fromLatin1(name);
        r.lng_scmp = QStringLiteral("-");
        r.lng_type = QString::fromLatin1(type);
        return r;
    };
    // A TAdvEdit's text is not used, so its update carries no caption.
    LayoutRecord edit = record("E", "TAdvEdit");
    edit.lng_text = QStringLiteral("ignored");
    LayoutRecord radio = record("R", "TAdvOfficeRadioButton");
    radio.lng_size = 11;
    const LayoutRecord pager = record("P", "TAdvOfficePager");
    // Types match case by case, so "tadvedit" gives no update and four records plan three.
    const LayoutRecord unknown = record("U", "tadvedit");
    const QList<ControlUpdate> ltr = planFormLoad({edit, pager, radio, unknown}, false);
    ASSERT_EQ(ltr.size(), 3);
    EXPECT_FALSE(ltr[0].caption.has_value());  // a plain edit keeps its label caption
    EXPECT_EQ(ltr[0].rightToLeft, false);
    EXPECT_EQ(ltr[0].labelRightToLeft, false);
    // Updates keep the input order with the unknown record dropped, which puts the pager at 1 and
    // the radio button at 2.
    EXPECT_EQ(ltr[1].tabsRightToLeft, false);
    EXPECT_EQ(ltr[2].fontSize, 11);
    // The label direction follows the direction argument.
    EXPECT_EQ(planFormLoad({edit}, true)[0].labelRightToLeft, true);
}

class LayoutDb : public ::testing::Test {
protected:
    // Each test opens a fresh uclient.db in its own temporary folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.OpenLocalDatabase(dir.filePath(QStringLiteral("uclient.db")));
        ASSERT_TRUE(db.isOpen());
    }
    // Counts the uts_lngs rows matching a raw WHERE clause; -1 if the query gave no row.
    int count(const QString& where = QStringLiteral("1")) {
        QSqlQuery q(db.ADConnection());
        q.exec(QStringLiteral("select count(*) from uts_lngs where ") + where);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Reads lng_left of the first row matching the name and language, or an invalid QVariant when
    // none matches.
    QVariant left(const QString& name, const QString& lang = QStringLiteral("eng")) {
        QSqlQuery q(db.ADConnection());
        q.prepare(QStringLiteral("select lng_left from uts_lngs where lng_name = ? and lng_code = ?"));
        q.addBindValue(name);
        q.addBindValue(lang);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }
    QTemporaryDir dir;
    LocalDatabase db;
};

TEST_F(LayoutDb, SaveReplacesTheFormsRowsAndReadsThemBackInOrder) {
    ASSERT_TRUE(SaveFormObjects(db, "eng", "erp", gridForm()));
    ASSERT_TRUE(SaveFormObjects(db, "per", "erp", gridForm()));
    ASSERT_TRUE(SaveFormObjects(db, "eng", "erp", gridForm()));  // replaced, not added
    // There are ten rows, five per language: the third save deleted and rewrote the first one's
    // five.
    EXPECT_EQ(count(), 10);
    const auto rows = selectFormRecords(db, "eng", "erp", "Form_Grid");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 5);
    EXPECT_EQ((*rows)[0].lng_scmp, QStringLiteral("3"));  // the grid's own row before its columns
    EXPECT_EQ((*rows)[1].lng_scmp, QStringLiteral("a_field"));
    EXPECT_EQ((*rows)[4].lng_name, QStringLiteral("Label1"));
    // The first row read equals the built record at index 1, the grid's own row, because building
    // starts with Label1.
    EXPECT_EQ(rows->first(), buildFormRecords(gridForm(), "eng", "erp")[1]);
    EXPECT_TRUE(hasFormRecords(db, "eng", "erp", "Form_Grid"));
    EXPECT_FALSE(hasFormRecords(db, "fre", "erp", "Form_Grid"));

    // Quotes in a language or form name are values, never statement text.
    FormDescription quoted = gridForm();
    quoted.name = QStringLiteral("Form_'x");
    ASSERT_TRUE(SaveFormObjects(db, "e'n", "erp", quoted));
    // The quoted form adds five rows: 10 + 5 = 15.
    EXPECT_EQ(count(), 15);
    EXPECT_EQ(selectFormRecords(db, "e'n", "erp", "Form_'x")->size(), 5);

    QString error;
    // A language code of a single space is refused, with an error text.
    EXPECT_FALSE(SaveFormObjects(db, " ", "erp", gridForm(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LayoutDb, AFailedSaveLeavesThePreviousRows) {
    ASSERT_TRUE(SaveFormObjects(db, "eng", "erp", gridForm()));
    const auto before = selectFormRecords(db, "eng", "erp", "Form_Grid");
    FormDescription changed = gridForm();
    changed.controls[1].left = 99;

    // A write that fails after the old rows were deleted: the delete is undone.
    QSqlQuery(db.ADConnection())
        .exec(QStringLiteral("create trigger refuse before insert on uts_lngs begin select raise(abort, 'full'); end"));
    QString error;
    EXPECT_FALSE(SaveFormObjects(db, "eng", "erp", changed, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("full")));
    // The rows read back equal the earlier ones, so the delete was undone along with the failed
    // insert.
    EXPECT_EQ(selectFormRecords(db, "eng", "erp", "Form_Grid"), before);
    QSqlQuery(db.ADConnection()).exec(QStringLiteral("drop trigger refuse"));

    // A read-only database.
    QSqlQuery(db.ADConnection()).exec(QStringLiteral("pragma query_only = on"));
    EXPECT_FALSE(SaveFormObjects(db, "eng", "erp", changed, &error));
    EXPECT_EQ(selectFormRecords(db, "eng", "erp", "Form_Grid"), before);
    QSqlQuery(db.ADConnection()).exec(QStringLiteral("pragma query_only = off"));
    EXPECT_TRUE(SaveFormObjects(db, "eng", "erp", changed));
    EXPECT_EQ(left("Label1"), 99);
}

// mirroredLeft is pwith − width − left, so 500 − 100 − 20 = 380. Applied twice it returns the
// original left, and a control past the edge gets a negative left: 200 − 50 − 180 = −30.
TEST(AutoFlipArithmetic, MirrorsWithinTheParent) {
    const struct {
        int pwith, width, left, mirrored;
    } cases[] = {
        {500, 100, 20, 380},  // near the left edge goes near the right edge
        {500, 100, 380, 20},  // and back
        {500, 500, 0, 0},     // filling the parent
        {300, 100, 100, 100}, // centred stays
        {200, 50, 180, -30},  // hanging over the edge
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mirroredLeft(c.pwith, c.width, c.left), c.mirrored);
        EXPECT_EQ(mirroredLeft(c.pwith, c.width, mirroredLeft(c.pwith, c.width, c.left)), c.left);
    }
}

TEST(AutoFlipArithmetic, FiguresOfAnyStoredSizeGiveTheNearestPlace) {
    // "uclient.db" is the operator's file: its numbers can be anything SQLite holds.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // Results are clamped to int's range instead of wrapping. For example, 1 − 0 − INT_MIN would
    // pass INT_MAX, so it gives INT_MAX, and INT_MIN − 1 − 0 gives INT_MIN.
    EXPECT_EQ(mirroredLeft(1, 0, kMin), kMax);
    EXPECT_EQ(mirroredLeft(kMin, 1, 0), kMin);
    EXPECT_EQ(mirroredLeft(kMax, kMin, 0), kMax);
    // −1 − INT_MIN is exactly INT_MAX, so no clamping is needed here; INT_MIN − 1 − 1 on the next
    // line is clamped to INT_MIN.
    EXPECT_EQ(loadedColumnIndex(kMin, 0, false), kMax);
    EXPECT_EQ(loadedColumnIndex(1, kMin, false), kMin);
    EXPECT_EQ(loadedColumnIndex(kMin, 0, true), kMin);
}

TEST_F(LayoutDb, AutoFlipPassFromTheCurrentRowWithinTheForm) {
    QSqlQuery q(db.ADConnection());
    // (form, name, left, width, parent width)
    const struct {
        const char* form;
        const char* name;
        int left, width, pwith;
    } rows[] = {{"Form_A", "a1", 10, 100, 500}, {"Form_A", "a2", 30, 50, 0},   {"Form_A", "a3", 5, 100, 900},
                {"Form_A", "a4", 0, 200, 400},  {"Form_B", "b1", 10, 100, 500}, {"Form_Z", "z1", 10, 100, 500}};
    // Six eng rows in three forms go in, each with a left, a width and a parent width.
    for (const auto& r : rows) {
        q.prepare(QStringLiteral("insert into uts_lngs (lng_code, lng_proj, lng_form, lng_name, lng_scmp, lng_left, "
                                 "lng_with, lng_pwith) values ('eng', 'erp', ?, ?, '-', ?, ?, ?)"));
        q.addBindValue(QString::fromLatin1(r.form));
        q.addBindValue(QString::fromLatin1(r.name));
        q.addBindValue(r.left);
        q.addBindValue(r.width);
        q.addBindValue(r.pwith);
        ASSERT_TRUE(q.exec());
    }
    // Another language's row wider than 800 loses its parent width too.
    q.exec(QStringLiteral("insert into uts_lngs (lng_code, lng_proj, lng_form, lng_name, lng_scmp, lng_pwith) "
                          "values ('fre', 'erp', 'Form_A', 'f1', '-', 1024)"));

    const LayoutKey start{"eng", "erp", "Form_A", "a1", "-"};
    // Starting at a1, the pass walks Form_A's rows and returns how many it mirrored: a1 and a4, so
    // 2. Rows with no parent width, or one over 800, are left in place.
    EXPECT_EQ(AutoFlip(db, start, "Form_A"), 2);
    EXPECT_EQ(left("a1"), 390);  // 500 - 100 - 10
    EXPECT_EQ(left("a2"), 30);   // no parent width: stays
    EXPECT_EQ(left("a3"), 5);    // parent wider than 800: never mirrored
    EXPECT_EQ(left("a4"), 200);  // 400 - 200 - 0
    EXPECT_EQ(left("b1"), 10);   // the pass stops at another form
    EXPECT_EQ(count("lng_pwith > 800"), 0);

    // The starting row is mirrored whatever its form; the pass stops at the next row.
    EXPECT_EQ(AutoFlip(db, {"eng", "erp", "Form_B", "b1", "-"}, "Form_A"), 1);
    EXPECT_EQ(left("b1"), 390);
    // z1 in Form_Z is untouched, so only b1 was mirrored.
    EXPECT_EQ(left("z1"), 10);
}

}  // namespace
