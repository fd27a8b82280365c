/*
 * Works on the table's current row. A single connect posts any pending edit and reads the address,
 * port, user and password. It then hands them to the host, first asking whether to end an existing
 * session when no run is active. A connect-all run starts at the first row, handles one row at
 * once and then one per timer expiry, calling the single connect for each active row with an
 * address. ServerList sets the timer's onTimeout callback in its constructor and clears it in its
 * destructor.
 */
#include "console/serverlist/serverlist.h"

#include "foundation/data/clientdataset.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/textcodec.h"

namespace vsc::console {

namespace {
const QString kAdrs = QStringLiteral("sv_adrs");
const QString kPort = QStringLiteral("sv_port");
const QString kUser = QStringLiteral("sv_user");
const QString kPass = QStringLiteral("sv_pass");
const QString kActv = QStringLiteral("sv_actv");
}  // namespace

QtConnectTimer::QtConnectTimer() {
    // The callback is checked because it stays empty until a ServerList sets it, and is emptied
    // again by that list's destructor.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (onTimeout) onTimeout();
    });
}

void QtConnectTimer::start(int intervalMs) {
    m_timer.setInterval(intervalMs);
    m_timer.start();
}

ServerList::ServerList(ClientDataSet& table, ServerListHost& host, std::unique_ptr<ConnectTimer> timer)
    : m_table(table), m_host(host), m_timer(timer ? std::move(timer) : std::make_unique<QtConnectTimer>()) {
    m_timer->onTimeout = [this] { TimerConnectTimer(); };
}

ServerList::~ServerList() {
    // Cleared before stopping, so a timeout already queued finds no callback and cannot call into
    // this destroyed list.
    m_timer->onTimeout = nullptr;
    m_timer->stop();
}

void ServerList::BtnLoginClick() {
    ClientDataSet& t = m_table;
    if (t.isEmpty() || t.fieldByName(kAdrs).isNull()) return;
    try {
        t.post();  // a pending edit of the row
    } catch (const DataSetError&) {
        return;  // the row cannot be stored as it stands (the editor says why)
    }
    const QString ip = t.fieldByName(kAdrs).asString();
    const QString port = t.fieldByName(kPort).asString();
    const QString user = t.fieldByName(kUser).asString();
    const QString pass = t.fieldByName(kPass).asString();
    if (user.isEmpty() || pass.isEmpty()) return;

    // During a run the connected check and its question are skipped and the dialog stays open;
    // only a single connect asks and then closes the dialog with OK.
    const bool running = m_timer->isActive();
    if (!running && m_host.CheckServerIsConnected(ip)) {
        if (messages().dbPrsDlg(12175, ip) != kAnswerYes) return;
        m_host.SendTerminateSessionMsg(ip);
    }
    m_host.AddServerUserPass2List(ip, port, user, pass, QString(), QString(), true);
    if (!m_timer->isActive()) m_host.CloseListDialog(true);
}

void ServerList::BtnLoginAllClick() {
    if (m_timer->isActive()) return;  // one run at a time
    AutoCon = true;
    m_table.first();
    m_timer->start(kConnectIntervalMs);
    // The first row is handled at once; with three rows they connect at 0, 3 and 6 s, and the
    // expiry at 9 s finds eof and ends the run.
    TimerConnectTimer();
}

void ServerList::TimerConnectTimer() {
    ClientDataSet& t = m_table;
    // A row with an empty address, no active flag, or no user or password still moves the cursor
    // on, so each tick advances one row.
    if (!t.eof() && !t.isEmpty()) {
        // Exactly one row per tick, skipped rows included.
        try {
            if (!t.fieldByName(kAdrs).asString().isEmpty() && t.fieldByName(kActv).asBoolean()) BtnLoginClick();
            t.next();
        } catch (const DataSetError&) {
            // A row open in the editor that cannot be stored as it stands: the run
            // waits on it until the editor settles it.
        }
        return;
    }
    m_timer->stop();
    AutoCon = false;
    if (m_host.ListDialogShown()) m_host.CloseListDialog(false);
    m_host.ConnectAllEnded(chkVideoLoad);
}

bool ServerList::CheckAddress(const QString& text) {
    if (!IsInvalidIPv4(text)) return true;
    messages().dbPrsDlg(12108);
    return false;
}

void ServerList::AddRow() { m_table.append(); }

bool ServerList::DeleteRow() {
    if (messages().dbPrsDlg(12214) != kAnswerYes) return false;
    if (m_table.state() == ClientDataSet::State::Insert) {
        m_table.cancel();
    } else {
        if (m_table.state() == ClientDataSet::State::Edit) m_table.cancel();
        if (!m_table.isEmpty()) m_table.deleteRecord();
    }
    return true;
}

bool ServerList::RowPortIsValid() const {
    const FieldReader port = m_table.fieldByName(QStringLiteral("sv_port"));
    return !port.isNull() && port.asInteger() >= kMinPort && port.asInteger() <= kMaxPort;
}

QString ServerList::PortRuleText() {
    return QStringLiteral("درگاه باید عددی از %1 تا %2 باشد").arg(kMinPort).arg(kMaxPort);
}

bool ServerList::CloseEditor(const QString& addressText) {
    if (m_table.state() == ClientDataSet::State::Browse) return true;
    if (addressText.isEmpty()) {
        m_table.cancel();
        return true;
    }
    if (!RowPortIsValid()) {
        messages().PrsDlg(PortRuleText(), 1, 1);
        return false;
    }
    m_table.post();  // an address already listed is listed again
    return true;
}

}  // namespace vsc::console
