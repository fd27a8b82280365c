// The history window on the offscreen platform: opened from the main menu, its
// state list and files, the typed codes, the masked grids, a file that cannot be
// read, the hidden cipher field.

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "console/history/logtextmodel.h"
#include "console/ui/historypart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_hist.h"
#include "foundation/core/programsettings.h"
#include "foundation/text/textcipher.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/misc.h"
#include "foundation/calendar/datetexts.h"
#include "session/transport/tform_oics.h"
#include "tests/console/mainwindowfixture.h"

using namespace vsc;
using namespace vsc::console;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList listed(const vsc::ui::FileListBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->item(i)->text();
    return out;
}

// Types text where the window's keys arrive first.
void typeKeys(TForm_Hist& w, const QString& text) {
    for (const QChar c : text) {
        QWidget* to = w.focusWidget() ? w.focusWidget() : &w;
        QTest::keyClick(to, c.toLatin1());
    }
}

QStringList shownGrids(TForm_Hist& w) {
    QStringList out;
    for (vsc::ui::DBAdvGrid* g : {w.GridServers, w.GridUsers, w.GridCameras, w.GridPages, w.GridPanels})
        if (g->isVisibleTo(&w)) out << g->objectName();
    return out;
}

// The text a grid shows in the first row for field.
QString gridCell(vsc::ui::DBAdvGrid* grid, const QString& field) {
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c)->fieldName() == field) return grid->model()->index(0, c).data().toString();
    return QStringLiteral("(no column)");
}

class HistoryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.seedDatabase();
        run.data = std::make_unique<Tdmvsc>();
        mainState().folder = run.folder;
        QDir().mkpath(run.folder.logDir());
    }
    test::MainWindowRun run;
};

}  // namespace

TEST_F(HistoryWindow, MainMenuEntryOpensItWithTheStateListAndTheLogFiles) {
    auto history = std::make_unique<HistoryPart>();
    HistoryPart* part = history.get();
    auto sidePart = std::make_unique<SidePanelPart>();
    SidePanelPart* side = sidePart.get();
    MainWindowOptions options;
    options.folder = run.folder;
    options.programFile = run.programFile;
    options.splash = false;
    options.showPlainMessage = [this](const QString& text) { run.plainMessages << text; };
    options.parts.push_back(std::move(sidePart));
    options.parts.push_back(std::move(history));
    run.main = std::make_unique<TForm_Main>(std::move(options));
    run.main->show();
    if (run.main->Form_Lgin) run.main->Form_Lgin->hide();
    ASSERT_NE(run.main->Form_Oics, nullptr);

    // Folder emptied at start; two logs written since.
    writeFile(run.folder.logDir() + "log1.log", "one\r\n");
    writeFile(run.folder.logDir() + "__zmsg.log", "{}");
    run.main->Form_Oics->ListBoxStates = {"10.0.0.1  \u00BB  connecting", "10.0.0.1  \u00BB  connected"};

    int opened = 0;
    part->setRunHook([&](TForm_Hist& w) {
        ++opened;
        w.show();
        EXPECT_EQ(w.LabelTitle->text(), QString::fromUtf8("فهرست سوابق دستورات"));
        EXPECT_EQ(w.size(), TForm_Hist::kClient * vsc::ui::SecondaryWindow::screenScale());
        EXPECT_EQ(w.memoText()->text(), run.main->Form_Oics->ListBoxStates.join('\n'));
        EXPECT_EQ(listed(w.FileListBoxLog), QDir(run.folder.logDir()).entryList(QDir::Files, QDir::Name));
        EXPECT_TRUE(shownGrids(w).isEmpty());
        for (QWidget* hidden : std::initializer_list<QWidget*>{w.edtData, w.edtIV, w.EditContentEn, w.EditContentDe,
                                                                w.EditDateG, w.EditDateP})
            EXPECT_FALSE(hidden->isVisibleTo(&w)) << hidden->objectName().toStdString();
        // A file clicked replaces the state list.
        EXPECT_TRUE(w.FileListBoxLogClick("log1.log"));
        EXPECT_EQ(w.memoText()->text(), "one");
        w.close();
    });
    side->ActLogHist->trigger();
    EXPECT_EQ(opened, 1);

    // The next opening shows the state list again from its start, and the new file.
    run.main->Form_Oics->ListBoxStates << "10.0.0.2  \u00BB  closed";
    writeFile(run.folder.logDir() + "log2.log", "two\r\n");
    side->ActLogHist->trigger();
    EXPECT_EQ(opened, 2);
}

