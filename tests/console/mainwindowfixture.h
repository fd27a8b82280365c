#pragma once
// The main window in this process, on a copy-free program folder of its own, with
// the recording platform and scripted messages.

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QSize>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "console/startup/startup.h"
#include "console/ui/mainwindowpart.h"
#include "console/ui/tform_main.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/platform/fakeplatform.h"
#include "tests/support/scriptedmessages.h"

namespace vsc::test {

// Records the hooks the main window calls.
class RecordingPart : public console::MainWindowPart {
public:
    explicit RecordingPart(QStringList* calls) : m_calls(calls) {}
    void formCreate(console::TForm_Main&) override { *m_calls << "formCreate"; }
    void createSessionForms(console::TForm_Main&) override { *m_calls << "createSessionForms"; }
    void relayoutPages(console::TForm_Main&) override { *m_calls << "relayoutPages"; }
    void stopTimers(console::TForm_Main&) override { *m_calls << "stopTimers"; }
    bool saveUserConfig(console::TForm_Main&, const QString& password, QString*) override {
        *m_calls << "saveUserConfig " + password;
        return true;
    }
    void ShutdownVideoProcessSrvr(console::TForm_Main&, const QString& sv) override {
        *m_calls << "ShutdownVideoProcessSrvr " + sv;
    }
    void DispalySignout(console::TForm_Main&, const QString& ip) override { *m_calls << "DispalySignout " + ip; }
    void formDestroy(console::TForm_Main&) override { *m_calls << "formDestroy"; }

private:
    QStringList* m_calls;
};

struct MainWindowRun {
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    FakePlatform fake;
    ScriptedMessages messages;
    QStringList plainMessages;
    QStringList calls;
    std::unique_ptr<Tdmvsc> data;
    std::unique_ptr<console::TForm_Main> main;
    QString programFile = QStringLiteral("/opt/vsc/vsc");

    MainWindowRun() {
        resetSharedState();
        QDir().mkpath(folder.pemDir());
        for (const QString& f : console::requiredFiles()) {
            QFile file(folder.filePath(f));
            file.open(QIODevice::WriteOnly);
        }
    }
    ~MainWindowRun() {
        main.reset();
        data.reset();
    }

    // The database as the third start finds it: tables and catalogue in place.
    void seedDatabase() {
        LocalDatabase db;
        db.OpenLocalDatabase(folder);
        db.OpenLocalDatabase(folder);
    }

    // Creates the data module and the main window (no splash) and shows it.
    console::TForm_Main& start(bool show = true) {
        data = std::make_unique<Tdmvsc>();
        console::MainWindowOptions options;
        options.folder = folder;
        options.programFile = programFile;
        options.splash = false;
        options.showPlainMessage = [this](const QString& text) { plainMessages << text; };
        options.parts.push_back(std::make_unique<RecordingPart>(&calls));
        main = std::make_unique<console::TForm_Main>(std::move(options));
        if (show) main->show();
        return *main;
    }

    // How showMain shows the main window.
    struct Shown {
        QSize size;
        bool afterLogin = true;        // mapped as after a profile login
        std::optional<QPoint> at = {};  // placed there before it shows
    };

    // Creates the data module (unless the test made its own) and the main window with
    // these parts (no splash, its plain messages recorded), not shown.
    template <typename... Parts>
    console::TForm_Main& createMain() {
        if (!data) data = std::make_unique<Tdmvsc>();
        console::MainWindowOptions options;
        options.folder = folder;
        options.programFile = programFile;
        options.splash = false;
        options.showPlainMessage = [this](const QString& text) { plainMessages << text; };
        (options.parts.push_back(std::make_unique<Parts>()), ...);
        main = std::make_unique<console::TForm_Main>(std::move(options));
        return *main;
    }

    // As createMain, then sized and shown, opaque, its login dialog hidden.
    template <typename... Parts>
    console::TForm_Main& showMain(const Shown& how) {
        createMain<Parts...>();
        main->resize(how.size);
        if (how.at) main->move(*how.at);
        main->show();
        if (how.afterLogin) main->showAfterLogin();
        main->setWindowOpacity(1.0);
        if (main->Form_Lgin) main->Form_Lgin->hide();
        return *main;
    }

    // As start, then the window mapped and opaque as after a profile login.
    console::TForm_Main& startAsAfterLogin() {
        start();
        main->showAfterLogin();
        main->setWindowOpacity(1.0);
        return *main;
    }
};

}  // namespace vsc::test
