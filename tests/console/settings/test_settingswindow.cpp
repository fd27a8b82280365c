// The settings dialog and the idle lock inside the main window (offscreen, recording
// platform, scripted messages): every setting through the dialog and the profile
// files, the ways out of the dialog, the restart question, theme 0, the kiosk switch,
// the lock with its unlock dialog and shortcut keys, and the system menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "console/profile/profilestore.h"
#include "console/profile/userconfig.h"
#include "console/settings/themecolors.h"
#include "console/ui/idlepart.h"
#include "console/ui/profilepart.h"
#include "console/ui/settingspart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_pass.h"
#include "console/ui/tform_sets.h"
#include "foundation/core/savefile.h"
#include "foundation/platform/keystore.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/secondarywindow.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/console/offscreenscreen.h"
#include "tests/support/testsupport.h"

using namespace vsc;
using namespace vsc::console;

namespace {

const vsc::test::OffscreenScreen kScreen(1600, 1000);

const QString kUser = QStringLiteral("operator");
const QString kPass = QStringLiteral("Secret-1");

class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override { run.seedDatabase(); }
    void TearDown() override {
        run.main.reset();
        run.data.reset();
        resetSharedState();
    }

    // The main window with the side panel, the settings and the idle lock, as after
    // the login of a new profile.
    TForm_Main& start() {
        run.data = std::make_unique<Tdmvsc>();
        run.data->LocalDb.OpenLocalDatabase(run.folder);
        TForm_Main& main = run.showMain<SidePanelPart, SettingsPart, IdlePart>({QSize(1100, 760)});
        nameProfile();
        store().ApplyProfileDefaults();
        main.ApplyThemeColors(uiGlobals().UiTheme);
        settings = main.part<SettingsPart>();
        idle = main.part<IdlePart>();
        EXPECT_FALSE(main.terminateRequested());
        return main;
    }
    void nameProfile() {
        MainState& s = mainState();
        s.lgnUSER = kUser;
        s.lgnPASS = kPass;
        s.logUSRi = ProfileFileStem(run.folder, kUser);
    }
    ProfileStore& store() { return run.main->part<ProfilePart>()->store(); }

    // Opens the settings dialog from the main window; drive runs with it shown and
    // closes it (or not: then the test's own close follows).
    void useDialog(const std::function<void(TForm_Sets&)>& drive) {
        settings->runDialog = [drive](TForm_Sets& d) {
            d.show();
            drive(d);
            if (d.isVisible()) d.btnSave->click();
            return d.result();
        };
        settings->ActSettingClick();
    }

    QString settingsText() { return UserConfig::Write(mainState(), uiGlobals(), QRect(1, 2, 3, 4)); }

    test::MainWindowRun run;
    SettingsPart* settings = nullptr;
    IdlePart* idle = nullptr;
};

// Sets a control of the dialog by its name, as the operator would leave it.
void setControl(TForm_Sets& d, const QString& name, const QVariant& v) {
    QObject* c = d.findChild<QObject*>(name);
    ASSERT_NE(c, nullptr) << name.toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(v.toString());
    else if (auto* b = qobject_cast<QCheckBox*>(c)) b->setChecked(v.toBool());
    else if (auto* g = qobject_cast<ui::RadioGroup*>(c)) g->setItemIndex(v.toInt());
    else if (auto* s = qobject_cast<QSpinBox*>(c)) s->setValue(v.toInt());
    else if (auto* k = qobject_cast<ColorSelector*>(c)) k->setSelectedColor(v.toInt());
    else if (auto* m = qobject_cast<QComboBox*>(c)) m->setCurrentIndex(v.toInt());
    else FAIL() << "no way to set " << name.toStdString();
}

struct SettingCase {
    const char* control;
    QVariant value;
    std::function<QVariant()> setting;
    QVariant expected;  // the setting afterwards (value when invalid)
};

QVariant of(int v) { return v; }

// Every box's label stands clear of the other controls of its page ("فاکتور زوم" once
// stood on the box's left, over the next column).
TEST_F(SettingsWindow, NoLabelRunsIntoANeighbour) {
    TForm_Sets d;
    d.show();
    for (QWidget* page : {static_cast<QWidget*>(d.PagePersonal), static_cast<QWidget*>(d.PageVideo)}) {
        d.Pager->setActivePage(qobject_cast<ui::PagerPage*>(page));
        const QList<QWidget*> controls = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* label : controls) {
            if (!label->objectName().endsWith("_Label") || !label->isVisible()) continue;
            const QString owner = label->objectName().chopped(6);
            EXPECT_TRUE(page->rect().contains(label->geometry())) << label->objectName().toStdString();
            for (QWidget* other : controls) {
                if (other == label || !other->isVisible() || other->objectName() == owner) continue;
                EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                    << label->objectName().toStdString() << " runs into " << other->objectName().toStdString();
            }
        }
    }
}

