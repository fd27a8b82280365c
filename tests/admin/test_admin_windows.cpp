// The users, user editor and policy windows through the server menu, against a
// simulated server, headless with scripted dialogs.

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QJsonArray>

#include "foundation/calendar/datetexts.h"
#include "foundation/data/clientdataset.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "session/transport/tform_oics.h"
#include "tests/admin/adminfixture.h"
#include "tests/support/xlsxreader.h"

using namespace vsc;
using namespace vsc::test;
using admin::ui::TForm_Srvp;
using admin::ui::TForm_Uedt;
using admin::ui::TForm_Usrs;

namespace {

// The shared dataset of user records that the users window lists and the editor reads. Its records
// are keyed by server address and then user name, which is why every lookup below passes {ip,
// name}.
ClientDataSet& users() { return dmvsc().CDSUsersInfo; }

// Collects the user names of the records the dataset exposes right now, in its current order. The
// filter tests compare these lists, so a filtered-out record must not appear here.
QStringList shownNames() {
    QStringList out;
    users().forEachRecord([&](const RecordView& r) { out << r.fieldByName("username").asString(); });
    return out;
}

// Runs against one simulated server that carries the Persian-named administrator and plain user.
// It logs in as a chosen user and drives the users window and its editor through the scripted
// modal runner.
class AdminWindows : public AdminFixture {
protected:
    // The base SetUp installs the modal runner before the servers start. The address is read only
    // after startServers, because until then there is no server 0 to ask.
    void SetUp() override {
        AdminFixture::SetUp();
        startServers(serverSpecs());
        ip = host.server(0)->address();
    }
    // Subclasses override this to start more servers. Server 0 is always the one the helpers below
    // talk to.
    virtual QList<sim::SimServerSpec> serverSpecs() { return {adminServer("127.0.0.1")}; }
    // Fails the current test when the login to server 0 does not succeed.
    void login(const char* user, const char* pass) { ASSERT_TRUE(connectServer(0, user, pass)); }

    // Opens the users window from the server menu and runs script once the list is in.
    void withUsersWindow(const std::function<void(TForm_Usrs&)>& script) {
        // The runner calls usersScript synchronously, inside BtnSrvUsersClick. That is why ran can
        // be checked right after the click returns.
        bool ran = false;
        usersScript = [&](TForm_Usrs& w) {
            // The server label showing this address is taken as the sign that the list for this
            // server has been filled. Script runs only after that point.
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.LabelServer->text() == ip; }, 10000));
            script(w);
            ran = true;
            // Closes the window with a rejected result, so the runner returns and BtnSrvUsersClick
            // can finish.
            w.reject();
        };
        // If the runner never reached a users window, ran stays false and the expectation below
        // reports it.
        part->BtnSrvUsersClick();
        EXPECT_TRUE(ran);
    }
    // Opens the editor on user name from the list window and runs script in it.
    void editUser(TForm_Usrs& w, const QString& name, const std::function<void(TForm_Uedt&)>& script) {
        // Positions the table on the named user. BtnEditClick opens the editor on whatever row is
        // current, so the lookup must come first.
        ASSERT_TRUE(users().findKey({ip, name})) << name.toStdString();
        bool ran = false;
        editorScript = [&](TForm_Uedt& e) {
            script(e);
            ran = true;
        };
        w.BtnEditClick();
        EXPECT_TRUE(ran);
        // Cleared so that a later editor, such as the one opened by BtnAddClick, is not handed
        // this call's script, which refers to locals that no longer exist.
        editorScript = nullptr;
    }
    // A pointer into server 0's own user list, or nullptr when no user of that name is there.
    // Changes made through it act on the server directly.
    sim::SimUser* simUserNamed(const char* name) { return host.server(0)->findUser(QString::fromUtf8(name)); }
    // A users reply of server 0 arrives (another operator's refresh, the refresh after
    // an edit): the list moves the table's current row to its first user.
    void usersReply() {
        // admin1 comes first in key order (admin1, root, viewer, then the Persian names). The wait
        // is therefore over once the reply has been applied and the current row has moved to
        // admin1.
        ASSERT_TRUE(main->Form_Oics->SendUsersInfoMsg(ip));
        ASSERT_TRUE(QTest::qWaitFor([&] { return users().fieldByName("username").asString() == "admin1"; }, 10000));
    }

    // The address of server 0, filled in by SetUp.
    QString ip;
};

// Expects the users window's radio filters and its search box to narrow the list, and the editor
// to refuse root.
TEST_F(AdminWindows, TheListFiltersSearchesAndLeavesRootOutOfTheEditor) {
    login("root", "pw");
    withUsersWindow([&](TForm_Usrs& w) {
        // Key order: server, then user name.
        EXPECT_EQ(shownNames(), (QStringList{"admin1", "root", "viewer", "مدیر", "کاربر"}));
        // The tag is used only in failure output: 0 for plain users, 1 for administrators, 2 for
        // everyone.
        const struct {
            vsc::ui::RadioButton* button;
            int tag;
            QStringList names;
        } filters[] = {{w.RadioNormal, 0, {"viewer", "کاربر"}},
                       {w.RadioAdmin, 1, {"admin1", "root", "مدیر"}},
                       {w.RadioAll, 2, {"admin1", "root", "viewer", "مدیر", "کاربر"}}};
        for (const auto& f : filters) {
            f.button->click();
            EXPECT_EQ(shownNames(), f.names) << f.tag;
        }
        // The search matches whole names only. "viewer" shows one row, while the prefix "view"
        // shows none.
        w.EditSearch->setText("viewer");
        EXPECT_EQ(shownNames(), QStringList{"viewer"});
        w.EditSearch->setText("view");
        EXPECT_TRUE(shownNames().isEmpty());
        // Clearing the search puts the filter back to all users, even after a narrower radio
        // button was picked. The list is full again at five names.
        w.RadioNormal->click();
        w.EditSearch->clear();
        EXPECT_TRUE(w.RadioAll->isChecked());
        EXPECT_EQ(shownNames().size(), 5);
        // The editor never opens on root.
        ASSERT_TRUE(users().findKey({ip, "root"}));
        // root is the current row, so if the editor ran, opened would flip to true.
        bool opened = false;
        editorScript = [&](TForm_Uedt&) { opened = true; };
        w.BtnEditClick();
        EXPECT_FALSE(opened);
    });
    // Closing the window leaves the shared dataset unfiltered, so the other windows see every
    // user.
    EXPECT_FALSE(users().isFiltered());
}

