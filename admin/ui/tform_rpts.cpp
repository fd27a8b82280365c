/*
 * Builds the modal report request window: a group of report kinds from ReportKinds, date, time and
 * text filters, sort buttons and a progress ring. Choosing a report enables only the filter boxes
 * that its ReportFilters mask names. Show gathers the filters into ReportFilterSettings and hands
 * them to a ReportWait bound to the session form, and that wait's waitingChanged signal shows or
 * hides the ring. When the wait answers with a positive row count, the written report.csv opens in
 * a TForm_Vcsv viewer, run modally unless runViewer is set. skin widens the layout to fit the
 * font, and closing stops the wait.
 */
#include "admin/ui/tform_rpts.h"

#include <QButtonGroup>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>

#include "admin/reports/reportwait.h"
#include "admin/ui/modalrun.h"
#include "admin/ui/tform_vcsv.h"
#include "console/ui/busystate.h"
#include "console/ui/tform_main.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/core/sharedstate.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/component.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin::ui {

// When set, this hook runs the viewer instead of RunModal; it is empty unless assigned.
std::function<void(TForm_Vcsv&)> TForm_Rpts::runViewer;

namespace {

// Returns null when no main window exists; the constructor then makes a session of its own.
session::TForm_Oics* sessionForm() {
    console::TForm_Main* main = console::TForm_Main::instance();
    return main ? main->Form_Oics : nullptr;
}

}  // namespace