TEST_F(SettingsWindow, EverySettingSurvivesTheDialogAndTheProfileFiles) {
    start();
    const MainState& s = mainState();
    const UiGlobals& ui = uiGlobals();
    const QList<SettingCase> cases = {
        {"rdoTheme", 2, [&] { return of(ui.UiTheme); }, 3},
        {"edt_fntn", "DejaVu Sans", [&] { return QVariant(ui.UiFontName); }, {}},
        {"edt_fnts", "11", [&] { return of(ui.UiFontSize); }, 11},
        {"cmb_chset", 2, [&] { return of(ui.UiCharset); }, {}},
        {"edt_lang", "ara", [&] { return QVariant(ui.UiLangCode); }, {}},
        {"edt_msgt", "7", [&] { return of(s.MsgTime); }, 7},
        {"edt_rowh", "30", [&] { return of(s.RptRowH); }, 30},
        {"ChkShowHint", false, [&] { return QVariant(s.HintShow); }, {}},
        {"EditIdleTime", "20", [&] { return of(s.IdleTime); }, 20},
        {"EditCPU", "70", [&] { return of(s.lCPU); }, 70},
        {"EditRAM", "60", [&] { return of(s.lRAM); }, 60},
        {"edtClCpu", "55", [&] { return of(s.clMxCPU); }, 55},
        {"ChkMsgLog", false, [&] { return QVariant(s.SaveUserLog); }, {}},
        {"chkDisplayCPU", true, [&] { return QVariant(s.ShowUsage); }, {}},
        {"ChkAutoLogin", true, [&] { return QVariant(s.AutoLogin); }, {}},
        {"EditTempPath", "/srv/vsc tmp/", [&] { return QVariant(s.tmp_Path); }, {}},
        {"ColorSelector", 0x123456, [&] { return of(s.EmptyColor); }, {}},
        {"edt_dmar", "3", [&] { return of(s.dMargin); }, 3},
        {"SpinZF", 25, [&] { return of(s.zFactor); }, {}},
        {"EditStrVid", "1", [&] { return of(s.strVideo); }, 1},
        {"chkAddCamQ", false, [&] { return QVariant(s.AddCamQ); }, {}},
        {"chkStrAud", true, [&] { return QVariant(s.strAudio); }, {}},
        {"ChkResize", false, [&] { return QVariant(s.ScaledBmp); }, {}},
        {"edt_tour", "9", [&] { return of(s.TourTime); }, 9},
        {"EditAutoTime", "4", [&] { return of(s.lAUT); }, 4},
        {"EditFPS", "20", [&] { return of(s.Videofps); }, 20},
        {"EditPacket", "15", [&] { return of(s.PacketTm); }, 15},
        {"EditVideoWait", "12", [&] { return of(s.VideoWait); }, 12},
        {"chkVideoBtns", true, [&] { return QVariant(s.VideoBtns); }, {}},
        {"rdoStream", 1, [&] { return of(s.StreamTP); }, {}},
        {"rdoVideo", 2, [&] { return of(s.dVideoTP); }, {}},
        {"rdoResize", 3, [&] { return of(s.ResizeType); }, {}},
    };
    const auto expected = [](const SettingCase& c) { return c.expected.isValid() ? c.expected : c.value; };

    // Untouched, the dialog gives back exactly what it was given (hidden controls too).
    const QString before = settingsText();
    useDialog([](TForm_Sets&) {});
    EXPECT_EQ(settingsText(), before);

    // Every control changed at once; each setting takes its control's value.
    for (const SettingCase& c : cases) ASSERT_NE(c.setting(), expected(c)) << c.control << ": pick another value";
    useDialog([&](TForm_Sets& d) {
        for (const SettingCase& c : cases) setControl(d, QString::fromLatin1(c.control), c.value);
    });
    for (const SettingCase& c : cases) EXPECT_EQ(c.setting(), expected(c)) << c.control;
    EXPECT_TRUE(run.messages.dialogs().isEmpty());  // nothing clicked: no restart question
    EXPECT_EQ(run.main->statusPanel(2), QStringLiteral("H264"));

    // Saved with the profile and loaded by the next run.
    ASSERT_TRUE(store().SaveUserConfig(kPass));
    resetSharedState();
    mainState().folder = run.folder;
    nameProfile();
    ASSERT_TRUE(store().LoadUserConfig(kPass));
    for (const SettingCase& c : cases) EXPECT_EQ(c.setting(), expected(c)) << c.control << " after loading";

    // And the dialog shows them again.
    useDialog([&](TForm_Sets& d) {
        EXPECT_EQ(d.rdoTheme->itemIndex(), 2);
        EXPECT_EQ(d.edt_lang->text(), QStringLiteral("ara"));
        EXPECT_EQ(d.rdoResize->itemIndex(), 3);
        EXPECT_EQ(d.ColorSelector1->selectedColor(), 0x123456);
    });
}

