// The session object's use of CDSServerInfo: the slot kept in a server's row and the
// keep-alive built from it.

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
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
    const int id = slotOfSocket(sSock);
    if (id == 0) return SendPacket(QString(), sSock);  // no server of ours: no row either
    const SessionSlot::KeepAlive& k = keepAliveOf(id);
    return SendPacketBytes(id, k.wire, k.text, sSock);
}

const SessionSlot::KeepAlive& TForm_Oics::keepAliveOf(int id) {
    watchServerRows();
    SessionSlot& s = slot(id);
    SessionSlot::KeepAlive& k = s.keepAlive;
    const QString& version = mainState().gappn;
    if (k.ready && k.clientVersion == version) return k;

    k = SessionSlot::KeepAlive();
    k.ready = true;
    k.clientVersion = version;
    ClientDataSet& t = serverInfo();
    if (!s.sv.isEmpty() && t.findKey({s.sv})) {  // no row: the empty text, two NUL bytes on the wire
        k.session = t.fieldByName(QStringLiteral("srvr_sess")).asBytes();
        k.user = t.fieldByName(QStringLiteral("srvr_user")).asString();
        JsonOut o;
        o.add(QStringLiteral("clientVersion"), version)
            .add(QStringLiteral("cmd"), "status")
            .add(QStringLiteral("session"), t.fieldByName(QStringLiteral("srvr_sess")).asString())
            .add(QStringLiteral("status"), "0")
            .add(QStringLiteral("type"), "0")
            .add(QStringLiteral("username"), k.user);
        k.text = o.toJson();
    }
    k.wire = wireOf(k.text);
    return k;
}

void TForm_Oics::watchServerRows() {
    ClientDataSet* t = &serverInfo();
    if (m_watchedRows == t) return;
    disconnect(m_rowsChanged);
    disconnect(m_rowChanged);
    m_watchedRows = t;
    const auto rowsMoved = [this] {
        // Rows added, removed or hidden, or other definitions: every keep-alive is
        // built again from its row.
        for (SessionSlot& s : m_slots) s.keepAlive.ready = false;
        m_rowFields = RowFields();
    };
    rowsMoved();
    m_rowsChanged = connect(t, &ClientDataSet::rowsChanged, this, rowsMoved);
    m_rowChanged = connect(t, &ClientDataSet::recordChanged, this, [this] { serverRowChanged(); });
}

void TForm_Oics::serverRowChanged() {
    // The row just stored is the table's current row. Its keep-alive is built again
    // only when a value it carries changed (the keep-alive replies change the row's load
    // at every tick, which it does not carry).
    ClientDataSet* t = m_watchedRows;
    if (!t) return;
    if (m_rowFields.ip < 0) {
        m_rowFields.ip = t->fieldIndex(QStringLiteral("srvr_ip"));
        m_rowFields.id = t->fieldIndex(QStringLiteral("srvr_id"));
        m_rowFields.session = t->fieldIndex(QStringLiteral("srvr_sess"));
        m_rowFields.user = t->fieldIndex(QStringLiteral("srvr_user"));
    }
    const RowFields& f = m_rowFields;
    if (f.ip < 0 || f.id < 0 || f.session < 0 || f.user < 0) return;
    const QString ip = t->field(f.ip).asString();
    const auto changes = [&](SessionSlot& s) {
        SessionSlot::KeepAlive& k = s.keepAlive;
        if (k.ready && (k.session != t->field(f.session).asBytes() || k.user != t->field(f.user).asString()))
            k.ready = false;
    };
    // The slot of a server is its row's srvr_id; any other slot serving the address too.
    const int id = t->field(f.id).asInteger();
    if (id >= 1 && id <= kMaxSlots && m_slots[static_cast<size_t>(id)].sv == ip) {
        changes(m_slots[static_cast<size_t>(id)]);
        return;
    }
    for (SessionSlot& s : m_slots)
        if (s.sv == ip) changes(s);
}

}  // namespace vsc::session