TEST_F(HistoryWindow, TypedCodesShowTheirGrids) {
    struct Case {
        const char* typed;
        QStringList shown;
    };
    const Case cases[] = {
        {"@Vintore", {"GridServers"}},
        {"@Wemtal", {"GridPanels"}},
        {"@@Vintore", {}},
        {"@Vinxtore", {}},
    };
    for (const Case& c : cases) {
        TForm_Hist w(run.folder.logDir(), {});
        w.show();
        typeKeys(w, QString::fromLatin1(c.typed));
        EXPECT_EQ(shownGrids(w), c.shown) << c.typed;
        for (const QString& name : c.shown) EXPECT_EQ(w.findChild<QWidget*>(name)->height(), 240);
    }
    // Keys typed into a control of the window count too, and reach the control as well.
    TForm_Hist w(run.folder.logDir(), {});
    w.show();
    w.FileListBoxLog->setFocus();
    QTest::keyClicks(w.FileListBoxLog, "@Lortisk");
    EXPECT_EQ(shownGrids(w), QStringList{"GridCameras"});
    w.ShowHiddenGrid("NoSuchGrid");  // nothing happens
    // Codes from "vsc.conf".
    ProgramSettings s(run.folder);
    s.setValue("history/codePages", "@@Pg");
    s.sync();
    TForm_Hist configured(run.folder.logDir(), {});
    configured.show();
    typeKeys(configured, "@Fulmo@Pg");
    EXPECT_TRUE(shownGrids(configured).isEmpty());
    TForm_Hist again(run.folder.logDir(), {});
    again.show();
    typeKeys(again, "@Pg");
    EXPECT_EQ(shownGrids(again), QStringList{"GridPages"});
}

TEST_F(HistoryWindow, GridsMaskSecrets) {
    ClientDataSet& servers = run.data->CDSServerInfo;
    servers.append();
    servers.fieldByName("srvr_ip").setValue("10.0.0.1");
    servers.fieldByName("srvr_pass").setValue("s3cret");
    servers.fieldByName("srvr_sess").setValue("SESSION");
    servers.fieldByName("cams_pass").setValue("campw");
    servers.fieldByName("srvr_user").setValue("admin");
    servers.post();
    ClientDataSet& panels = run.data->CDSPanls;
    panels.append();
    panels.fieldByName("panel_id").setValue("vp_10101");
    panels.fieldByName("cam_vurl").setValue("http://viewer:campw@10.0.0.1:8080/video/cam1");
    panels.post();

    TForm_Hist w(run.folder.logDir(), {});
    w.ShowHiddenGrid("GridServers");
    w.ShowHiddenGrid("GridPanels");
    EXPECT_EQ(gridCell(w.GridServers, "srvr_pass"), "***");
    EXPECT_EQ(gridCell(w.GridServers, "srvr_sess"), "***");
    EXPECT_EQ(gridCell(w.GridServers, "cams_pass"), "***");
    EXPECT_EQ(gridCell(w.GridServers, "srvr_user"), "admin");
    EXPECT_EQ(gridCell(w.GridPanels, "cam_vurl"), "http://viewer:***@10.0.0.1:8080/video/cam1");
    // The grids follow the live table.
    ASSERT_TRUE(servers.findKey({"10.0.0.1"}));
    servers.edit();
    servers.fieldByName("srvr_user").setValue("root");
    servers.post();
    EXPECT_EQ(gridCell(w.GridServers, "srvr_user"), "root");
}