TEST_F(SettingsWindow, EscAndTheCloseButtonApplyLikeTheSaveButton) {
    start();
    const std::function<void(TForm_Sets&)> ways[] = {
        [](TForm_Sets& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TForm_Sets& d) { d.closeButton()->click(); },
        [](TForm_Sets& d) { d.close(); },
        [](TForm_Sets& d) { d.btnSave->click(); },
    };
    int minutes = 30;
    for (const auto& way : ways) {
        useDialog([&](TForm_Sets& d) {
            d.EditIdleTime->setText(QString::number(minutes));
            way(d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(mainState().IdleTime, minutes);
        // The idle count follows at once, with a full interval.
        EXPECT_EQ(idle->lock().TimerIdle().interval(), minutes * 60000);
        EXPECT_TRUE(idle->lock().TimerIdle().isActive());
        ++minutes;
    }
}

TEST_F(SettingsWindow, ABadNumberOrAnEmptiedLanguageKeepsTheDialogOpenAndAppliesNothing) {
    start();
    bool checked = false;
    useDialog([&](TForm_Sets& d) {
        d.edt_msgt->setText(QStringLiteral("8"));
        d.EditPacket->clear();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(run.messages.shown.size(), 1);
        EXPECT_EQ(run.messages.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
        EXPECT_TRUE(run.messages.shown[0].extra.contains(QStringLiteral("بازه ارتباط با سرور")));
        EXPECT_EQ(mainState().MsgTime, 3);  // not half applied
        EXPECT_EQ(d.Pager->activePage(), d.PageVideo);  // the page of the bad edit

        d.EditPacket->setText(QStringLiteral("12"));
        d.edt_lang->clear();
        d.btnSave->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.edt_lang->text(), QStringLiteral("per"));  // the previous code is back
        EXPECT_EQ(mainState().MsgTime, 3);
        checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(mainState().MsgTime, 8);
    EXPECT_EQ(mainState().PacketTm, 12);
    EXPECT_EQ(uiGlobals().UiLangCode, QStringLiteral("per"));
}

TEST_F(SettingsWindow, ARestartSettingClickedTwiceStillAsksAndYesSavesAndRestarts) {
    start();
    // No: the values hold in this copy.
    run.messages.answer(kAnswerNo);
    useDialog([](TForm_Sets& d) {
        d.chkDisplayCPU->click();
        d.chkDisplayCPU->click();  // back to its old state
        d.EditFPS->setText(QStringLiteral("21"));
    });
    EXPECT_EQ(run.messages.codes(), QList<int>{12194});
    EXPECT_EQ(mainState().Videofps, 21);
    EXPECT_TRUE(run.fake.detached.isEmpty());
    EXPECT_FALSE(run.main->terminateRequested());

    // The hidden stream group and the window-size box count too. Yes: the profile is
    // saved first, then a new copy starts without the close question.
    const QString ini = mainState().logUSRi + QStringLiteral(".ini");
    EXPECT_FALSE(QFile::exists(ini));
    run.messages.clear();
    run.messages.answer(kAnswerYes);
    useDialog([](TForm_Sets& d) {
        d.chkAddCamQ->click();
        d.EditFPS->setText(QStringLiteral("22"));
    });
    EXPECT_EQ(run.messages.codes(), QList<int>{12194});
    EXPECT_TRUE(QFile::exists(ini));
    EXPECT_EQ(run.fake.detached, QStringList{run.programFile});
    EXPECT_TRUE(run.main->terminateRequested());
    EXPECT_TRUE(run.main->ForceClose);

    // The saved profile holds the new values.
    resetSharedState();
    mainState().folder = run.folder;
    nameProfile();
    ASSERT_TRUE(store().LoadUserConfig(kPass));
    EXPECT_EQ(mainState().Videofps, 22);
    EXPECT_FALSE(mainState().AddCamQ);
}

TEST_F(SettingsWindow, ARestartWhoseProfileCannotBeSavedIsToldAndDoesNotHappen) {
    start();
    const QString ini = mainState().logUSRi + QStringLiteral(".ini");
    run.messages.answer(kAnswerYes);  // 12194
    {
        test::FileSizeLimit full(64);
        useDialog([](TForm_Sets& d) {
            d.chkAddCamQ->click();
            d.EditFPS->setText(QStringLiteral("22"));
        });
    }
    ASSERT_EQ(run.messages.shown.size(), 2);
    EXPECT_EQ(run.messages.shown[0].code, 12194);
    EXPECT_EQ(run.messages.shown[1].form, test::ScriptedMessages::Shown::TextDialog);
    EXPECT_TRUE(run.messages.shown[1].extra.contains(SystemErrorText(EFBIG)));
    // This copy goes on with the new values; no new copy is started over old files.
    EXPECT_TRUE(run.fake.detached.isEmpty());
    EXPECT_FALSE(run.main->terminateRequested());
    EXPECT_FALSE(run.main->ForceClose);
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(mainState().Videofps, 22);
}

TEST_F(SettingsWindow, ThemeZeroKeepsNoItemAndAClickPreviewsThenTheMainWindowFollows) {
    TForm_Main& main = start();
    uiGlobals().UiTheme = 0;
    main.ApplyThemeColors(0);
    EXPECT_EQ(main.AdvFormStyler->style(), StylerStyle::tsCustom);
    useDialog([](TForm_Sets& d) { EXPECT_EQ(d.rdoTheme->itemIndex(), -1); });
    EXPECT_EQ(uiGlobals().UiTheme, 0);
    EXPECT_EQ(mainState().ClrD, 0x808080u);
    EXPECT_EQ(mainState().ClrM, 0xC0C0C0u);

    // Another window of the console open beside the main window.
    ui::SecondaryWindow other(QSize(300, 200), &main);
    auto* edit = new ui::Edit(other.panel());
    other.show();
    useDialog([&](TForm_Sets& d) {
        d.rdoTheme->button(9)->click();  // "ویندوز هفت"
        EXPECT_EQ(uiGlobals().UiTheme, 10);
        EXPECT_EQ(ui::FormStyler::of(&d)->style(), StylerStyle::tsWindows7);
        EXPECT_EQ(main.AdvFormStyler->style(), StylerStyle::tsCustom);  // only after the close
    });
    EXPECT_EQ(main.AdvFormStyler->style(), StylerStyle::tsWindows7);
    EXPECT_EQ(mainState().ClrD, 16643051u);
    EXPECT_EQ(mainState().ClrM, 16645114u);
    // The open window follows at once.
    EXPECT_EQ(ui::FormStyler::of(&other)->style(), StylerStyle::tsWindows7);
    EXPECT_EQ(edit->palette().color(QPalette::Base), ui::colorFromTColor(16645114u));
    // Unknown theme numbers change nothing.
    main.ApplyThemeColors(13);
    EXPECT_EQ(main.AdvFormStyler->style(), StylerStyle::tsWindows7);
}

TEST_F(SettingsWindow, TheKioskBoxWritesTheKeyStoreAndRestartsOrGoesBack) {
    TForm_Main& main = start();
    mainState().exc_Name = run.programFile;
    // No: the box returns and nothing is written.
    run.messages.answer(kAnswerNo);
    useDialog([](TForm_Sets& d) {
        EXPECT_TRUE(d.chkExpReplace->isEnabled());
        EXPECT_FALSE(d.chkExpReplace->isChecked());
        d.chkExpReplace->click();
        EXPECT_FALSE(d.chkExpReplace->isChecked());
    });
    EXPECT_EQ(run.messages.codes(), QList<int>{12184});
    EXPECT_TRUE(run.fake.registryWrites.isEmpty());
    EXPECT_TRUE(run.fake.powerActions.isEmpty());

    // Yes: the shell value names the console, the machine restarts, the program ends
    // at once without the settings being applied or saved.
    run.messages.clear();
    run.messages.answer(kAnswerYes);
    useDialog([&](TForm_Sets& d) {
        d.edt_msgt->setText(QStringLiteral("9"));
        d.chkExpReplace->click();
        EXPECT_TRUE(main.terminateRequested());
        d.hide();  // the program's loop has ended; the dialog goes with it
    });
    EXPECT_EQ(run.messages.codes(), QList<int>{12184});
    EXPECT_EQ(run.fake.GetShellValue(QString::fromLatin1(kWinlogonKey)), run.programFile);
    EXPECT_EQ(run.fake.powerActions, QList<int>{kExitReboot});
    EXPECT_FALSE(QFile::exists(mainState().logUSRi + QStringLiteral(".ini")));
    EXPECT_TRUE(run.fake.detached.isEmpty());
}

TEST_F(SettingsWindow, TheLanguageButtonsWaitForTheLanguageEditor) {
    start();
    useDialog([](TForm_Sets& d) {
        EXPECT_FALSE(d.edt_lang->button()->isEnabled());
        EXPECT_TRUE(d.BtnLanguages->isHidden());  // not "root"
    });
    TForm_Sets::setLanguagePicker([](QWidget*) { return std::optional<QString>(QStringLiteral("eng")); });
    mainState().lgnUSER = QStringLiteral("root");
    useDialog([](TForm_Sets& d) {
        EXPECT_TRUE(d.edt_lang->button()->isEnabled());
        EXPECT_FALSE(d.BtnLanguages->isHidden());
        d.edt_lang->button()->click();
        EXPECT_EQ(d.edt_lang->text(), QStringLiteral("eng"));
    });
    TForm_Sets::setLanguagePicker({});
    EXPECT_EQ(uiGlobals().UiLangCode, QStringLiteral("eng"));
    EXPECT_FALSE(uiGlobals().UiRightToLeft);
}

TEST_F(SettingsWindow, TheToolsButtons) {
    start();
    LocalDatabase& db = run.data->LocalDb;
    QSqlQuery q(db.ADConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM uts_errs WHERE err_code = 12150")));
    ASSERT_EQ(db.countBuiltinMessages().value_or(0), 114);
    run.messages.answer(kAnswerNo);
    useDialog([](TForm_Sets& d) {
        d.BtnDBErrors->click();  // the built-in messages are written again
        d.BtnExcelToForegroung->click();  // 12171 answered No
        EXPECT_TRUE(d.BtnMouseWheel->isHidden());
    });
    EXPECT_EQ(db.countBuiltinMessages().value_or(0), 115);
    EXPECT_EQ(run.messages.codes(), QList<int>{12171});
    EXPECT_TRUE(run.fake.registryWrites.isEmpty());
}

TEST_F(SettingsWindow, AReseedOfTheMessagesThatFailsIsToldAndChangesNothing) {
    start();
    LocalDatabase& db = run.data->LocalDb;
    QSqlQuery q(db.ADConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM uts_errs WHERE err_code = 12150")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON uts_errs WHEN new.err_code = 12120"
                                      " BEGIN SELECT raise(abort, 'refused'); END")));
    useDialog([](TForm_Sets& d) { d.BtnDBErrors->click(); });
    ASSERT_EQ(run.messages.shown.size(), 1);
    EXPECT_EQ(run.messages.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    // What happened, then the file and a Persian reason, the database's own text last.
    const QStringList lines = run.messages.shown[0].extra.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << run.messages.shown[0].extra.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("بروزآوری پیغامهای سیستمی انجام نشد")));
    EXPECT_EQ(lines[1], QStringLiteral("کار با پایگاه داده محلی %1 انجام نشد: %2")
                            .arg(IsolatedPath(db.fileName()), DatabaseErrorText(19)));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("refused"))) << lines[2].toStdString();
    EXPECT_EQ(db.countBuiltinMessages().value_or(0), 114);  // as before the click
}

TEST_F(SettingsWindow, AKioskSwitchWhoseKeyStoreCannotBeWrittenSaysWhy) {
    start();
    mainState().exc_Name = run.programFile;
    const QString keys = run.folder.filePath(QString::fromLatin1(KeyStore::kFileName));
    run.fake.keys = KeyStore(keys);
    run.messages.answer(kAnswerYes);  // 12184
    {
        test::FileSizeLimit full(16);
        useDialog([](TForm_Sets& d) { d.chkExpReplace->click(); });
    }
    EXPECT_EQ(run.messages.codes(), (QList<int>{12184, 12182}));
    EXPECT_EQ(run.messages.shown[1].extra, "\r\n" + SaveFailureText(keys, SystemErrorText(EFBIG)));
    EXPECT_TRUE(run.fake.powerActions.isEmpty());
}

TEST_F(SettingsWindow, FontAndFolderPickersFillTheirEdits) {
    start();
    useDialog([](TForm_Sets& d) {
        d.pickFont = [](const QString&, int) {
            return std::optional<TForm_Sets::PickedFont>({QStringLiteral("Noto Sans Arabic"), 11, true, true});
        };
        d.pickFolder = [](const QString&) { return std::optional<QString>(QStringLiteral("/var/tmp/vsc")); };
        d.edt_fntn->button()->click();
        d.EditTempPath->button()->click();
        EXPECT_EQ(d.edt_fntn->toolTip(), QStringLiteral("Noto Sans Arabic"));
        EXPECT_EQ(d.EditTempPath->toolTip(), QStringLiteral("/var/tmp/vsc"));
        EXPECT_EQ(d.cmb_chset->currentIndex(), 2);
    });
    EXPECT_EQ(uiGlobals().UiFontName, QStringLiteral("Noto Sans Arabic"));
    EXPECT_EQ(uiGlobals().UiFontSize, 11);
    EXPECT_EQ(uiGlobals().UiCharset, 2);
    EXPECT_EQ(mainState().tmp_Path, QStringLiteral("/var/tmp/vsc"));
}

// --- The idle lock in the main window -------------------------------------------------------

// Answers the next unlock dialog with text (after checking it came pre-filled).
// Answers the next unlock dialog once it is open (a key's modifiers, pressed first,
// open none).
void answerUnlock(const QString& text, QString* prefilled = nullptr) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, text, prefilled] {
        auto* d = qobject_cast<TForm_Pass*>(QApplication::activeModalWidget());
        if (!d) return;
        poll->deleteLater();
        poll->stop();
        EXPECT_EQ(d->onuser, QStringLiteral("!#idle#!"));
        if (prefilled) *prefilled = d->EditCPass->text();
        d->EditCPass->setText(text);
        d->BtnPassClick();
        if (d->isVisible()) d->reject();
    });
    poll->start();
}

