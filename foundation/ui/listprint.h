#pragma once
// Printing a list from a window: the windows' side of the list reports
// (foundation/report/listreport.h).
//
//   ui::ListPrintJob job;
//   job.templateName = "r_usrs.xls";   // in the report folder
//   job.label = sIP;                   // the first dictionary entry, brcTITLE
//   ui::PrintList(this, job, ReportTable::fromDataSet(dmvsc().CDSUsersInfo));
//   ui::OpenTemplateOnRightPress(BtnPrint, "r_usrs.xls");
//
// PrintList: without a spreadsheet handler (mainState().ExcelInstalled false) dialog
// 12161 and nothing else. Otherwise it writes the workbook into the program's
// temporary folder with the busy cursor (and a progress dialog for a long list),
// the row height RptRowH and the sheet "List", then opens it with the desktop's
// handler (platform().openWithDesktopHandler). Texts too long for a cell are cut and
// the operator is told once, before the workbook opens, how many were. A bad template
// or a workbook that could not be written (a full disk, a file-size limit): a message
// naming the file, nothing written and nothing opened. Answers the workbook's path,
// or empty when nothing was written.

#include <QMap>
#include <QString>

class QAbstractButton;
class QWidget;

namespace vsc {
struct ReportTable;
}

namespace vsc::ui {

struct ListPrintJob {
    QString templateName;  // file name in the report folder, e.g. "r_usrs.xls"
    QString label;         // brcTITLE
    QString sheet = QStringLiteral("List");
    QString title;                      // empty in every window of the program
    QMap<QString, QString> dictionary;  // further entries (rptTITLE, dscTITLE, ...)
};

// Lists longer than this show a progress dialog while they are written.
inline constexpr int kListPrintProgressRows = 200;

QString PrintList(QWidget* parent, const ListPrintJob& job, const ReportTable& table);

// Opens a template of the report folder with the desktop's handler for its type;
// false when the file is missing or no handler started.
bool OpenReportTemplate(const QString& templateName);

// A right mouse button press on the button opens the template instead of printing.
void OpenTemplateOnRightPress(QAbstractButton* button, const QString& templateName);

}  // namespace vsc::ui