// Expects one user to go through its whole life from the editor: create, edit, suspend, activate,
// PIN, disconnect and delete. Every confirmation is answered yes, so no action stops at its
// question.
TEST_F(AdminWindows, CreateEditSuspendActivatePinAndDeleteAUser) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        // Create: only the first page, the defaults of a new user.
        editorScript = [&](TForm_Uedt& e) {
            EXPECT_EQ(e.LabelTitle->text(), QStringLiteral("ایجاد کاربر جدید"));
            EXPECT_FALSE(e.PageSettings->tabVisible());
            EXPECT_TRUE(e.BtnPin->isHidden());
            EXPECT_TRUE(e.BtnSave->isEnabled());
            // Upper-case letters typed into the user name arrive lower-case, so "Reza" becomes
            // "reza".
            QTest::keyClicks(e.EditUser, "Reza");
            EXPECT_EQ(e.EditUser->text(), "reza");
            // Leaving the user name goes on to the display name, wherever the focus went.
            e.EditUser->setFocus(Qt::OtherFocusReason);
            // The focus-out event is sent by hand with the tab reason. The editor then moves the
            // focus on to the display name, whatever widget received it.
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(e.EditUser, &leave);
            QCoreApplication::processEvents();
            EXPECT_EQ(e.focusWidget(), e.EditDisplay);
            // Saving without a display name shows message 12177, and the next line checks for it.
            e.BtnSaveClick();  // no display name
            EXPECT_EQ(run.messages.codes().last(), 12177);
            // typeText is used because QTest::keyClicks cannot send Persian characters.
            typeText(e.EditDisplay, QStringLiteral("رضا"));
            e.BtnSaveClick();
        };
        w.BtnAddClick();
        ASSERT_TRUE(waitForRequest(0, "userAdd"));
        // The whole body of a new user, compared byte for byte: keys in sorted order, every option
        // at its default, and the typed names in UTF-8.
        EXPECT_EQ(contentOf(requests(0, "userAdd").last()),
                  QByteArray(R"({"blimit":{"enabled":false,"quality":50,"stream":0},"displayName":"رضا","enabled":true,)"
                             R"("groups":{"enabled":false,"list":""},"home":"","meta":{},)"
                             R"("perms":{"admin":false,"clips":true,"lanOnly":false,"ptz":true,"push":false,"rAudio":false},)"
                             R"("schedule":{"config":"","enabled":false},"security":{"cookie":{"enabled":"default"},)"
                             R"("expiration":{"enabled":"default"},"idleTime":{"enabled":"default"},"signIns":{"enabled":"default"}},)"
                             R"("sound":{"enabled":false,"path":""},"status":"active","tlimit":{"conn":0,"enabled":false,"total":0},)"
                             R"("username":"reza"})"));
        // The add has completed once message 12126 is shown. The PIN dialog code checked next must
        // already be present by then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().contains(12126); }, 10000));
        EXPECT_TRUE(run.messages.codes().contains(12132));  // the first password (a PIN) in a dialog
        ASSERT_NE(simUserNamed("reza"), nullptr);
        // The editor writes the new row into the table itself, without waiting for a refresh.
        EXPECT_TRUE(users().findKey({ip, "reza"}));  // posted by the editor

        // Edit the Persian plain user: the name as server text, its rights kept.
        simUserNamed("کاربر")->perms.insert("clips", false);
        // The values are changed on the server only. The refresh has to carry them into the table
        // before the editor opens.
        simUserNamed("کاربر")->extra.insert("home", "/srv/k");
        simUserNamed("کاربر")->extra.insert("meta", QJsonObject{{"note", "x"}});
        w.BtnRefreshClick();
        // The wait is over only when the row exists and its home reads the new value, which means
        // the refreshed reply has been applied.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return users().findKey({ip, QStringLiteral("کاربر")}) && users().fieldByName("home").asString() == "/srv/k";
        }, 10000));
        editUser(w, QStringLiteral("کاربر"), [&](TForm_Uedt& e) {
            // On an existing user the name cannot be edited, the status group is off, and Save
            // stays off until something changes.
            EXPECT_TRUE(e.EditUser->isReadOnly());
            EXPECT_FALSE(e.GroupStatus->isEnabled());
            EXPECT_FALSE(e.BtnSave->isEnabled());
            e.EditDisplay->clear();
            typeText(e.EditDisplay, QStringLiteral("کاربر ویژه"));
            EXPECT_TRUE(e.BtnSave->isEnabled());
            // A page change turns Save off until something changes again.
            e.PagerUser->setActivePage(e.PageSettings);
            EXPECT_FALSE(e.BtnSave->isEnabled());
            // The quality box accepts digits only. "a-b3" keeps just the 3, and Backspace then
            // leaves the box empty.
            e.EditQual->clear();
            typeText(e.EditQual, "a-b3");  // a numeric edit: digits only
            EXPECT_EQ(e.EditQual->text(), "3");
            QTest::keyClick(e.EditQual, Qt::Key_Backspace);
            // An empty number is refused by name: the message mentions the quality field and
            // nothing is sent.
            e.BtnSaveClick();  // empty: not a whole number, named, nothing sent
            EXPECT_TRUE(run.messages.shown.last().extra.contains(QStringLiteral("کیفیت")));
            e.EditQual->clear();
            typeText(e.EditQual, "35");
            e.BtnSaveClick();
        });
        ASSERT_TRUE(waitForRequest(0, "userModify"));
        // "on" carries the user's name as server text. The content must also still hold the fields
        // the editor does not show (home, meta, the clips right), taken from the row.
        const QJsonObject modify = requests(0, "userModify").last();
        EXPECT_EQ(modify.value("on").toString(), QStringLiteral("کاربر"));
        const QByteArray sent = contentOf(modify);
        for (const char* piece : {R"("displayName":"کاربر ویژه")", R"("clips":false)", R"("home":"/srv/k")",
                                 R"("meta":{"note":"x"})", R"("quality":35)"})
            EXPECT_TRUE(sent.contains(piece)) << piece << "\n" << sent.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().contains(12130); }, 10000));
        EXPECT_EQ(simUserNamed("کاربر")->displayName, QStringLiteral("کاربر ویژه"));

        // Suspend, then activate, the plain user viewer; a PIN; then delete it.
        const struct {
            const char* what;
            std::function<void(TForm_Uedt&)> press;
            const char* action;
            const char* status;
        } steps[] = {
            {"suspend", [](TForm_Uedt& e) { e.BtnSuspendClick(); }, "suspend", "suspended"},
            {"activate", [](TForm_Uedt& e) { e.BtnActivateClick(); }, "activate", "active"},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            // Each action refreshes the table. The step waits until viewer's row is back, since
            // editUser needs it to be current.
            ASSERT_TRUE(QTest::qWaitFor([&] { return users().findKey({ip, "viewer"}); }, 10000));
            editUser(w, "viewer", s.press);
            ASSERT_TRUE(waitForRequest(0, "userInfo", s.action));
            ASSERT_TRUE(QTest::qWaitFor([&] { return simUserNamed("viewer")->status == QLatin1String(s.status); }, 10000));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return users().findKey({ip, "viewer"}); }, 10000));
        // Cleared so that the first code checked after the PIN flow belongs to that flow.
        run.messages.clear();
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            // Making a PIN leaves the editor open. The password dialog that follows comes from
            // BtnPassClick and is handed to passScript with the server address and the user.
            e.BtnPinClick();
            EXPECT_TRUE(e.isVisible());  // stays open
            bool asked = false;
            passScript = [&](console::TForm_Pass& p) {
                asked = true;
                EXPECT_EQ(p.sIP, ip);
                EXPECT_EQ(p.onuser, "viewer");
            };
            e.BtnPassClick();
            EXPECT_TRUE(asked);
        });
        ASSERT_TRUE(waitForRequest(0, "userInfo", "createPin"));
        // Exactly one 12132 after the clear, with 12131 as the first message shown since then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().count(12132) == 1; }, 10000));
        EXPECT_EQ(run.messages.codes().first(), 12131);
        // Disconnect (root may, also for a user who is not connected).
        ASSERT_TRUE(QTest::qWaitFor([&] { return users().findKey({ip, "viewer"}); }, 10000));
        // root may disconnect even a user who is not connected. After sending, the editor closes
        // itself.
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            EXPECT_TRUE(e.BtnDisconnect->isEnabled());
            e.BtnDisconnectClick();
            EXPECT_FALSE(e.isVisible());  // closed once sent
        });
        ASSERT_TRUE(waitForRequest(0, "disconnect"));
        EXPECT_EQ(requests(0, "disconnect").last().value("on").toString(), "viewer");
        EXPECT_TRUE(run.messages.codes().contains(12134));
        ASSERT_TRUE(QTest::qWaitFor([&] { return users().findKey({ip, "viewer"}); }, 10000));
        // The deletion is confirmed by the yes-to-all answers. The server then drops the user, and
        // both 12118 and 12119 are shown.
        editUser(w, "viewer", [&](TForm_Uedt& e) { e.BtnDeleteClick(); });
        ASSERT_TRUE(waitForRequest(0, "userDelete"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return simUserNamed("viewer") == nullptr; }, 10000));
        EXPECT_TRUE(run.messages.codes().contains(12118));
        EXPECT_TRUE(run.messages.codes().contains(12119));
    });
}

