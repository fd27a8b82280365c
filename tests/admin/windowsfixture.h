#pragma once
// The main window with its side panel and the server windows' part, against simulated
// servers in this process (the side panel's fixture plus ServerWindowsPart).

#include <QApplication>

#include "admin/ui/serverwindowspart.h"
#include "admin/ui/tform_sinf.h"
#include "tests/console/sidepanel/consolefixture.h"

namespace vsc::test {

class WindowsFixture : public ConsoleFixture {
protected:
    void SetUp() override {
        const QDir pem(builtAppDir() + QStringLiteral("/pem"));
        for (const QString& f : pem.entryList(QDir::Files)) {
            const QString to = run.folder.filePath(QStringLiteral("pem/") + f);
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(pem.filePath(f), to)) << f.toStdString();
        }
        run.seedDatabase();
        run.data = std::make_unique<Tdmvsc>();
        auto timer = std::make_unique<ManualTimer>();
        clock = timer.get();
        auto side = std::make_unique<console::SidePanelPart>(std::move(timer));
        part = side.get();
        auto windows = std::make_unique<admin::ui::ServerWindowsPart>();
        serverWindows = windows.get();
        console::MainWindowOptions options;
        options.folder = run.folder;
        options.programFile = run.programFile;
        options.splash = false;
        options.showPlainMessage = [this](const QString& text) { run.plainMessages << text; };
        options.parts.push_back(std::move(side));
        options.parts.push_back(std::move(windows));
        run.main = std::make_unique<console::TForm_Main>(std::move(options));
        main = run.main.get();
        main->show();
        if (main->Form_Lgin) main->Form_Lgin->hide();
        main->setWindowOpacity(1.0);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<admin::ui::TForm_SInf*>(w)) delete w;
        ConsoleFixture::TearDown();
    }

    // The information windows open now.
    static QList<admin::ui::TForm_SInf*> infoWindows() {
        QList<admin::ui::TForm_SInf*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<admin::ui::TForm_SInf*>(w); s && s->isVisible()) out << s;
        return out;
    }

    admin::ui::ServerWindowsPart* serverWindows = nullptr;
};

}  // namespace vsc::test
