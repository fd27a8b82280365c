#pragma once
// A program folder in a temporary directory with the data module and the shared
// state reset, for the profile tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

#include "console/profile/profilestore.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "tests/support/scriptedmessages.h"

namespace vsc::test {

// Records what the store asks of the main window.
class RecordingProfileWindow : public console::ProfileWindow {
public:
    int dpi = 96;
    QRect geometry{15, 25, 1000, 700};
    int streamKind = -1;  // 1 H264, 0 JPEG, -1 never set
    bool footer = false, header = false;
    int clamps = 0;
    int hints = -1;

    int screenDpi() const override { return dpi; }
    QRect windowGeometry() const override { return geometry; }
    void showStreamKind(bool h264) override { streamKind = h264 ? 1 : 0; }
    void showPanelButtons(bool f, bool h) override {
        footer = f;
        header = h;
    }
    void clampFontAndSetRtl() override { ++clamps; }
    void applyHintShow(bool on) override { hints = on ? 1 : 0; }
};

class ProfileFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedMessages msgs;
    RecordingProfileWindow window;
    std::unique_ptr<Tdmvsc> dm;
    std::unique_ptr<console::ProfileStore> store;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        startRun();
    }
    void TearDown() override {
        store.reset();
        dm.reset();
        resetSharedState();
    }

    // A new run of the program: fresh shared state, tables and store.
    void startRun() {
        store.reset();
        dm.reset();
        resetSharedState();
        mainState().folder = ProgramFolder(dir.path());
        uiGlobals().UiLangCode = QStringLiteral("per");
        dm = std::make_unique<Tdmvsc>();
        store = std::make_unique<console::ProfileStore>(*dm, &window);
    }

    // Names the profile as the login does before loading or saving it.
    void nameProfile(const QString& user, const QString& pass, bool remember = true) {
        MainState& s = mainState();
        s.lgnUSER = user;
        s.lgnPASS = pass;
        s.rmbUSER = remember;
        s.logUSRi = console::ProfileFileStem(s.folder, user);
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> folderContents() const {
        QMap<QString, QByteArray> out;
        const QDir d(dir.path());
        for (const QString& name : d.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(d.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out.insert(name, f.readAll());
        }
        return out;
    }

    void addServer(const QString& address, int port, const QString& user, const QString& pass, bool auto_,
                   const QString& name) {
        ClientDataSet& t = dm->CDSSvList;
        t.append();
        t.fieldByName("sv_adrs").setValue(address);
        t.fieldByName("sv_port").setValue(port);
        t.fieldByName("sv_user").setValue(user);
        t.fieldByName("sv_pass").setValue(pass);
        t.fieldByName("sv_actv").setValue(auto_);
        t.fieldByName("sv_name").setValue(name);
        t.post();
    }

    // The server list as "address|port|user|pass|auto|name" lines, in key order.
    QStringList serverRows() const {
        QStringList rows;
        dm->CDSSvList.forEachRecord([&](const RecordView& r) {
            QStringList cells;
            for (const char* f : {"sv_adrs", "sv_port", "sv_user", "sv_pass", "sv_actv", "sv_name"})
                cells << r.fieldByName(f).asString();
            rows << cells.join('|');
        });
        return rows;
    }
};

}  // namespace vsc::test
