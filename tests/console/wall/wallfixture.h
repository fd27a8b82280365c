#pragma once
// The main window with the wall's part in this process, on a program folder of its
// own: servers, cameras and connections are rows of the shared tables, the players
// those of the recording platform (each shows its window, titled with its address, as
// it starts) unless a test installs the real platform.

#include <QCoreApplication>
#include <QMimeData>

#include <memory>

#include "console/ui/sidedrag.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_main.h"
#include "console/ui/wallcells.h"
#include "console/ui/wallpart.h"
#include "console/ui/walltoolspart.h"
#include "console/wall/wallgrid.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/pager.h"
#include "tests/console/mainwindowfixture.h"
#include "tests/console/wall/walltestsupport.h"

namespace vsc::test {

struct WallRun : MainWindowRun {
    console::WallPart* wall = nullptr;
    console::WallToolsPart* tools = nullptr;  // the page editor and the undocked pages
    ui::SmoothListBox sideList;  // the source of drops

    WallRun() {
        fake.onStart = [this](const FakePlatform::Process& p) {
            // Korvex -i ADDRESS; Lumbra ADDRESS -a -n FPS.
            fake.addWindow(p.program.endsWith("Korvex") ? p.args.last() : p.args.first(), p.pid);
        };
    }

    // The main window with the wall (and the profile part it always has), shown, as
    // after a login of a new profile: its first page exists, without cells.
    console::TForm_Main& startWall(bool loadPages = true) {
        return startWallWith<console::SidePanelPart, console::WallPart, console::WallToolsPart>({QSize(1280, 800)},
                                                                                                loadPages);
    }

    // As startWall, with these parts (the wall among them), shown so.
    template <typename... Parts>
    console::TForm_Main& startWallWith(const Shown& how, bool loadPages = true) {
        seedDatabase();
        data = std::make_unique<Tdmvsc>();
        showMain<Parts...>(how);
        wall = main->part<console::WallPart>();
        tools = main->part<console::WallToolsPart>();
        wall->pauseHook = [](int, bool) { QCoreApplication::processEvents(); };
        useQuickPlayers();
        if (loadPages) wall->LoadPages();
        return *main;
    }

    // The players' settings that keep a test's wall quick: short waits, scaled pictures.
    static void useQuickPlayers() {
        MainState& s = mainState();
        s.VideoWait = 10;
        s.Videofps = 14;
        s.ScaledBmp = true;
        s.AddCamQ = true;
        s.EmptyColor = 0x202020;
        s.zFactor = 10;
    }

    // A connected server with its HTTP port, camera credentials and cameras.
    void connectServer(const QString& ip, int httpPort, const QStringList& cameras, const QString& user = "operator",
                       const QByteArray& camUser = "op", const QByteArray& camPass = "pw") {
        ClientDataSet& servers = data->CDSServerInfo;
        servers.append();
        servers.fieldByName("srvr_ip").setValue(ip);
        servers.fieldByName("srvr_user").setValue(user);
        servers.fieldByName("srvr_name").setValue(QStringLiteral("Server ") + ip);
        servers.fieldByName("srvr_htpt").setValue(httpPort);
        servers.fieldByName("cams_user").setValue(camUser);
        servers.fieldByName("cams_pass").setValue(camPass);
        servers.post();
        ClientDataSet& cams = data->CDSCamsInfo;
        for (const QString& c : cameras) {
            cams.append();
            cams.fieldByName("srvr_ip").setValue(ip);
            cams.fieldByName("shortName").setValue(c);
            cams.fieldByName("displayName").setValue(QStringLiteral("Camera ") + c);
            cams.fieldByName("enabled").setValue(true);
            cams.fieldByName("active").setValue(1);
            cams.post();
        }
        mainState().ListBoxServers << ip;
    }

    void setMatrix(int cells) {
        for (ui::GlowButton* b : wall->btnCamW)
            if (ui::tagOf(b) == cells) wall->btnCamW4Click(b);
    }

    int page() const { return wall->activePage(); }

    void dropCamera(int tag, const QString& server, const QString& camera) {
        std::unique_ptr<QMimeData> mime(console::MakeCameraDrag(server, camera));
        wall->ImageBackDragDrop(tag, &sideList, mime.get());
    }
    void dropServer(int tag, const QString& server) {
        std::unique_ptr<QMimeData> mime(console::MakeServerDrag(server));
        wall->ImageBackDragDrop(tag, &sideList, mime.get());
    }

    console::PanelRow row(int tag) {
        console::PanelRow r;
        wall->tables().readPanel(console::PanelIdOfTag(tag), &r);
        return r;
    }
    // The panels of the active page that play (cam_enbl), by number.
    QList<int> playing() {
        QList<int> out;
        for (const console::PanelRow& r : wall->tables().panelsOfPage(page()))
            if (r.enabled) out << r.tag % 100;
        return out;
    }
    // The running players' programs and their first argument of interest.
    QStringList runningPlayers() const {
        QStringList out;
        for (const FakePlatform::Process& p : fake.processes)
            if (p.running) out << p.args.join(' ');
        return out;
    }
    template <typename T>
    T* find(const QString& name) const {
        return main->findChild<T*>(name);
    }
};

}  // namespace vsc::test