// The editor acts on the user it was opened on, whatever row of the users table is
// current when a button is pressed.
class UserEditorBinding : public AdminWindows {
protected:
    QList<sim::SimServerSpec> serverSpecs() override {
        return {adminServer("127.0.0.1"), adminServer("127.0.0.2")};
    }
    // The last "userModify" server 0 got: its "on" and its content.
    QJsonObject lastModify() {
        // EXPECT rather than ASSERT: on a timeout an empty object comes back, and the checks on
        // its content fail on their own.
        EXPECT_TRUE(waitForRequest(0, "userModify"));
        const QList<QJsonObject> r = requests(0, "userModify");
        return r.isEmpty() ? QJsonObject() : r.last();
    }
};

// The reply moves the current row to admin1 while the editor is open on viewer. The suspend must
// still name viewer, and admin1 must stay active.
TEST_F(UserEditorBinding, SuspendAfterAUsersReplySuspendsTheEditedUser) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            usersReply();
            e.BtnSuspendClick();
        });
    });
    ASSERT_TRUE(waitForRequest(0, "userInfo", "suspend"));
    EXPECT_EQ(requests(0, "userInfo", "suspend").last().value("on").toString(), "viewer");
    ASSERT_TRUE(QTest::qWaitFor([&] { return simUserNamed("viewer")->status == "suspended"; }, 10000));
    EXPECT_EQ(simUserNamed("admin1")->status, "active");
}

// The display name is typed before the reply arrives and saved after it. The body must keep
// viewer's own name and admin right, never those of the row that became current.
TEST_F(UserEditorBinding, APendingEditSavedAfterAUsersReplyChangesOnlyTheEditedUser) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            e.EditDisplay->clear();
            typeText(e.EditDisplay, QStringLiteral("ناظر تازه"));
            usersReply();
            e.BtnSaveClick();
        });
    });
    const QJsonObject modify = lastModify();
    EXPECT_EQ(modify.value("on").toString(), "viewer");
    const QByteArray sent = contentOf(modify);
    for (const char* piece : {R"("displayName":"ناظر تازه")", R"("admin":false)", R"("username":"viewer")"})
        EXPECT_TRUE(sent.contains(piece)) << piece << "\n" << sent.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return simUserNamed("viewer")->displayName == QStringLiteral("ناظر تازه"); },
                                10000));
    EXPECT_FALSE(simUserNamed("viewer")->perms.value("admin").toBool());
    // admin1 keeps the display name it was seeded with.
    EXPECT_EQ(simUserNamed("admin1")->displayName, QStringLiteral("مدیر"));
}

// A login to server 1 while editing must neither reset the typed display name nor send the save to
// server 1.
TEST_F(UserEditorBinding, AnotherServersLoginDuringAnEditKeepsTheTypedValues) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            e.EditDisplay->clear();
            typeText(e.EditDisplay, QStringLiteral("ناظر شعبه"));
            // The login writes the operator's own row on that server and moves to it.
            ASSERT_TRUE(connectServer(1, "root", "pw"));
            e.BtnSaveClick();
        });
    });
    // The typed value survived the login, and the request went to server 0 alone, as the next
    // checks show.
    const QByteArray sent = contentOf(lastModify());
    for (const char* piece : {R"("displayName":"ناظر شعبه")", R"("admin":false)", R"("username":"viewer")"})
        EXPECT_TRUE(sent.contains(piece)) << piece << "\n" << sent.toStdString();
    EXPECT_TRUE(requests(1, "userModify").isEmpty());
}