TEST_F(HistoryWindow, AFileThatCannotBeReadIsReportedAndTheViewKeepsItsText) {
    writeFile(run.folder.logDir() + "log1.log", "first\r\n");
    writeFile(run.folder.logDir() + "log2.log", "second\r\n");
    TForm_Hist w(run.folder.logDir(), [] { return QStringList{"state"}; });
    w.show();
    ASSERT_EQ(listed(w.FileListBoxLog), (QStringList{"log1.log", "log2.log"}));
    ASSERT_TRUE(w.FileListBoxLogClick("log1.log"));
    QFile::remove(run.folder.logDir() + "log2.log");  // gone since the list was read
    EXPECT_FALSE(w.FileListBoxLogClick("log2.log"));
    EXPECT_EQ(w.memoText()->text(), "first");
    ASSERT_EQ(run.messages.shown.size(), 1);
    // Which file, isolated left to right in the Persian line, and why.
    EXPECT_TRUE(run.messages.shown[0].extra.contains(QString(QChar(0x2066)) + "log2.log" + QChar(0x2069)));
    EXPECT_TRUE(run.messages.shown[0].extra.contains(QStringLiteral("پرونده وجود ندارد")))
        << run.messages.shown[0].extra.toStdString();
    // Clicking the item in the list takes the same path.
    const QRect item = w.FileListBoxLog->visualItemRect(w.FileListBoxLog->item(1));
    QTest::mouseClick(w.FileListBoxLog->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(run.messages.shown.size(), 2);
    EXPECT_EQ(w.memoText()->text(), "first");
}

// A memo without word wrap: every line is read whole by scrolling sideways to its
// end, whether it is among the longest of the file (measured when it opens) or wide
// only for its letters (measured when it is painted).
TEST_F(HistoryWindow, ALongLineIsReadWholeByScrollingSideways) {
    const QByteArray camList = "{\"cmd\":\"camList\",\"list\":\"" + QByteArray(3500, 'c') + "\"}END";
    QByteArray traffic = "---------------------------\r\n" + camList + "\r\n";
    for (int i = 0; i < 300; ++i) traffic += "{\"cmd\":\"keepAlive\",\"seq\":" + QByteArray::number(i) + "}\r\n";
    // 40 long rows of narrow letters, then a shorter one of wide letters far down.
    QByteArray narrow;
    for (int i = 0; i < 40; ++i) narrow += QByteArray(600, 'i') + "\r\n";
    for (int i = 0; i < 300; ++i) narrow += "short\r\n";
    narrow += QByteArray(500, 'W') + "END\r\nlast\r\n";
    writeFile(run.folder.logDir() + "log1.log", traffic);
    writeFile(run.folder.logDir() + "log2.log", narrow);

    TForm_Hist w(run.folder.logDir(), {});
    w.show();
    LogMemo* memo = w.MemoLog;
    QScrollBar* sideways = memo->horizontalScrollBar();
    // Answers whether row's text is laid out whole and its end is in view with the
    // scroll bar at its end.
    const auto readWhole = [&](int row) {
        // The view lays its rows out after a change, a row that widens them after its
        // painting.
        for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
        const QModelIndex index = w.memoText()->index(row);
        const int textWidth = memo->fontMetrics().horizontalAdvance(index.data().toString());
        sideways->setValue(sideways->maximum());
        const QRect at = memo->visualRect(index);
        EXPECT_GE(at.width(), textWidth) << "row " << row;
        EXPECT_LE(at.right(), memo->viewport()->width()) << "row " << row;
        EXPECT_GE(at.right(), memo->viewport()->width() - 4) << "row " << row;
        return at.width() >= textWidth && at.right() <= memo->viewport()->width();
    };

    ASSERT_TRUE(w.FileListBoxLogClick("log1.log"));
    ASSERT_EQ(w.memoText()->rowText(1).size(), camList.size());
    EXPECT_TRUE(readWhole(1));
    EXPECT_TRUE(sideways->isVisible());
    // An arrow of the scroll bar moves by a few characters, not to the end.
    EXPECT_LE(sideways->singleStep(), 4 * memo->fontMetrics().averageCharWidth());
    EXPECT_GT(sideways->singleStep(), 0);
    EXPECT_GT(sideways->maximum(), 0);

    ASSERT_TRUE(w.FileListBoxLogClick("log2.log"));
    const int wide = w.memoText()->rowCount() - 2;
    ASSERT_EQ(w.memoText()->rowText(wide), QString(500, 'W') + "END");
    EXPECT_TRUE(readWhole(0));
    memo->scrollTo(w.memoText()->index(wide));
    memo->viewport()->grab();  // painted as the operator scrolls there
    EXPECT_TRUE(readWhole(wide));
    // The next file starts at the top left again.
    ASSERT_TRUE(w.FileListBoxLogClick("log1.log"));
    EXPECT_EQ(sideways->value(), 0);
}

TEST_F(HistoryWindow, HiddenTestFields) {
    TForm_Hist w(run.folder.logDir(), {});
    w.show();
    // Enter encrypts, a double click decrypts, with the built-in pass phrase.
    w.edtData->setVisible(true);
    w.edtData->setText("abcdefgh");
    QTest::keyClick(w.edtData, Qt::Key_Return);
    EXPECT_EQ(w.edtData->text(), "/k2OOd5lHESQFKUoIVrTzFHyrQ561JTEUtO18/zszxc=");
    QTest::mouseDClick(w.edtData, Qt::LeftButton);
    EXPECT_EQ(w.edtData->text(), "abcdefgh");
    // Text that does not decrypt: a message, the field unchanged.
    QTest::mouseDClick(w.edtData, Qt::LeftButton);
    EXPECT_EQ(w.edtData->text(), "abcdefgh");
    EXPECT_EQ(run.messages.shown.size(), 1);

    // The pass phrase of "vsc.conf".
    ProgramSettings s(run.folder);
    s.setValue(ProgramSettings::kHistoryCipherPhrase, "another");
    s.sync();
    TForm_Hist configured(run.folder.logDir(), {});
    configured.edtData->setText("abc");
    configured.EncryptData();
    EXPECT_EQ(configured.edtData->text(), EncryptText("abc", "another"));

    w.EditContentEn->setText("hello");
    w.EditContentEnClickBtn();
    EXPECT_EQ(w.EditContentEn->text().toLatin1(), PackContent(QString("hello")));
    w.EditContentDe->setText(w.EditContentEn->text());
    w.EditContentDeClickBtn();
    EXPECT_EQ(w.EditContentDe->text(), "hello");
    mainState().clzone = -210;
    w.EditDateG->setText("20240320-000000");
    w.EditDateGClickBtn();
    EXPECT_EQ(w.EditDateG->text(), Greg2Pers("20240320-000000", -210));
    w.EditDateP->setText(w.EditDateG->text());
    w.EditDatePClickBtn();
    EXPECT_EQ(w.EditDateP->text(), "20240320-000000");
}
