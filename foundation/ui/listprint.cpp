/*
 * Connects list windows to the spreadsheet list report. PrintList fills a ListReportJob from the
 * window's job and from shared state (spreadsheet flag, report folder, current date, row height).
 * It then writes the workbook under a busy cursor and opens the result. OpenReportTemplate and a
 * right-press event filter let the operator open the template itself instead. Every failure is
 * reported through messages().
 */
#include "foundation/ui/listprint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/report/listreport.h"
#include "foundation/report/workbookwriter.h"

namespace vsc::ui {

namespace {

constexpr int kMsgNoSpreadsheet = 12161;

// Restores the cursor on every way out.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

class RightPressFilter : public QObject {
public:
    // The filter is parented to the button, so Qt deletes it together with the button.
    RightPressFilter(QAbstractButton* button, const QString& templateName)
        : QObject(button), m_template(templateName) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            OpenReportTemplate(m_template);
            // Returning true swallows the press, so the button never sees it and no click or print
            // follows.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_template;
};

}  // namespace

QString PrintList(QWidget* parent, const ListPrintJob& job, const ReportTable& table) {
    if (!mainState().ExcelInstalled) {
        messages().dbPrsDlg(kMsgNoSpreadsheet);
        return QString();
    }
    const ProgramFolder& folder = mainState().folder;
    ListReportJob r;
    r.templateFile = folder.reportDir() + job.templateName;
    r.sheet = job.sheet;
    r.title = job.title;
    r.dictionary = job.dictionary;
    // brcTITLE always takes the job's label, replacing any entry the job's dictionary gave it,
    // while dteTITLE only falls back to the current date.
    r.dictionary.insert(QStringLiteral("brcTITLE"), job.label);
    if (!r.dictionary.contains(QStringLiteral("dteTITLE"))) r.dictionary.insert(QStringLiteral("dteTITLE"), mainState().CurDate);
    r.rowHeight = mainState().RptRowH;
    r.outputFile = ListReport::outputFileFor(folder, job.templateName);

    QString error;
    int cut = 0;
    bool ok = false;
    {
        BusyCursor busy;
        // The dialog and the busy cursor live only inside this block, so both are gone before any
        // error or notice message box appears.
        std::unique_ptr<QProgressDialog> progress;
        if (table.rows.size() > kListPrintProgressRows) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("در حال ساخت گزارش . . ."), QString(), 0,
                                                         static_cast<int>(table.rows.size()), parent);
            progress->setWindowModality(Qt::WindowModal);
            progress->setLayoutDirection(Qt::RightToLeft);
            progress->setMinimumDuration(0);
            progress->setValue(0);
            QProgressDialog* p = progress.get();
            r.progress = [p](int done, int) {
                p->setValue(done);
                // Only repaints and timers run here; user input is held back so the operator
                // cannot act on the window while the workbook is half written.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
        }
        ok = ListReport::write(r, table, &error, &cut);
    }
    if (!ok) {
        messages().PrsDlg(error, 1, 1);
        return QString();
    }
    // cut counts the texts that were truncated to fit their cells; zero shows no notice.
    if (cut > 0) messages().PrsDlg(CutCellsNotice(cut), 1, 3);
    platform().openWithDesktopHandler(r.outputFile);
    return r.outputFile;
}

bool OpenReportTemplate(const QString& templateName) {
    // The template name is appended to reportDir() as it is, with no separator added here.
    const QString file = mainState().folder.reportDir() + templateName;
    if (!QFileInfo::exists(file)) {
        messages().PrsDlg(QStringLiteral("قالب گزارش «%1» پیدا نشد").arg(templateName), 1, 1);
        return false;
    }
    return platform().openWithDesktopHandler(file);
}

void OpenTemplateOnRightPress(QAbstractButton* button, const QString& templateName) {
    button->installEventFilter(new RightPressFilter(button, templateName));
}

}  // namespace vsc::ui