// A change of the administrator right makes the list's filter hide the saved row, and
// the table's current row moves to the next user the filter shows: what the server
// gets is still the edited user's own values.
TEST_F(UserEditorBinding, ARightChangeThatTheListsFilterHidesGoesToTheEditedUserAlone) {
    // Each case starts with the filter under which the user is listed, then flips the admin right
    // so that the saved row leaves that filter.
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    const struct {
        const char* filter;
        const char* user;
        const char* displayName;
        bool admin;  // the right after the save
    } cases[] = {{"normal", "viewer", "ناظر", true}, {"admin", "admin1", "مدیر", false}};
    // Requests build up across both cases, so the first case waits for one userModify and the
    // second for two.
    int modifies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        withUsersWindow([&](TForm_Usrs& w) {
            (c.admin ? w.RadioNormal : w.RadioAdmin)->click();
            editUser(w, c.user, [&](TForm_Uedt& e) {
                // Checked before the click, so the click really changes the right to the case's
                // value.
                ASSERT_NE(e.ChkAdmin->isChecked(), c.admin);
                e.ChkAdmin->click();
                e.BtnSaveClick();
            });
        });
        ASSERT_TRUE(waitForRequest(0, "userModify", QString(), ++modifies));
        const QJsonObject modify = requests(0, "userModify").last();
        EXPECT_EQ(modify.value("on").toString(), c.user);
        const QByteArray sent = contentOf(modify);
        EXPECT_TRUE(sent.contains(QStringLiteral(R"("displayName":"%1")").arg(QString::fromUtf8(c.displayName)).toUtf8()))
            << sent.toStdString();
        EXPECT_TRUE(sent.contains(c.admin ? R"("admin":true)" : R"("admin":false)")) << sent.toStdString();
        EXPECT_TRUE(sent.contains(QStringLiteral(R"("username":"%1")").arg(c.user).toUtf8())) << sent.toStdString();
        // What the server holds afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().count(12130) == modifies; }, 10000));
        EXPECT_EQ(simUserNamed(c.user)->displayName, QString::fromUtf8(c.displayName));
        EXPECT_EQ(simUserNamed(c.user)->perms.value("admin").toBool(), c.admin);
    }
    // No other user was renamed or had its right changed.
    EXPECT_EQ(simUserNamed("root")->displayName, QStringLiteral("مدیر سامانه"));
    EXPECT_TRUE(simUserNamed("root")->perms.value("admin").toBool());
    EXPECT_EQ(simUserNamed("کاربر")->displayName, QStringLiteral("کاربر ساده"));
    EXPECT_FALSE(simUserNamed("کاربر")->perms.value("admin").toBool());
}

// The edited user is removed from the server and from the table while the editor is open. Each
// button must then name viewer in a text dialog, keep the editor open and send nothing.
TEST_F(UserEditorBinding, AUserWhoLeftTheListIsNamedAndNothingIsSent) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            QList<sim::SimUser>& simUsers = host.server(0)->spec().users;
            // Removing the user from the server's spec means the next reply leaves viewer out of
            // the table.
            simUsers.removeIf([](const sim::SimUser& u) { return u.username == "viewer"; });
            usersReply();
            ASSERT_FALSE(users().findKey({ip, "viewer"}));
            run.messages.clear();
            e.EditDisplay->clear();
            typeText(e.EditDisplay, QStringLiteral("ناظر"));
            const struct {
                const char* what;
                std::function<void()> press;
            } presses[] = {{"suspend", [&] { e.BtnSuspendClick(); }},
                           {"pin", [&] { e.BtnPinClick(); }},
                           {"delete", [&] { e.BtnDeleteClick(); }},
                           {"save", [&] { e.BtnSaveClick(); }}};
            for (const auto& p : presses) {
                SCOPED_TRACE(p.what);
                run.messages.clear();
                p.press();
                // Exactly one message per press: the dialog naming «viewer», and no confirmation
                // question before it.
                ASSERT_EQ(run.messages.shown.size(), 1);
                EXPECT_EQ(run.messages.shown.first().form, ScriptedMessages::Shown::TextDialog);
                EXPECT_TRUE(run.messages.shown.first().extra.contains(QStringLiteral("«viewer»")));
                EXPECT_TRUE(e.isVisible());
            }
        });
    });
    // Gives any stray request time to arrive before the checks that nothing of each kind was sent.
    QTest::qWait(200);
    EXPECT_TRUE(requests(0, "userInfo", "suspend").isEmpty());
    EXPECT_TRUE(requests(0, "userInfo", "createPin").isEmpty());
    EXPECT_TRUE(requests(0, "userDelete").isEmpty());
    EXPECT_TRUE(requests(0, "userModify").isEmpty());
    // The suspend did not fall onto the row that became current instead.
    EXPECT_EQ(simUserNamed("admin1")->status, "active");
}

// A new user with a display name but no user name gets a text dialog naming the user-name field.
// The focus goes back to that field, the editor stays open, and no userAdd is sent.
TEST_F(AdminWindows, ANewUserWithoutANameIsToldSoAndNothingIsSent) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        editorScript = [&](TForm_Uedt& e) {
            typeText(e.EditDisplay, QStringLiteral("بی نام"));
            run.messages.clear();
            e.BtnSaveClick();
            ASSERT_EQ(run.messages.shown.size(), 1);
            EXPECT_EQ(run.messages.shown.first().form, ScriptedMessages::Shown::TextDialog);
            EXPECT_TRUE(run.messages.shown.first().extra.contains(QStringLiteral("نام کاربری")));
            EXPECT_EQ(e.focusWidget(), e.EditUser);
            EXPECT_TRUE(e.isVisible());
        };
        w.BtnAddClick();
    });
    QTest::qWait(200);
    EXPECT_TRUE(requests(0, "userAdd").isEmpty());
    // No row with an empty name was added to the table.
    EXPECT_FALSE(users().findKey({ip, ""}));
}