void pressKey(TForm_Main& main, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(main.windowHandle(), key, mods);
}

TEST_F(SettingsWindow, TheWindowLocksAfterTheIdleTimeAndOnlyTheProfilePasswordUnlocks) {
    TForm_Main& main = start();
    mainState().defPass = QStringLiteral("@CoralDusk");
    mainState().IdleTime = 1;
    idle->lock().setMsPerMinute(50);
    main.RestartIdleTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle->lock().locked(); }, 3000));
    EXPECT_FALSE(main.AdvToolPanel->isEnabled());
    EXPECT_TRUE(idle->ShapeIdle->isVisible());
    EXPECT_TRUE(main.BtnMax->isChecked());
    EXPECT_FALSE(main.PagerSide->isVisible());
    EXPECT_EQ(main.windowTitle(), IdleLock::LockCaption(main.OrigTitle));

    // A wrong password keeps the lock; the field came with the default pass phrase.
    QString prefilled;
    answerUnlock(QStringLiteral("secret-1"), &prefilled);
    pressKey(main, Qt::Key_A);
    EXPECT_EQ(prefilled, QStringLiteral("@CoralDusk"));
    EXPECT_TRUE(idle->lock().locked());

    // Ctrl+Q while locked asks 12101; No, and the unlock dialog follows.
    run.messages.answer(kAnswerNo);
    answerUnlock(kPass);
    pressKey(main, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(run.messages.codes(), QList<int>{12101});
    EXPECT_FALSE(idle->lock().locked());
    EXPECT_TRUE(main.AdvToolPanel->isEnabled());
    EXPECT_FALSE(idle->ShapeIdle->isVisible());
    EXPECT_FALSE(main.BtnMax->isChecked());
    EXPECT_TRUE(main.PagerSide->isVisible());
    EXPECT_EQ(main.windowTitle(), main.OrigTitle);

    // F11 toggles full screen.
    pressKey(main, Qt::Key_F11);
    EXPECT_TRUE(main.BtnMax->isChecked());
    pressKey(main, Qt::Key_F11);
    EXPECT_FALSE(main.BtnMax->isChecked());
}

