// The session object's use of CDSServerInfo: the slot kept in a server's row and the
// keep-alive built from it.

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "session/transport/tform_oics.h"

namespace vsc::session {

namespace {

ClientDataSet& serverInfo() { return dmvsc().CDSServerInfo; }

}  // namespace

int TForm_Oics::takeServerRow(const QString& ip) {
    ClientDataSet& t = serverInfo();
    if (!t.findKey({ip})) return 0;
    const int id = t.fieldByName(QStringLiteral("srvr_id")).asInteger();
    t.deleteRecord();
    // A slot number that is out of range or serves another server is not taken over.
    if (id < 1 || id > kMaxSlots) return 0;
    const QString holder = m_slots[static_cast<size_t>(id)].sv;
    return holder.isEmpty() || holder == ip ? id : 0;
}

void TForm_Oics::appendServerRow(const QString& ip, int id) {
    ClientDataSet& t = serverInfo();
    t.append();
    t.fieldByName(QStringLiteral("srvr_ip")).setValue(ip);
    t.fieldByName(QStringLiteral("srvr_id")).setValue(id);
    t.post();
}

bool TForm_Oics::isSlotInRows(int id) const {
    bool used = false;
    serverInfo().forEachRecord([&](const RecordView& row) {
        if (row.fieldByName(QStringLiteral("srvr_id")).asInteger() == id) used = true;
    });
    return used;
}

bool TForm_Oics::SendStatusPacket(QSslSocket* sSock) {
    const QString ip = slot(slotOfSocket(sSock)).sv;
    ClientDataSet& t = serverInfo();
    QString packet;  // no row: the empty text, two NUL bytes on the wire
    if (!ip.isEmpty() && t.findKey({ip})) {
        JsonOut o;
        o.add(QStringLiteral("clientVersion"), mainState().gappn)
            .add(QStringLiteral("cmd"), "status")
            .add(QStringLiteral("session"), t.fieldByName(QStringLiteral("srvr_sess")).asString())
            .add(QStringLiteral("status"), "0")
            .add(QStringLiteral("type"), "0")
            .add(QStringLiteral("username"), t.fieldByName(QStringLiteral("srvr_user")).asString());
        packet = o.toJson();
    }
    return SendPacket(packet, sSock);
}

}  // namespace vsc::session