TEST_F(AdminWindows, TheConnectionTimeShowsInThePersianCalendar) {
    login("admin1", "a1-pass");
    // The zone offset set here is the same one passed to Greg2Pers below, so the expected text is
    // worked out the same way the editor works it out.
    mainState().clzone = -210;
    withUsersWindow([&](TForm_Usrs& w) {
        ASSERT_TRUE(users().findKey({ip, "admin1"}));
        const QString raw = users().fieldByName("c_time").asString();
        // The stored time is the 15-character form "YYYYMMDD-HHNNSS".
        ASSERT_EQ(raw.size(), 15) << raw.toStdString();  // "YYYYMMDD-HHNNSS"
        editUser(w, "admin1", [&](TForm_Uedt& e) {
            EXPECT_EQ(e.EditConnTime->text(), Greg2Pers(raw, -210));
            // The shown time starts with a four-digit year of 13xx or 14xx, followed by
            // slash-separated month and day and a colon-separated time.
            EXPECT_TRUE(QRegularExpression("^1[34]\\d\\d/\\d\\d/\\d\\d-\\d\\d:\\d\\d:\\d\\d$")
                            .match(e.EditConnTime->text())
                            .hasMatch())
                << e.EditConnTime->text().toStdString();
        });
    });
}

// The camera page asks the server for viewer's access list, and the editor's Save sends changes
// back with setAccessList.
TEST_F(AdminWindows, CameraRightsAreReadToggledAndSaved) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            e.PagerUser->setActivePage(e.PageCams);
            ASSERT_TRUE(waitForRequest(0, "userInfo", "accessList"));
            ClientDataSet& cams = dmvsc().CDSCamsInfo;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                // The wait ends once cam1's row is in the camera dataset with its view right set,
                // which means the access reply has been applied.
                return cams.findKey({ip, "cam1"}) && cams.fieldByName("u_view").asBoolean();
            }, 10000));
            EXPECT_TRUE(e.BtnSave->isEnabled());
            EXPECT_FALSE(e.BtnPrintAccess->isHidden());
            EXPECT_TRUE(e.BtnDelete->isHidden());
            // cam1 is the first row of the server: clear its view and its clips.
            e.ToggleRight(0, "u_view");
            e.ToggleRight(0, "u_clip");
            e.BtnSaveClick();
            ASSERT_TRUE(waitForRequest(0, "userInfo", "setAccessList"));
            // Saving rights keeps the editor open, and the camera dataset stays filtered while it
            // is.
            EXPECT_TRUE(e.isVisible());  // the editor stays open
            EXPECT_TRUE(dmvsc().CDSCamsInfo.isFiltered());
            // Back to the first page: Save off until something changes.
            e.PagerUser->setActivePage(e.PageUser);
            // Changing the page turns Save off again, just as on the user page.
            EXPECT_FALSE(e.BtnSave->isEnabled());
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !simUserNamed("viewer")->access.isEmpty(); }, 10000));
    const QJsonObject cam1 = simUserNamed("viewer")->access.value("cam1").toObject();
    EXPECT_FALSE(cam1.value("view").toBool());
    EXPECT_FALSE(cam1.value("clips").toBool());
    // ptz was not toggled, so the server keeps it set.
    EXPECT_TRUE(cam1.value("ptz").toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().contains(12147); }, 10000));
    // Closing the editor removes the camera filter.
    EXPECT_FALSE(dmvsc().CDSCamsInfo.isFiltered());
}

// An administrator who is not root sees other administrators read-only and may manage only plain
// users. The login uses the Persian name, so the name is decoded on every reply.
TEST_F(AdminWindows, APersianNamedAdministratorManagesPlainUsersOnly) {
    login("مدیر", "m-pass");
    run.messages.answerAll(kAnswerYes);
    withUsersWindow([&](TForm_Usrs& w) {
        // Another administrator: pages disabled, no buttons.
        editUser(w, "admin1", [&](TForm_Uedt& e) {
            EXPECT_FALSE(e.PageUser->isEnabled());
            EXPECT_TRUE(e.PanelButtons->isHidden());
        });
        // A plain user: suspend only while active, activate only while suspended.
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            EXPECT_TRUE(e.PageUser->isEnabled());
            EXPECT_TRUE(e.BtnSuspend->isEnabled());
            EXPECT_FALSE(e.BtnActivate->isEnabled());
            EXPECT_FALSE(e.BtnDisconnect->isEnabled());
            e.BtnSuspendClick();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return simUserNamed("viewer")->status == "suspended"; }, 10000));
        // The editor's buttons follow the row's status, so the table is refreshed until it reads
        // suspended before the editor is reopened.
        w.BtnRefreshClick();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return users().findKey({ip, "viewer"}) && users().fieldByName("status").asString() == "suspended";
        }, 10000));
        editUser(w, "viewer", [&](TForm_Uedt& e) {
            EXPECT_FALSE(e.BtnSuspend->isEnabled());
            EXPECT_TRUE(e.BtnActivate->isEnabled());
            e.BtnActivateClick();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return simUserNamed("viewer")->status == "active"; }, 10000));
        // The operator's own row is found by the decoded name: still an administrator.
        EXPECT_TRUE(main->Form_Oics->CheckUserIsAdmin(ip));
    });
    // No error status reached the operator.
    for (const auto& s : run.messages.shown)
        EXPECT_TRUE(s.code == 12122 || s.code == 12116 || s.code == 12117 || s.code == 12120 || s.code == 12121)
            << s.code << " " << s.extra.toStdString();
}

// Prints the plain users to a spreadsheet through the report template and reads the opened file
// back cell by cell.
TEST_F(AdminWindows, APrintedUserListReadsBack) {
    login("root", "pw");
    QDir().mkpath(run.folder.reportDir());
    // The report template is copied from the built application's rpts folder into the run's report
    // folder, where printing looks for it.
    for (const char* t : {"r_usrs.xls"})
        ASSERT_TRUE(QFile::copy(builtAppDir() + "/rpts/" + t, run.folder.reportDir() + t));
    mainState().ExcelInstalled = true;
    // The row height and the date set here show up again in the sheet: the date in A3, the height
    // as row 6's height.
    mainState().RptRowH = 26;
    mainState().CurDate = "1405/09/21";
    withUsersWindow([&](TForm_Usrs& w) {
        // The plain filter leaves viewer and the Persian user, so they fill rows 5 and 6 under the
        // header in row 4.
        w.RadioNormal->click();
        w.BtnPrintClick();
    });
    ASSERT_EQ(run.fake.opened.size(), 1);
    const QJsonObject book = readXlsx(run.fake.opened.first());
    ASSERT_EQ(book["sheets"].toArray(), QJsonArray({"List"}));
    const QJsonObject s = book["List"].toObject();
    const QJsonObject c = s["cells"].toObject();
    EXPECT_EQ(c["A1"].toString(), QStringLiteral("فهرست کاربران"));
    EXPECT_EQ(c["A2"].toString(), QStringLiteral("سرور: ") + ip);
    EXPECT_EQ(c["A3"].toString(), QStringLiteral("تاریخ: 1405/09/21"));
    EXPECT_EQ(c["A4"].toString(), QStringLiteral("نام کاربری"));
    // The plain users in the grid's order, then the totals.
    EXPECT_EQ(c["A5"].toString(), "viewer");
    EXPECT_EQ(c["B5"].toString(), QStringLiteral("ناظر"));
    EXPECT_EQ(c["A6"].toString(), QStringLiteral("کاربر"));
    // The totals row is a formula that counts the names in the rows above it, so A5 through A6.
    EXPECT_EQ(c["A7"].toString(), "=COUNTA(A5:A6)");
    EXPECT_EQ(s["maxRow"].toInt(), 7);
    EXPECT_EQ(s["heights"].toObject()["6"].toDouble(), 26);
}

