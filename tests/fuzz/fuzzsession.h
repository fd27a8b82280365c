#pragma once
// A session with its reply dispatcher and one connected server (its row in
// CDSServerInfo), for the targets that hand replies to the table stores and the
// administration readers. One per process; reset() empties the tables again.

#include <QJsonObject>
#include <QTemporaryDir>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

namespace vsc::fuzz {

class FuzzSession {
public:
    static constexpr int kSlot = 1;

    static FuzzSession& instance() {
        static FuzzSession s;
        return s;
    }
    QString ip() const { return QStringLiteral("127.0.0.1"); }

    // Empties the shared tables and writes the server's row (HTTP port `httpPort`).
    void reset(int httpPort = 80) {
        for (ClientDataSet* t : {&dm.CDSServerInfo, &dm.CDSUsersInfo, &dm.CDSCamsInfo}) {
            t->clearFilter();
            t->emptyDataSet();
        }
        ClientDataSet& s = dm.CDSServerInfo;
        s.append();
        s.fieldByName(QStringLiteral("srvr_ip")).setValue(ip());
        s.fieldByName(QStringLiteral("srvr_htpt")).setValue(httpPort);
        s.fieldByName(QStringLiteral("cams_user")).setValue(QByteArray("op"));
        s.fieldByName(QStringLiteral("cams_pass")).setValue(QByteArray("pw"));
        s.post();
    }

    // A reply carrying `packed` as its content.
    static session::JsonIn replyWith(const QByteArray& packed) {
        return session::JsonIn(QJsonObject{{QStringLiteral("content"), QString::fromLatin1(packed)}});
    }

    Tdmvsc dm;
    session::TForm_Oics oics;
    session::ReplyDispatcher dispatcher{oics};

private:
    FuzzSession() {
        resetSharedState();
        mainState().folder = ProgramFolder(m_dir.path());
        session::SessionSlot& slot = oics.slot(kSlot);
        slot.sv = ip();
        slot.pt = QStringLiteral("9096");
    }
    QTemporaryDir m_dir;
};

}  // namespace vsc::fuzz
