/*
 * Sends a report request through the session window and waits for its answer by polling each
 * second. request builds the filter, sends it, marks ReportGetStatus as pending (-1) and starts
 * the timer. poll, run by the timer, keeps waiting while the status is below 0, then stops and
 * emits the status through answered.
 */
#include "admin/reports/reportwait.h"

#include "foundation/calendar/datetexts.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin {

ReportWait::ReportWait(session::TForm_Oics& oics, QObject* parent) : QObject(parent), m_oics(&oics) {
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ReportWait::poll);
}

bool ReportWait::request(const QString& ip, int report, const ReportFilterSettings& settings, int tz,
                         QString* error) {
    // These refusals return before waitingChanged(true), so no progress is shown for them.
    if (report < 0 || report >= ReportKinds().size() || !m_oics) return false;
    emit waitingChanged(true);
    QString filter;
    try {
        filter = BuildReportFilter(settings, tz);
    } catch (const DateConvertError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        emit waitingChanged(false);
        return false;
    }
    if (!m_oics->SendGetReportMsg(ip, ReportKinds().at(report).action, filter)) {
        emit waitingChanged(false);
        return false;
    }
    m_report = report;
    // Set only after a successful send. poll treats any value below 0 as not yet answered.
    m_oics->ReportGetStatus = -1;
    m_timer.start();
    return true;
}

void ReportWait::poll() {
    // The session window may be gone (the QPointer is then null). The wait ends without emitting
    // either signal.
    if (!m_oics) {
        m_timer.stop();
        return;
    }
    if (m_oics->ReportGetStatus < 0) return;
    m_timer.stop();
    emit waitingChanged(false);
    emit answered(m_oics->ReportGetStatus);
}

QString ReportViewerTitle(int report, int rows) {
    // A report outside the table gives an empty caption, for example " :: 12ردیف".
    const QString caption = report >= 0 && report < ReportKinds().size() ? ReportKinds().at(report).caption : QString();
    return caption + QStringLiteral(" :: ") + QString::number(rows) + QStringLiteral("ردیف");
}

}  // namespace vsc::admin
