#pragma once
// The main window with its side panel, the administration part and the server
// windows' part, against simulated servers in this process.

#include <QApplication>

#include "admin/ui/adminpart.h"
#include "admin/ui/modalrun.h"
#include "admin/ui/serverwindowspart.h"
#include "admin/ui/tform_sinf.h"
#include "tests/console/sidepanel/consolefixture.h"

namespace vsc::test {

class WindowsFixture : public ConsoleFixture {
protected:
    void addParts(console::MainWindowOptions& options) override {
        options.parts.push_back(std::make_unique<admin::ui::AdminPart>());
        auto windows = std::make_unique<admin::ui::ServerWindowsPart>();
        serverWindows = windows.get();
        options.parts.push_back(std::move(windows));
    }
    void TearDown() override {
        admin::ui::setModalRunner(nullptr);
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