// When no spreadsheet handler is installed, printing shows 12161 and opens no file.
TEST_F(AdminWindows, PrintingWithoutASpreadsheetHandlerShows12161) {
    login("root", "pw");
    mainState().ExcelInstalled = false;
    withUsersWindow([&](TForm_Usrs& w) { w.BtnPrintClick(); });
    EXPECT_TRUE(run.messages.codes().contains(12161));
    EXPECT_TRUE(run.fake.opened.isEmpty());
}

// A users reply that arrives while no users window is open is noted in the state list as dropped
// and applied nowhere.
TEST_F(AdminWindows, AUsersReplyWithoutAWindowIsNotedAndDropped) {
    login("root", "pw");
    ASSERT_TRUE(main->Form_Oics->SendUsersInfoMsg(ip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Form_Oics->ListBoxStates.join("\n").contains("dropped"); }, 10000));
}

// ---- Policy -------------------------------------------------------------------------------

class PolicyWindow : public AdminWindows {
protected:
    // Opens the policy window from the server menu on a page and waits for its fill.
    TForm_Srvp* open(admin::PolicyPage page) {
        // false opens the full policy window. The window stays open after the call returns and is
        // found as a child of the main window.
        part->BtnSrvPolicyClick(false);
        auto* w = main->findChild<TForm_Srvp*>();
        if (!w) return nullptr;
        w->setActivePage(page);
        // A page is enabled only after its data has arrived. Without the window, or when the wait
        // runs out, the helper returns nullptr.
        if (!QTest::qWaitFor([&] { return w->page(page)->isEnabled(); }, 10000)) return nullptr;
        return w;
    }
    bool closed() {
        // Saving closes the window, and its disappearance from the main window's children is the
        // sign that the save finished.
        return QTest::qWaitFor([&] { return main->findChild<TForm_Srvp*>() == nullptr; }, 5000);
    }
};

// Each case changes one page, saves it, and waits until the server's spec holds the new value.
TEST_F(PolicyWindow, EveryPageIsFilledAndSaved) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    sim::SimServerSpec& spec = host.server(0)->spec();
    const struct {
        admin::PolicyPage page;
        std::function<void(TForm_Srvp&)> change;
        std::function<bool()> stored;
    } cases[] = {
        {admin::PolicyPage::Complex,
         [](TForm_Srvp& w) {
             w.cmpx_checkSuffix->setChecked(true);
             w.cmpx_minLength->setValue(11);
         },
         [&] { return spec.complexity.value("minLength").toInt() == 11 && spec.complexity.value("checkSuffix").toBool(); }},
        {admin::PolicyPage::BanLimit, [](TForm_Srvp& w) { w.ban_user->setText("3"); },
         [&] { return spec.banLimits == QJsonObject{{"address", 10}, {"hostname", 10}, {"mac", 10}, {"user", 3}}; }},
        {admin::PolicyPage::TimeLimit, [](TForm_Srvp& w) { w.time_mac->setText("60"); },
         [&] { return spec.timeLimits.value("mac").toInt() == 60 && spec.timeLimits.value("address").toInt() == 1440; }},
        {admin::PolicyPage::UserLimit, [](TForm_Srvp& w) { w.user_idle->setText("0"); },
         [&] {
             const QJsonObject idle = spec.usersLimits.value("current").toObject().value("idleTime").toObject();
             return idle.value("value").toInt() == 0 && !idle.value("enabled").toBool();
         }},
        {admin::PolicyPage::BlackList,
         [](TForm_Srvp& w) {
             // The combo index picks the list: 0 for addresses, 3 for users, and on the white list
             // 1 for host names.
             w.cmbBl->setCurrentIndex(0);
             w.edtBl->setText("10.0.0.1");
             w.ListEntryAdd(0);
             w.cmbBl->setCurrentIndex(3);
             w.edtBl->setText(QStringLiteral("مدیر"));
             w.ListEntryAdd(0);
         },
         [&] {
             return spec.blackList.value("addresses").toArray() == QJsonArray{"10.0.0.1"} &&
                    spec.blackList.value("users").toArray() == QJsonArray{QStringLiteral("مدیر")};
         }},
        {admin::PolicyPage::WhiteList,
         [](TForm_Srvp& w) {
             w.cmbWl->setCurrentIndex(1);
             w.edtWl->setText("pc-1");
             w.ListEntryAdd(1);
         },
         [&] { return spec.whiteList.value("hostnames").toArray() == QJsonArray{"pc-1"}; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.page));
        TForm_Srvp* w = open(k.page);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->BtnSave->isEnabled());
        EXPECT_TRUE(w->LabelTitle->text().startsWith(ip + " : "));
        k.change(*w);
        w->BtnSaveClick();
        ASSERT_TRUE(closed());
        // The full window leaves the side panel's name mode off.
        EXPECT_FALSE(mainState().PrivacyShow);
        EXPECT_TRUE(QTest::qWaitFor(k.stored, 10000));
    }
    // One 12160 per saved page, six in all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().count(12160) == 6; }, 10000));
    // Reopened, the pages show what was saved.
    TForm_Srvp* w = open(admin::PolicyPage::BlackList);
    ASSERT_NE(w, nullptr);
    // Both black-list entries come back from the server, and the grid holds one more row: the
    // blank row first.
    EXPECT_EQ(TForm_Srvp::listRows(w->GridBl).size(), 2);
    EXPECT_EQ(w->GridBl->rowCount(), 3);  // the blank row first
    w->close();
}