TEST_F(SettingsWindow, ALockDuringAModalDialogLeavesTheDialogUsable) {
    TForm_Main& main = start();
    main.RestartIdleTimer();
    useDialog([&](TForm_Sets& d) {
        idle->BtnGoIdleClick();  // the lock fires behind the dialog
        EXPECT_FALSE(main.AdvToolPanel->isEnabled());
        EXPECT_TRUE(d.isEnabled());
        EXPECT_TRUE(d.EditIdleTime->isEnabled());
        d.EditIdleTime->setText(QStringLiteral("25"));
    });
    EXPECT_EQ(mainState().IdleTime, 25);
    // The settings' restart of the count keeps the lock.
    EXPECT_TRUE(idle->lock().locked());
    EXPECT_FALSE(main.AdvToolPanel->isEnabled());
    answerUnlock(kPass);
    pressKey(main, Qt::Key_Space);
    EXPECT_FALSE(idle->lock().locked());
    EXPECT_EQ(idle->lock().TimerIdle().interval(), 25 * 60000);
}

TEST_F(SettingsWindow, TheMainMenuCarriesTheSystemActionsThroughThePlatform) {
    TForm_Main& main = start();
    SidePanelPart* side = main.part<SidePanelPart>();
    const QList<QAction*> top = side->MenuMainSys->actions();
    ASSERT_GE(top.size(), 5);
    EXPECT_EQ(top[0]->text(), QStringLiteral("تنظیمات"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("رخدادها"));
    QStringList tools;
    for (QAction* a : side->MenuTools->actions()) tools << a->text();
    EXPECT_EQ(tools, (QStringList{"تقویم", "پیغامها", "مدیر برنامه", "محافظ نمایش"}));
    QStringList system;
    for (QAction* a : idle->MenuSystem->actions()) system << a->text();
    EXPECT_EQ(system, (QStringList{"خروج", "خروج کاربری", "راه اندازی مجدد", "خاموش کردن"}));

    // No leaves everything; Yes asks the platform (the recording one: nothing happens).
    run.messages.answerAll(kAnswerNo);
    idle->ActSysLogout->trigger();
    idle->ActSysRestart->trigger();
    idle->ActSysShutdown->trigger();
    EXPECT_EQ(run.messages.codes(), (QList<int>{12102, 12103, 12104}));
    EXPECT_TRUE(run.fake.powerActions.isEmpty());
    run.messages.answerAll(kAnswerYes);
    idle->ActSysLogout->trigger();
    idle->ActSysRestart->trigger();
    idle->ActSysShutdown->trigger();
    EXPECT_EQ(run.fake.powerActions, (QList<int>{kExitLogOff, kExitReboot, kExitPowerOff}));
    idle->ActTaskMan->trigger();
    idle->ActScreenSave->trigger();
    EXPECT_EQ(run.fake.systemActions, (QStringList{"taskmgr", "screensaver"}));
    EXPECT_TRUE(main.isVisible());  // nothing closed the program

    // No task-manager command starts: the operator is told why and what to set.
    run.messages.clear();
    idle->ActTaskMan->trigger();
    EXPECT_TRUE(run.messages.shown.isEmpty());
    run.fake.taskManagerResult = false;
    idle->ActTaskMan->trigger();
    ASSERT_EQ(run.messages.shown.size(), 1);
    EXPECT_EQ(run.messages.shown[0].form, test::ScriptedMessages::Shown::TextDialog);
    const QString said = run.messages.shown[0].extra;
    EXPECT_TRUE(said.startsWith(QStringLiteral("مدیر برنامه باز نشد"))) << said.toStdString();
    EXPECT_TRUE(said.contains("taskManagerCommand"));
    EXPECT_TRUE(said.contains("vsc.conf"));

    // Nor does a screen-saver command: told the same way.
    run.messages.clear();
    run.fake.screenSaverResult = false;
    idle->ActScreenSave->trigger();
    ASSERT_EQ(run.messages.shown.size(), 1);
    const QString saver = run.messages.shown[0].extra;
    EXPECT_TRUE(saver.startsWith(QStringLiteral("محافظ نمایش اجرا نشد"))) << saver.toStdString();
    EXPECT_TRUE(saver.contains("screenSaverCommand"));
}

}  // namespace