TForm_Rpts::TForm_Rpts(const QString& ip, QWidget* parent) : SecondaryWindow(kClient, parent), sIP(ip) {
    setObjectName(QStringLiteral("Form_Rpts"));
    setModal(true);
    session::TForm_Oics* oics = sessionForm();
    // Without the main window's session (a window shown on its own) a session of its
    // own that is connected nowhere: every request answers false.
    if (!oics) oics = new session::TForm_Oics(this);
    // The fallback session is parented to this window, so it is deleted together with the window.
    m_wait = new ReportWait(*oics, this);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(QStringLiteral("دریافت گزارشات از سرور"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    rdoReport = new vsc::ui::RadioGroup(p);
    rdoReport->setObjectName(QStringLiteral("rdoReport"));
    rdoReport->setTitle(QStringLiteral("نوع گزارش"));
    QStringList captions;
    // The group's item index is what ReportFilters and the request receive, so the captions are
    // listed in ReportKinds order.
    for (const ReportKind& k : ReportKinds()) captions << k.caption;
    rdoReport->setItems(captions);
    rdoReport->setColumns(1);
    rdoReport->setLayoutDirection(Qt::RightToLeft);
    rdoReport->setGeometry(kClient.width() - 240, 40, 230, 300);
    connect(rdoReport, &vsc::ui::ButtonGroupBox::itemClicked, this, [this] { rdoReportClick(); });

    // The filters, right to left beside the reports.
    const int labelW = 100;
    const int editX = 20;
    // With the window width W, the edits get W - 250 - 100 - 20 - 10 = W - 380 pixels. The 250 on
    // the right is for the report group, which is 230 wide at W - 240.
    const int editW = kClient.width() - 250 - labelW - editX - 10;
    int y = 40;
    // Every label is also kept in m_labels, so fitToFont can move and widen them all together.
    const auto label = [&](const QString& caption) {
        auto* l = new vsc::ui::Label(caption, p);
        l->setGeometry(editX + editW + 6, y, labelW, 32);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labels << l;
    };
    const auto edit = [&](const char* name, const QString& caption, const QString& placeholder = QString()) {
        auto* e = new vsc::ui::AdvEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(editX, y, editW, 32);
        e->setPlaceholderText(placeholder);
        label(caption);
        y += 38;
        return e;
    };
    // Builds a date row: a read-only date box 100 pixels in from the left with a calendar button,
    // and left of it a 94-wide time box that is handed back through time.
    const auto dateEdit = [&](const char* name, const QString& caption, QTimeEdit** time, const QTime& t) {
        auto* d = new vsc::ui::AdvEditBtn(p);
        d->setObjectName(QString::fromLatin1(name));
        d->setGeometry(editX + 100, y, editW - 100, 32);
        d->setPlaceholderText(QStringLiteral("1388/12/29"));
        d->setReadOnly(true);  // dates come from the calendar only
        connect(d, &vsc::ui::AdvEditBtn::clickBtn, this, [this, d] { pickDate(d); });
        *time = new QTimeEdit(t, p);
        (*time)->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        (*time)->setGeometry(editX, y, 94, 32);
        label(caption);
        y += 38;
        return d;
    };
    edtDate1 = dateEdit("edtDate1", QStringLiteral("از تاریخ"), &edtTime1, QTime(0, 0, 0));
    edtTime1->setObjectName(QStringLiteral("edtTime1"));
    edtDate2 = dateEdit("edtDate2", QStringLiteral("تا"), &edtTime2, QTime(23, 59, 59));
    edtTime2->setObjectName(QStringLiteral("edtTime2"));
    edtLimit = edit("edtLimit", QStringLiteral("تعداد اقلام"));
    // The limit defaults to 100 rows, and the validator allows 0 to 99999999.
    edtLimit->setText(QStringLiteral("100"));
    edtLimit->setValidator(new QIntValidator(0, 99999999, edtLimit));
    edtLimit->setToolTip(QStringLiteral("حداکثر تعداد ردیف در گزارش"));
    edtUser = edit("edtUser", QStringLiteral("کاربر"));
    edtIP = edit("edtIP", QStringLiteral("آدرس"), QStringLiteral("192.168.*"));
    edtHost = edit("edtHost", QStringLiteral("هاست"), QStringLiteral("client*"));
    edtMac = edit("edtMac", QStringLiteral("مک آدرس"), QStringLiteral("00:00: . . ."));
    // Dates, times, the limit, addresses and host names read left to right.
    for (QWidget* box : std::initializer_list<QWidget*>{edtDate1, edtTime1, edtDate2, edtTime2, edtLimit, edtIP,
                                                         edtHost, edtMac})
        vsc::ui::setLeftToRightEntry(box);
    // edtClient and edtActor are not in the list above, so they are not set to left-to-right
    // entry.
    edtClient = edit("edtClient", QStringLiteral("واسط کاربر"));
    edtClient->setToolTip(QStringLiteral("نام نرم افزار کلاینت جهت ارتباط"));
    edtActor = edit("edtActor", QStringLiteral("اقدام کننده"));
    edtActor->setToolTip(QStringLiteral("کاربر یا سیستم اعمال کننده تغییر"));
    edtChange = new vsc::ui::ComboBox(p);
    edtChange->setObjectName(QStringLiteral("edtChange"));
    edtChange->addItems(ChangeFilterCaptions());
    edtChange->setGeometry(editX, y, editW, 32);
    edtChange->setLayoutDirection(Qt::RightToLeft);
    label(QStringLiteral("تغییرات کاربری"));
    y += 44;

    BtnDesc = new vsc::ui::GlowButton(QStringLiteral("نزولی"), p);
    BtnDesc->setObjectName(QStringLiteral("BtnDesc"));
    BtnDesc->setToolTip(QStringLiteral("مرتب سازی معکوس"));
    BtnAsc = new vsc::ui::GlowButton(QStringLiteral("صعودی"), p);
    BtnAsc->setObjectName(QStringLiteral("BtnAsc"));
    BtnAsc->setToolTip(QStringLiteral("مرتب سازی مستقیم"));
    // The exclusive group keeps exactly one of the two buttons checked. Descending is the default,
    // and settings reads only the ascending button.
    for (vsc::ui::GlowButton* b : {BtnAsc, BtnDesc}) b->setCheckable(true);
    auto* order = new QButtonGroup(this);
    order->setExclusive(true);
    order->addButton(BtnAsc);
    order->addButton(BtnDesc);
    BtnDesc->setChecked(true);
    BtnDesc->setGeometry(kClient.width() - 125, 352, 110, 34);
    BtnAsc->setGeometry(kClient.width() - 240, 352, 110, 34);

    BtnPrint = new vsc::ui::GlowButton(QStringLiteral("نمایش"), p);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setToolTip(QStringLiteral("نمایش"));
    BtnPrint->setGeometry(kClient.width() - 240, 400, 225, 40);
    connect(BtnPrint, &QAbstractButton::clicked, this, [this] { BtnPrintClick(); });

    Progress = new console::CircularProgress(p);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(kClient.width() - 160, 450, 64, 64);
    Progress->hide();

    // The ring is shown and hidden by the wait's own signal, not by this window.
    connect(m_wait, &ReportWait::waitingChanged, Progress, &QWidget::setVisible);
    connect(m_wait, &ReportWait::answered, this, [this](int rows) { answered(rows); });

    // Every optional filter is disabled until a report is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{edtUser, edtIP, edtHost, edtMac, edtClient, edtActor, edtChange})
        w->setEnabled(false);
}

TForm_Rpts::~TForm_Rpts() = default;

void TForm_Rpts::skin() {
    // Fitting runs after the base skin, so it measures text in whatever font the base has set.
    SecondaryWindow::skin();
    fitToFont();
}

void TForm_Rpts::fitToFont() {
    const QList<QWidget*> edits = {edtLimit, edtUser, edtIP, edtHost, edtMac, edtClient, edtActor, edtChange};
    const QList<QWidget*> right = {BtnDesc, BtnAsc, BtnPrint, Progress};
    // Each widget's geometry is recorded only on the first call. Every later call therefore grows
    // from the designed layout rather than from the last grown one, and repeated calls do not add
    // up.
    if (m_designed.isEmpty())
        for (QWidget* w : edits + right + m_labels +
                              QList<QWidget*>{this, LabelTitle, rdoReport, edtDate1, edtDate2, edtTime1, edtTime2})
            m_designed.insert(w, w->geometry());
    const auto designed = [this](QWidget* w) { return m_designed.value(w); };
    const auto place = [](QWidget* w, int x, int width) { w->setGeometry(x, w->y(), width, w->height()); };
    // What the font needs beyond the design.
    const int rdoGrow = qMax(0, rdoReport->minimumSizeHint().width() - designed(rdoReport).width());
    int labelNeed = 0;
    for (QWidget* w : m_labels) {
        auto* l = static_cast<QLabel*>(w);
        labelNeed = qMax(labelNeed, l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 4);
    }
    // Every label was designed labelW wide, so the first label's designed width stands for all of
    // them.
    const int labelGrow = qMax(0, labelNeed - designed(m_labels.first()).width());
    // A time and the box's arrows (what the box keeps besides its text).
    const QLineEdit* timeText = edtTime1->findChild<QLineEdit*>();
    // When the time box has an inner line edit, the rest of the box's width is added to the text
    // width; otherwise 24 is assumed.
    const int timeNeed = edtTime1->fontMetrics().horizontalAdvance(edtTime1->text()) + 8 +
                         (timeText ? edtTime1->width() - timeText->width() : 24);
    const int timeGrow = qMax(0, timeNeed - designed(edtTime1).width());
    // A date and the calendar button beside it.
    const int dateNeed = edtDate1->fontMetrics().horizontalAdvance(edtDate1->placeholderText()) +
                         edtDate1->height() + 12;
    const int dateGrow = qMax(0, dateNeed - designed(edtDate1).width());
    const int boxGrow = timeGrow + dateGrow;
    // The window widens by the sum of the grows. For example, rdoGrow 10, labelGrow 30 and boxGrow
    // 20 give extra 60.
    const int extra = rdoGrow + labelGrow + boxGrow;
    resize(designed(this).width() + extra, height());
    place(LabelTitle, designed(LabelTitle).x(), designed(LabelTitle).width() + extra);
    // The group moves right by extra - rdoGrow and widens by rdoGrow, so its right edge moves by
    // the full extra. With extra 60 and rdoGrow 10, it moves 50 right and is 10 wider.
    place(rdoReport, designed(rdoReport).x() + extra - rdoGrow, designed(rdoReport).width() + rdoGrow);
    // The sort buttons, the Show button and the ring move right by the full extra and keep their
    // width.
    for (QWidget* w : right) place(w, designed(w).x() + extra, designed(w).width());
    // Labels move right by boxGrow as the boxes to their left widen, and they widen by labelGrow.
    // Text boxes keep their x and widen by boxGrow. Times widen by timeGrow, and dates start after
    // the wider time and widen by dateGrow, so a date row ends exactly where a text box ends.
    for (QWidget* w : m_labels) place(w, designed(w).x() + boxGrow, designed(w).width() + labelGrow);
    for (QWidget* w : edits) place(w, designed(w).x(), designed(w).width() + boxGrow);
    for (QWidget* w : {edtTime1, edtTime2}) place(w, designed(w).x(), designed(w).width() + timeGrow);
    for (QWidget* w : {edtDate1, edtDate2}) place(w, designed(w).x() + timeGrow, designed(w).width() + dateGrow);
}

void TForm_Rpts::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // The progress ring takes the ascending button's colours.
    const QPalette pal = BtnAsc->palette();
    Progress->setColors(pal.color(QPalette::Button), pal.color(QPalette::Highlight),
                        pal.color(QPalette::Highlight).lighter(150));
}

void TForm_Rpts::rdoReportClick() {
    // Each optional box is enabled only when the chosen report's mask has its bit. Disabled boxes
    // keep their text, and settings still reads every box while sending the same mask in enabled.
    const unsigned f = ReportFilters(rdoReport->itemIndex());
    edtUser->setEnabled(f & kFilterUser);
    edtIP->setEnabled(f & kFilterAddress);
    edtHost->setEnabled(f & kFilterHost);
    edtMac->setEnabled(f & kFilterMac);
    edtClient->setEnabled(f & kFilterClient);
    edtActor->setEnabled(f & kFilterActor);
    edtChange->setEnabled(f & kFilterChange);
}

ReportFilterSettings TForm_Rpts::settings() const {
    ReportFilterSettings s;
    s.limit = edtLimit->text();
    s.ascending = BtnAsc->isChecked();
    s.date1 = edtDate1->text();
    // Times are formatted as HH:mm:ss, dates go as the calendar wrote them, and change is the
    // combo box's index.
    s.time1 = edtTime1->time().toString(QStringLiteral("HH:mm:ss"));
    s.date2 = edtDate2->text();
    s.time2 = edtTime2->time().toString(QStringLiteral("HH:mm:ss"));
    s.user = edtUser->text();
    s.address = edtIP->text();
    s.host = edtHost->text();
    s.mac = edtMac->text();
    s.client = edtClient->text();
    s.actor = edtActor->text();
    s.change = edtChange->currentIndex();
    s.enabled = ReportFilters(rdoReport->itemIndex());
    return s;
}

void TForm_Rpts::BtnPrintClick() {
    QString error;
    // A message is shown only when the request fails and also gives an error text; a failure with
    // no text shows nothing. The message shown is always the fixed date-conversion text, whatever
    // the error says.
    if (!m_wait->request(sIP, rdoReport->itemIndex(), settings(), mainState().clzone, &error) && !error.isEmpty())
        messages().PrsDlg(QStringLiteral("تاریخ وارد شده قابل تبدیل نیست"), 1, 1);
}

void TForm_Rpts::answered(int rows) {
    // The viewer is a local object and is destroyed when this method returns, so it has to run
    // modally here.
    if (rows <= 0) return;  // the session has shown 12178, or that "report.csv" was not written
    TForm_Vcsv viewer(this);
    viewer.setTitle(ReportViewerTitle(m_wait->report(), rows));
    QString error;
    // If the file cannot be opened, its error is shown and no viewer runs.
    if (!viewer.OpenFile(mainState().folder.reportDir() + QStringLiteral("report.csv"), &error)) {
        messages().PrsDlg(error, 1, 1);
        return;
    }
    if (runViewer)
        runViewer(viewer);
    else
        RunModal(viewer);
}

void TForm_Rpts::pickDate(vsc::ui::AdvEditBtn* edit) {
    vsc::ui::TForm_Calendar calendar(this);
    // The calendar starts at mainState().CurDate, and the date box changes only when the calendar
    // answers kAnswerYes.
    calendar.SetCal(mainState().CurDate);
    if (calendar.exec() == kAnswerYes) edit->setText(calendar.CDay());
}

void TForm_Rpts::keyPressEvent(QKeyEvent* event) {
    // Return and Enter move the focus to the next control instead of going to the base window's
    // key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

void TForm_Rpts::done(int result) {
    m_wait->stop();  // closing ends the wait; a later answer is still written, not shown
    SecondaryWindow::done(result);
}

}  // namespace vsc::admin::ui
