#pragma once
// The report window's request and its wait, without a window.
//
// request() sends the report request; when it went out, ReportGetStatus of the
// session becomes -1 and a 1 s poll starts. The poll waits while ReportGetStatus is
// below 0 (no time-out: until the answer comes or the wait is ended); then it stops and
// says what came: no rows (the session has shown its toast) or a report of n rows in
// "report.csv" of the report folder. stop() ends the wait (closing the window).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "admin/reports/reportfilter.h"

namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin {

class ReportWait : public QObject {
    Q_OBJECT
public:
    explicit ReportWait(session::TForm_Oics& oics, QObject* parent = nullptr);

    // BtnPrintClick: report is the radio group's item (-1: none, nothing happens).
    // Answers true when the request was sent and the wait began. A date that does not
    // convert sends nothing (its reason in *error).
    bool request(const QString& ip, int report, const ReportFilterSettings& settings, int tz,
                 QString* error = nullptr);
    bool waiting() const { return m_timer.isActive(); }
    void stop() { m_timer.stop(); }

    // One poll (TimerReportTimer); also run by the timer every 1000 ms.
    void poll();

    QTimer& timer() { return m_timer; }
    int report() const { return m_report; }

signals:
    // The wait began (show the progress) or ended without a report (hide it).
    void waitingChanged(bool waiting);
    // The answer came: rows 0 (nothing in the range) or the row count of "report.csv".
    void answered(int rows);

private:
    QPointer<session::TForm_Oics> m_oics;  // the main window's, which may go first
    QTimer m_timer;
    int m_report = -1;
};

// The viewer's title: the report's caption + " :: " + rows + "ردیف".
QString ReportViewerTitle(int report, int rows);

}  // namespace vsc::admin
