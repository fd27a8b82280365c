/*
 * Builds the log viewer on SecondaryWindow: a title, a grid over a MessageLogModel of its own, a
 * label over the grid's viewport, and print and empty buttons along the bottom. The header's sort
 * requests go to the model's setOrder rather than to the grid. When the model refuses a sort, the
 * indicator is put back to the model's current order. After each change of rows (construction,
 * sort, emptying), showWhyEmpty refreshes the overlay and the cursor goes to the first row's first
 * field column. The window's event filter takes Home and End from the grid.
 */
#include "foundation/ui/tform_logs.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>

#include "foundation/core/sharedstate.h"
#include "foundation/db/messagelog.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/report/listreport.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/listprint.h"
#include "foundation/ui/panels.h"

namespace vsc::ui {

namespace {
constexpr int kMsgEmptyLog = 12133;
// Used both as the print job's template and by the right press on the print button.
const QString kTemplate = QStringLiteral("c_mlog.xls");
}  // namespace

TForm_Logs::TForm_Logs(const QSqlDatabase& db, QWidget* parent)
    : SecondaryWindow(QSize(kWidth, kHeight), parent), m_db(db), m_model(new MessageLogModel(db, this)) {
    setObjectName(QStringLiteral("Form_Logs"));
    setModal(true);
    ToolPanel* p = panel();
    // Set on the panel so the controls created on it inherit right to left.
    p->setLayoutDirection(Qt::RightToLeft);

    LabelTitle = new Label(QStringLiteral("فهرست پیغامهای دریافتی کاربران"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    setTag(LabelTitle, 100);
    // The title spans x 30 to 993, clear of the close button at 997.
    LabelTitle->setGeometry(30, 6, kWidth - 60, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    DBGridLogs = new DBAdvGrid(p);
    DBGridLogs->setObjectName(QStringLiteral("DBGridLogs"));
    // Grid at y 34, just under the title, 1012 by 388, ending at 421 above the buttons at 426.
    DBGridLogs->setGeometry(6, 34, kWidth - 12, kHeight - 34 - 48);
    DBGridLogs->setLayoutDirection(Qt::RightToLeft);
    DBGridLogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLogs->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the grid for the next control instead of stepping through cells.
    DBGridLogs->setTabKeyNavigation(false);
    DBGridLogs->verticalHeader()->hide();
    DBGridLogs->setDefaultRowHeight(24);
    QHeaderView* header = DBGridLogs->horizontalHeader();
    header->setMinimumSectionSize(10);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // The fixed marker column, then the fields with their Persian headers.
    DBGridLogs->addColumn(QString(), QString(), 20);
    // One width per field in fieldNames order; with the marker they total 978, and the last
    // section stretches over the rest of the 1012.
    const int widths[] = {130, 170, 90, 80, 68, 420};
    int i = 0;
    for (const QString& f : MessageLog::fieldNames()) {
        GridColumn* c = DBGridLogs->addColumn(f, MessageLog::header(f), widths[i++]);
        // Left in a right-to-left grid is its start, the right edge.
        c->setAlignment(f == QLatin1String("log_text") ? Qt::AlignLeft : Qt::AlignCenter);
        if (f == QLatin1String("log_time")) c->setContentSample(QStringLiteral("0000/00/00-00:00:00"));
        if (f == QLatin1String("log_text")) c->setWrapsText(true);
    }
    header->setStretchLastSection(true);
    // Over the rows when the log cannot be read: why the grid is empty.
    LabelWhyEmpty = new Label(DBGridLogs->viewport());
    LabelWhyEmpty->setObjectName(QStringLiteral("LabelWhyEmpty"));
    LabelWhyEmpty->setTextFormat(Qt::PlainText);
    LabelWhyEmpty->setWordWrap(true);
    LabelWhyEmpty->setAlignment(Qt::AlignCenter);
    LabelWhyEmpty->setLayoutDirection(Qt::RightToLeft);
    LabelWhyEmpty->hide();
    MessageLog::ensureIndexes(db);
    m_model->refresh();
    DBGridLogs->setSourceModel(m_model);
    {
        // Blocked so the starting indicator (log_time, descending) is not taken as a sort request.
        const QSignalBlocker quiet(header);
        // indexOf answers -1 for a missing field, which puts the indicator on the marker column.
        header->setSortIndicator(1 + int(MessageLog::fieldNames().indexOf(QStringLiteral("log_time"))),
                                 Qt::DescendingOrder);
    }
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { DBGridLogsCanSort(column, order); });
    DBGridLogs->installEventFilter(this);

    const auto button = [p](const QString& name, const QString& glyph, const QString& hint, int left) {
        // Each button is 40 by 40 at y 426; the print button is at x 10 and the empty button at
        // 56.
        return makeGlyphButton(p, name, glyph, hint, QRect(left, kHeight - 44, 40, 40));
    };
    AdvGlowButton5 = button(QStringLiteral("AdvGlowButton5"), QStringLiteral("⎙"), QStringLiteral("چاپ"), 10);
    BtnEmptyLogs = button(QStringLiteral("BtnEmptyLogs"), QStringLiteral("✕"), QStringLiteral("حذف همه سوابق"), 56);
    // The click handler checks the profile again, whatever the visibility.
    BtnEmptyLogs->setVisible(mainState().lgnUSER == QLatin1String("root"));
    connect(AdvGlowButton5, &QAbstractButton::clicked, this, [this] { AdvGlowButton5Click(); });
    connect(BtnEmptyLogs, &QAbstractButton::clicked, this, [this] { BtnEmptyLogsClick(); });
    OpenTemplateOnRightPress(AdvGlowButton5, kTemplate);

    // Column 1 is the first field column, past the marker.
    if (m_model->rowCount() > 0) DBGridLogs->setCurrentIndex(DBGridLogs->model()->index(0, 1));
    DBGridLogs->setFocus();
    showWhyEmpty();
}

TForm_Logs::~TForm_Logs() = default;

void TForm_Logs::showWhyEmpty() {
    // A log with rows clears the text, so any failure text is shown only over an empty grid.
    const QString why = m_model->rowCount() == 0 ? m_model->failureText() : QString();
    LabelWhyEmpty->setText(why);
    // Inset 24 px at the sides and 12 px at the top and bottom of the viewport.
    LabelWhyEmpty->setGeometry(DBGridLogs->viewport()->rect().adjusted(24, 12, -24, -12));
    LabelWhyEmpty->setVisible(!why.isEmpty());
}

bool TForm_Logs::DBGridLogsCanSort(int column, Qt::SortOrder order) {
    // The marker column has no field: nothing to sort by.
    const QString field = column > 0 ? MessageLog::fieldNames().value(column - 1) : QString();
    const bool sorted = !field.isEmpty() && m_model->setOrder(field, order == Qt::DescendingOrder);
    showWhyEmpty();
    if (!sorted) {
        // Blocked so restoring the indicator does not call this method again.
        const QSignalBlocker quiet(DBGridLogs->horizontalHeader());
        DBGridLogs->horizontalHeader()->setSortIndicator(
            1 + int(MessageLog::fieldNames().indexOf(m_model->orderField())),
            m_model->descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
        return false;
    }
    if (m_model->rowCount() > 0) DBGridLogs->setCurrentIndex(DBGridLogs->model()->index(0, 1));
    return true;
}

QString TForm_Logs::AdvGlowButton5Click() {
    ListPrintJob job;
    job.templateName = kTemplate;
    job.label = mainState().CurDate;
    // The rows of the viewer's statement, in its order.
    ReportTable table;
    // Without Excel the rows are not queried, and PrintList receives an empty table.
    if (mainState().ExcelInstalled) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // The model's current statement is run afresh and read once, forward only; a failed exec
        // leaves the table empty.
        if (q.exec(m_model->statement())) table = ReportTable::fromQuery(q);
    }
    const QString written = PrintList(this, job, table);
    if (m_model->rowCount() > 0) DBGridLogs->setCurrentIndex(DBGridLogs->model()->index(0, 1));
    return written;
}

void TForm_Logs::BtnEmptyLogsClick() {
    // Only the built-in profile empties the log, whatever shows the button.
    if (mainState().lgnUSER != QLatin1String("root")) return;
    if (messages().dbPrsDlg(kMsgEmptyLog) != kAnswerYes) return;
    QString error;
    if (!MessageLog::EmptyLog(m_db, &error)) {
        // On failure the window stays open and the model is not refreshed.
        messages().PrsDlg(error, 1, 3);
        return;
    }
    m_model->refresh();
    showWhyEmpty();
    close();
}

void TForm_Logs::DBGridLogsKeyDown(int key) {
    const int rows = m_model->rowCount();
    // With no rows, Home and End are still consumed by the filter but do nothing.
    if (rows == 0) return;
    // Keeps the cursor off the marker; an invalid current index (column -1) also gives column 1.
    const int column = qMax(1, DBGridLogs->currentIndex().column());
    if (key == Qt::Key_Home) DBGridLogs->setCurrentIndex(DBGridLogs->model()->index(0, column));
    else if (key == Qt::Key_End) DBGridLogs->setCurrentIndex(DBGridLogs->model()->index(rows - 1, column));
}

void TForm_Logs::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    DBGridLogs->setFocus();
    showWhyEmpty();  // the grid has its shown size now
}

bool TForm_Logs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridLogs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys would otherwise go to the grid's own handling; here they move to the first or
        // last row in the current column, and every other key passes on.
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            DBGridLogsKeyDown(key);
            return true;
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

}  // namespace vsc::ui