// Entries and numbers that fail their checks are refused with a message, and no request goes out.
TEST_F(PolicyWindow, BadEntriesAndNumbersAreRefusedAndNothingIsSent) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    TForm_Srvp* w = open(admin::PolicyPage::BlackList);
    ASSERT_NE(w, nullptr);
    const int before = w->GridBl->rowCount();
    // An address with three parts and one with a part over 255 are both refused with 12108. The
    // box keeps its text so it can be corrected.
    for (const char* bad : {"10.0.1", "10.0.0.300"}) {
        w->cmbBl->setCurrentIndex(0);
        w->edtBl->setText(bad);
        w->ListEntryAdd(0);
        EXPECT_EQ(run.messages.codes().last(), 12108);
        EXPECT_EQ(w->edtBl->text(), bad);  // the box keeps its text
    }
    EXPECT_EQ(w->GridBl->rowCount(), before);
    // Delete key: rows go, the last one is emptied.
    w->cmbBl->setCurrentIndex(2);
    w->edtBl->setText("AA:BB:CC:DD:EE:FF");
    // A MAC address is taken when the combo is on index 2, which adds one row.
    w->ListEntryAdd(0);
    EXPECT_EQ(w->GridBl->rowCount(), before + 1);
    w->GridBl->setCurrentCell(w->GridBl->rowCount() - 1, 0);
    QTest::keyClick(w->GridBl, Qt::Key_Delete);
    EXPECT_EQ(w->GridBl->rowCount(), before);
    // The Delete key removes rows, but the grid never drops below one row: the last one is only
    // emptied.
    QTest::keyClick(w->GridBl, Qt::Key_Delete);  // the single row left is emptied
    EXPECT_EQ(w->GridBl->rowCount(), 1);

    w->setActivePage(admin::PolicyPage::BanLimit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->page(admin::PolicyPage::BanLimit)->isEnabled(); }, 10000));
    // Clearing the frames first means only requests sent after this point are looked at below.
    host.clearFrames();
    // "1O" ends in the letter O, not a zero, so the number check fails and the message names the
    // MAC field.
    w->ban_mac->setText("1O");
    w->BtnSaveClick();
    EXPECT_TRUE(run.messages.shown.last().extra.contains(QStringLiteral("آدرس فیزیکی")));
    EXPECT_FALSE(run.messages.codes().contains(12167));
    QTest::qWait(100);
    EXPECT_TRUE(requests(0, "serverInfo", "setBanLimits").isEmpty());
    EXPECT_NE(main->findChild<TForm_Srvp*>(), nullptr);
    w->close();
}

// Replaces a box's text as the operator does: select all, then type.
void typeOver(QWidget* box, const char* text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// The arrows keep a box within its range, and a value typed out of range is refused. A value the
// server sent outside the range is shown and sent back unchanged.
TEST_F(PolicyWindow, NumberBoxesKeepTheirRangesAndWhatTheServerSent) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    sim::SimServerSpec& spec = host.server(0)->spec();
    // A PIN length of 30 lies outside the box's range of 1 to 20, but the box still shows it as it
    // came.
    spec.complexity.insert("pinLength", 30);  // outside 1 to 20, as this server has it
    spec.banLimits.insert("user", -1);
    TForm_Srvp* w = open(admin::PolicyPage::Complex);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmpx_pinLength->text(), "30");  // shown as it came

    // The arrows stay within 1 to 20 and 1 to 9999.
    const struct {
        QWidget* box;
        const char* typed;
        Qt::Key key;
        const char* shown;
    } steps[] = {{w->cmpx_minLength, "19", Qt::Key_Up, "20"},
                 {w->cmpx_minLength, "20", Qt::Key_Up, "20"},
                 {w->cmpx_minLength, "1", Qt::Key_Down, "1"},
                 {w->cmpx_defaultExpireDays, "9998", Qt::Key_Up, "9999"},
                 {w->cmpx_defaultExpireDays, "9999", Qt::Key_Up, "9999"}};
    for (const auto& st : steps) {
        typeOver(st.box, st.typed);
        QTest::keyClick(st.box, st.key);
        EXPECT_EQ(admin::ui::NumberBoxText(st.box), st.shown) << st.typed;
    }
    // A typed value outside the range names the box and the range; nothing is sent.
    typeOver(w->cmpx_minLength, "25");
    host.clearFrames();
    run.messages.clear();
    w->BtnSaveClick();
    ASSERT_EQ(run.messages.shown.size(), 1);
    EXPECT_TRUE(run.messages.shown.first().extra.contains(QStringLiteral("«حداقل کاراکتر»")));
    EXPECT_TRUE(run.messages.shown.first().extra.contains(QStringLiteral("از 1 تا 20")));
    QTest::qWait(100);
    EXPECT_TRUE(requests(0, "serverInfo", "setComplexity").isEmpty());
    // In range: saved, and the box left alone goes back as the server sent it.
    typeOver(w->cmpx_minLength, "12");
    w->BtnSaveClick();
    ASSERT_TRUE(closed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return spec.complexity.value("minLength").toInt() == 12; }, 10000));
    // The PIN-length box was left alone, so 30 goes back to the server as it came.
    EXPECT_EQ(spec.complexity.value("pinLength").toInt(), 30);

    // Numeric edits take no sign; what the server sent with one goes back as it came.
    w = open(admin::PolicyPage::BanLimit);
    ASSERT_NE(w, nullptr);
    // A negative value from the server is shown with its sign.
    EXPECT_EQ(w->ban_user->text(), "-1");
    // A numeric edit drops a typed minus sign, so "-4" becomes 4, while the untouched -1 is saved
    // back unchanged.
    typeOver(w->ban_mac, "-4");
    EXPECT_EQ(w->ban_mac->text(), "4");
    w->BtnSaveClick();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return spec.banLimits == QJsonObject{{"address", 10}, {"hostname", 10}, {"mac", 4}, {"user", -1}}; },
        10000));
}

