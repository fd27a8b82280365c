#pragma once
// The main window with its side panel and the administration part, against
// simulated servers in this process. Modal windows do not block: the fixture's
// runner shows each one, hands it to the test's script for its kind, and returns.

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

#include "admin/ui/adminpart.h"
#include "admin/ui/modalrun.h"
#include "admin/ui/tform_srvp.h"
#include "admin/ui/tform_uedt.h"
#include "admin/ui/tform_usrs.h"
#include "console/ui/tform_pass.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "tests/support/requestframes.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "tests/console/sidepanel/consolefixture.h"

namespace vsc::test {

// Types text into a widget as key presses (Persian too, which QTest::keyClicks
// cannot send).
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

class AdminFixture : public ConsoleFixture {
protected:
    void addParts(console::MainWindowOptions& options) override {
        options.parts.push_back(std::make_unique<admin::ui::AdminPart>());
    }

    void SetUp() override {
        ConsoleFixture::SetUp();
        admin::ui::setModalRunner([this](QDialog& d) {
            d.show();
            if (auto* w = qobject_cast<admin::ui::TForm_Usrs*>(&d)) {
                if (usersScript) usersScript(*w);
            } else if (auto* e = qobject_cast<admin::ui::TForm_Uedt*>(&d)) {
                if (editorScript) editorScript(*e);
            } else if (auto* p = qobject_cast<console::TForm_Pass*>(&d)) {
                if (passScript) passScript(*p);
            }
            d.hide();
            return d.result();
        });
    }
    void TearDown() override {
        admin::ui::setModalRunner({});
        ConsoleFixture::TearDown();
    }

    // The simulated server with a Persian-named administrator and a Persian plain user
    // beside root, admin1 and viewer; a few failed logins seeded.
    sim::SimServerSpec adminServer(const QString& address) {
        sim::SimServerSpec s = simServer(address, "سرور آزمون");
        s.users.append(simUser("مدیر", "m-pass", true, "مدیر شعبه"));
        s.users.append(simUser("کاربر", "k-pass", false, "کاربر ساده"));
        s.failedLogins = QJsonObject{{"addresses", QJsonObject{{"10.0.0.99", 3}}},
                                     {"hostnames", QJsonObject{{"pc-7", 2}}},
                                     {"macs", QJsonObject()},
                                     {"users", QJsonObject{{"مدیر", 4}}}};
        return s;
    }

    // The requests server n received with this "cmd" (and "action" when given), as JSON.
    QList<QJsonObject> requests(int n, const QString& cmd, const QString& action = QString()) {
        return requestsIn(host.framesOf(n), cmd, action);
    }
    // The unpacked content of a request (the bytes the server received).
    static QByteArray contentOf(const QJsonObject& request) {
        return UnpackContent(request.value("content").toString().toLatin1());
    }
    bool waitForRequest(int n, const QString& cmd, const QString& action = QString(), int count = 1) {
        return QTest::qWaitFor([&] { return requests(n, cmd, action).size() >= count; }, 10000);
    }

    std::function<void(admin::ui::TForm_Usrs&)> usersScript;
    std::function<void(admin::ui::TForm_Uedt&)> editorScript;
    std::function<void(console::TForm_Pass&)> passScript;
};

}  // namespace vsc::test
