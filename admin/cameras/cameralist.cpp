/*
 * Keeps the shared camera table filtered to one server's rows, and also to an exact shortName
 * while a search text is set. It puts that filter back whenever other code clears it. The
 * constructor connects the table's rowsChanged signal to tableChanged. applyFilter sets m_applying
 * around setFilter so that its own change does not reschedule anything. tableChanged defers the
 * re-apply to a zero-delay timer, and m_pending keeps it to one timer at a time.
 */
#include "admin/cameras/cameralist.h"

#include <QPointer>
#include <QTimer>

#include "foundation/data/clientdataset.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin {

CameraList::CameraList(ClientDataSet& cams, const QString& ip, QObject* parent)
    : QObject(parent), m_cams(cams), m_ip(ip) {
    connect(&m_cams, &ClientDataSet::rowsChanged, this, &CameraList::tableChanged);
}

CameraList::~CameraList() {
    // m_active is cleared first so the rowsChanged raised by clearFilter does not schedule the
    // filter again.
    m_active = false;
    m_cams.clearFilter();
}

void CameraList::setSearchText(const QString& text) {
    m_search = text;
    applyFilter();
}

void CameraList::applyFilter() {
    m_applying = true;
    // The values are copied into the predicates, so a later change of m_search affects the table
    // only through another applyFilter.
    const QString ip = m_ip;
    const QString name = m_search;
    // An empty search shows every camera of the server; otherwise the name must match exactly, not
    // as a prefix or substring.
    if (name.isEmpty()) {
        m_cams.setFilter([ip](const RecordView& r) {
            return r.fieldByName(QStringLiteral("srvr_ip")).asString() == ip;
        });
    } else {
        m_cams.setFilter([ip, name](const RecordView& r) {
            return r.fieldByName(QStringLiteral("srvr_ip")).asString() == ip &&
                   r.fieldByName(QStringLiteral("shortName")).asString() == name;
        });
    }
    m_applying = false;
}

bool CameraList::isRestricted() const {
    // An unfiltered table never counts as restricted. A filtered one counts only when every
    // visible row matches the server and the search. A filtered table with no visible rows counts
    // as restricted.
    if (!m_cams.isFiltered()) return false;
    bool own = true;
    m_cams.forEachRecord([&](const RecordView& r) {
        if (r.fieldByName(QStringLiteral("srvr_ip")).asString() != m_ip) own = false;
        if (!m_search.isEmpty() && r.fieldByName(QStringLiteral("shortName")).asString() != m_search) own = false;
    });
    return own;
}

bool CameraList::locate(const QString& text) {
    // An empty text answers false without moving the current row.
    if (text.isEmpty()) return false;
    return m_cams.findKey({m_ip, text});
}

bool CameraList::refresh(session::TForm_Oics& oics) { return oics.SendListOfCamsMsg(m_ip); }

void CameraList::tableChanged() {
    if (m_applying || m_pending || !m_active || m_cams.isFiltered()) return;
    // Someone cleared the filter (a new camera list, the side panel): put ours back
    // once that code has finished with the table.
    m_pending = true;
    QPointer<CameraList> self(this);
    // The guard covers a list destroyed before the queued call runs.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_pending = false;
        // This re-checks because another filter may have been set before the queued call ran.
        if (self->m_active && !self->m_cams.isFiltered()) self->applyFilter();
    });
}

}  // namespace vsc::admin