// The failed-login page lists one blocked entry per row, with user names shown in quotes.
// Unblocking sends the name without the quotes.
TEST_F(PolicyWindow, FailedLoginsAreUnblockedWithoutQuotes) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    TForm_Srvp* w = open(admin::PolicyPage::FailedLog);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->BtnSave->isEnabled());
    EXPECT_FALSE(w->BtnUnblock->isHidden());
    // The seed has one address, one host and one user, with no MACs, so there are three entries
    // after the blank row.
    ASSERT_EQ(w->GridFailed->rowCount(), 4);  // blank row, the address, the host, the user
    EXPECT_EQ(w->GridFailed->item(3, 1)->text(), QStringLiteral("\"مدیر\""));
    // The blank row: nothing is sent after the question.
    w->GridFailed->setCurrentCell(0, 0);
    w->BtnUnblockClick();
    QTest::qWait(100);
    EXPECT_TRUE(requests(0, "serverInfo", "unblockList").isEmpty());
    w->GridFailed->setCurrentCell(3, 0);
    w->BtnUnblockClick();
    ASSERT_TRUE(waitForRequest(0, "serverInfo", "unblockList"));
    // The request's content holds the bare name.
    EXPECT_EQ(contentOf(requests(0, "serverInfo", "unblockList").last()), QByteArray(R"({"users":["مدیر"]})"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return host.server(0)->spec().failedLogins.value("users").toObject().isEmpty(); }, 10000));
    EXPECT_NE(main->findChild<TForm_Srvp*>(), nullptr);  // stays open
    w->close();
}

// The window opened in name mode sets PrivacyShow. It shows only the name page: the tab is visible
// but disabled, while the page itself works.
TEST_F(PolicyWindow, ServerAndCameraNamesShowInTheSidePanel) {
    login("root", "pw");
    run.messages.answerAll(kAnswerYes);
    part->BtnSrvPolicyClick(true);
    auto* w = main->findChild<TForm_Srvp*>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(mainState().PrivacyShow);
    EXPECT_EQ(w->EditSvName->text(), QStringLiteral("سرور آزمون"));
    EXPECT_TRUE(w->BtnRefresh->isHidden());
    // Only the name's tab shows, as a disabled tab over a page that works.
    vsc::ui::PagerPage* name = w->page(vsc::admin::PolicyPage::SvName);
    EXPECT_TRUE(name->tabVisible());
    EXPECT_FALSE(name->tabEnabled());
    EXPECT_TRUE(name->isEnabled());
    EXPECT_FALSE(w->page(vsc::admin::PolicyPage::Complex)->tabVisible());
    w->EditSvName->clear();
    // The typed name ends in a different yeh from the one the server is expected to hold
    // afterwards. The side panel and DisplayServerName keep the letter as typed.
    typeText(w->EditSvName, QStringLiteral("سرور مرکزي"));
    w->BtnSaveClick();
    ASSERT_TRUE(closed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.server(0)->spec().name == QStringLiteral("سرور مرکزی"); }, 10000));
    EXPECT_EQ(part->ListBoxServers->info(part->serverItem(ip)), QStringLiteral("سرور مرکزي"));
    EXPECT_EQ(dmvsc().DisplayServerName(ip), QStringLiteral("سرور مرکزي"));

    // The camera name window works from both the selected row of the camera list and the selected
    // camera name, so both are set.
    part->ListBoxCameras->setCurrentRow(part->ListBoxCameras->findCaption("cam1"));
    mainState().selectedCamName = "cam1";
    part->BtnCamNameClick();
    w = main->findChild<TForm_Srvp*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditCamName->text(), QStringLiteral("درب ورودی"));
    EXPECT_TRUE(w->BtnSave->isEnabled());
    w->EditCamName->clear();
    typeText(w->EditCamName, QStringLiteral("درب اصلی"));
    w->BtnSaveClick();
    ASSERT_TRUE(closed());
    ASSERT_TRUE(waitForRequest(0, "cameraInfo", "update"));
    // The update names the camera by its short name, and the new name goes out as both its long
    // and its display name.
    EXPECT_EQ(contentOf(requests(0, "cameraInfo", "update").last()),
              QByteArray(R"({"shortName":"cam1","longName":"درب اصلی","displayName":"درب اصلی"})"));
    const int item = part->ListBoxCameras->findCaption("cam1");
    ASSERT_GE(item, 0);
    // The camera list item's info ends with the new name once the save has gone through.
    EXPECT_TRUE(part->ListBoxCameras->info(item).endsWith(QStringLiteral("درب اصلی")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.messages.codes().contains(12189); }, 10000));
}

// A name window asks the server for no policy page: an administrator who is not the
// server's root would otherwise read that his access was refused and ended.
TEST_F(PolicyWindow, ANameWindowAsksForNoPolicyPage) {
    // admin1 is an administrator but not root.
    login("admin1", "a1-pass");
    part->ListBoxCameras->setCurrentRow(part->ListBoxCameras->findCaption("cam1"));
    mainState().selectedCamName = "cam1";
    part->BtnCamNameClick();
    auto* w = main->findChild<TForm_Srvp*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditCamName->text(), QStringLiteral("درب ورودی"));
    // A request sent after the opening arrives after anything the opening sent.
    const int infos = requests(0, "serverInfo", "info").size();
    // The server handles this connection's requests in order. Once this info request has arrived,
    // anything sent while the window opened has arrived too, and that includes a complexity
    // request if there was one.
    ASSERT_TRUE(main->Form_Oics->SendServerInfoMsg(ip, "info"));
    ASSERT_TRUE(waitForRequest(0, "serverInfo", "info", infos + 1));
    EXPECT_TRUE(requests(0, "serverInfo", "complexity").isEmpty());
    // Gives a refusal from the server time to show before the check that 12159 never appeared.
    QTest::qWait(200);
    EXPECT_FALSE(run.messages.codes().contains(12159));
    w->close();
}

// A policy reply that arrives while no policy window is open is noted as dropped in the state
// list.
TEST_F(PolicyWindow, APolicyReplyWithoutTheWindowIsNotedAndDropped) {
    login("root", "pw");
    ASSERT_TRUE(main->Form_Oics->SendServerInfoMsg(ip, "banLimits"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Form_Oics->ListBoxStates.join("\n").contains("dropped"); }, 10000));
}

}  // namespace

namespace {

// A policy window still open when the main window goes is closed along with it.
TEST_F(PolicyWindow, AWindowLeftOpenGoesWithTheMainWindow) {
    login("root", "pw");
    TForm_Srvp* w = open(admin::PolicyPage::Complex);
    ASSERT_NE(w, nullptr);
    run.main.reset();  // the session form goes before the window: nothing may touch it
    // The name mode flag ends up off once the window has gone.
    EXPECT_FALSE(mainState().PrivacyShow);
}

}  // namespace
