/*
 * Draws and fills the server-information window. Two painted display widgets (a 270-degree
 * processor dial and a vertical memory bar) sit beside an information list, a drives grid and a
 * hidden problem line, all at fixed geometry. The constructor builds them and starts the refresh
 * timer. The first show parses inJSON once into the list, title and drives, then empties inJSON
 * and reads the gauges at once. Each timer tick after that re-reads only the gauge figures from
 * the server's row of CDSServerInfo, so the list and drives stay as first filled.
 */
#include "admin/ui/tform_sinf.h"

#include <QHeaderView>
#include <QPainter>

#include "foundation/data/tdmvsc.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/panels.h"

namespace vsc::admin::ui {

namespace {
// The window's first title text; it is also passed to admin::ParsServerInfo with the content.
const QString kTitle = QStringLiteral("مشخصات سرور");
}

CpuGauge::CpuGauge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GaugeCpu"));
    setToolTip(QStringLiteral("درصد استفاده از پردازشگر"));
    setFocusPolicy(Qt::NoFocus);
}

// Out-of-range input is clamped, e.g. 130 shows as 100 and -5 as 0; update() schedules the
// repaint.
void CpuGauge::setValue(int value) {
    m_value = qBound(0, value, 100);
    update();
}

void CpuGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dial is a square on the smaller side, less 10 px each way: a 220×220 gauge gives a 200
    // px square at (10, 10).
    const int side = qMin(width(), height()) - 20;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // The dial: 270 degrees from the lower left, clockwise.
    p.setPen(QPen(palette().color(QPalette::Mid), 14, Qt::SolidLine, Qt::FlatCap));
    // Qt angles are in sixteenths of a degree. The track starts at 225° and sweeps 270° clockwise
    // (negative span) to -45°, leaving the bottom quarter open.
    p.drawArc(r, 225 * 16, -270 * 16);
    // Colour bands: 85 and above red, 60 to 84 orange, below 60 green.
    const QColor fill = m_value >= 85 ? QColor(0xD0, 0x30, 0x30) : m_value >= 60 ? QColor(0xE0, 0x90, 0x20)
                                                                               : QColor(0x30, 0x90, 0x50);
    p.setPen(QPen(fill, 14, Qt::SolidLine, Qt::FlatCap));
    // The filled arc is proportional: 50 gives -int(270 * 16 * 0.5) = -2160, that is 135° of the
    // 270.
    p.drawArc(r, 225 * 16, -int(270 * 16 * m_value / 100.0));
    p.setPen(palette().color(QPalette::WindowText));
    QFont f = font();
    // The percentage is drawn bold at twice the widget's point size.
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QString::number(m_value) + QLatin1Char('%'));
    // The caption goes back to the widget's own size, in a 24 px strip 30 px above the square's
    // bottom, under the open part of the arc.
    f.setPointSizeF(font().pointSizeF());
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(r.left(), r.bottom() - 30, r.width(), 24), Qt::AlignCenter, QStringLiteral("CPU"));
}

MemoryBar::MemoryBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BarMemory"));
    setToolTip(QStringLiteral("مقدار استفاده از حافظه"));
    setFocusPolicy(Qt::NoFocus);
}

// No clamping here; paintEvent bounds the share when drawing.
void MemoryBar::setMaximum(int max) {
    m_max = max;
    update();
}

void MemoryBar::setPosition(int pos) {
    m_pos = pos;
    update();
}

// Six significant digits: 7168 gives "7168 Mb", but 1234567 gives "1.23457e+06 Mb".
QString MemoryBar::valueText() const { return QString::number(double(m_pos), 'g', 6) + QStringLiteral(" Mb"); }

void MemoryBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect frame = rect().adjusted(6, 6, -6, -6);
    p.fillRect(frame, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    // A maximum of zero or less draws an empty bar, and a position above the maximum fills it. For
    // example, 3584 of 7168 is 0.5 of a 404 px frame, so 202 px.
    const double share = m_max > 0 ? qBound(0.0, double(m_pos) / m_max, 1.0) : 0.0;
    const int h = int(frame.height() * share);
    // The bar grows from the frame's bottom upward, 1 px inside the border.
    p.fillRect(QRect(frame.left() + 1, frame.bottom() - h, frame.width() - 2, h), QColor(0x3A, 0x7C, 0xC0));
    p.setPen(palette().color(QPalette::WindowText));
    p.setLayoutDirection(Qt::LeftToRight);  // "7168 Mb": the figure, then its unit
    p.save();
    // Rotating -90° about the centre makes the text read bottom to top. The text rectangle swaps
    // width and height so the text centres along the bar's length.
    p.translate(frame.center());
    p.rotate(-90);
    p.drawText(QRect(-frame.height() / 2, -frame.width() / 2, frame.height(), frame.width()), Qt::AlignCenter,
               valueText());
    p.restore();
}

// The window is modeless and is deleted when closed.
TForm_SInf::TForm_SInf(QWidget* parent) : SecondaryWindow(kClient, parent) {
    setObjectName(QStringLiteral("Form_SInf"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    vsc::ui::ToolPanel* p = panel();

    LabelTitle = new vsc::ui::Label(kTitle, p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(40, 6, kClient.width() - 80, 24);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    // Left to right: the information list, the gauge above the drives, the memory bar.
    const int top = 40;
    // bottom = 490 - 34 = 456, leaving a 34 px strip under the controls for the problem line.
    const int bottom = kClient.height() - 34;
    ListInfo = new vsc::ui::ListBox(p);
    ListInfo->setObjectName(QStringLiteral("ListInfo"));
    ListInfo->setGeometry(10, top, 220, bottom - top);
    ListInfo->setLayoutDirection(Qt::LeftToRight);
    ListInfo->setWrapsLongItems(true);  // a long host name goes on over a second line

    GaugeCpu = new CpuGauge(p);
    GaugeCpu->setGeometry(240, top, 220, 220);

    GridDrives = new vsc::ui::StringGrid(p);
    GridDrives->setObjectName(QStringLiteral("GridDrives"));
    // The drives grid starts 226 px below the top: the 220 px gauge plus a 6 px gap.
    GridDrives->setGeometry(240, top + 226, 220, bottom - top - 226);
    GridDrives->setLayoutDirection(Qt::LeftToRight);
    GridDrives->setColumnCount(3);
    GridDrives->setHorizontalHeaderLabels({QStringLiteral("Path"), QStringLiteral("Size(Gb)"), QStringLiteral("Free(Gb)")});
    GridDrives->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    GridDrives->horizontalHeader()->setFixedHeight(32);
    GridDrives->verticalHeader()->setVisible(false);
    GridDrives->setDefaultRowHeight(32);
    GridDrives->setColumnWidth(0, 50);
    GridDrives->setColumnWidth(1, 72);
    GridDrives->setColumnWidth(2, 72);
    GridDrives->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row from the start, so an unfilled grid shows a blank row rather than nothing.
    GridDrives->setRowCount(1);

    BarMemory = new MemoryBar(p);
    BarMemory->setGeometry(470, top, 210, bottom - top);

    LabelProblem = new vsc::ui::Label(p);
    LabelProblem->setObjectName(QStringLiteral("LabelProblem"));
    LabelProblem->setGeometry(10, bottom + 4, kClient.width() - 20, 26);
    LabelProblem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelProblem->setStyleSheet(QStringLiteral("color: #B00020;"));
    // The problem line stays hidden until ParsServerInfo reports an error.
    LabelProblem->hide();

    // The timer starts before the window is shown. Ticks only change the gauges once ServerGauges
    // finds a valid row.
    TimerLoad.setInterval(kRefreshMs);
    connect(&TimerLoad, &QTimer::timeout, this, [this] { TimerLoadTimer(); });
    TimerLoad.start();
}

void TForm_SInf::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // m_filled keeps a second show from re-parsing inJSON, which is emptied after the first.
    if (m_filled) return;
    m_filled = true;
    ParsServerInfo();
    // Shown now: the information itself is not kept while the window stays open.
    inJSON = QByteArray();
    // The gauges are read at once rather than after the first 7 s tick.
    TimerLoadTimer();
}

void TForm_SInf::ParsServerInfo() {
    const ServerInfoContent c = admin::ParsServerInfo(dmvsc().CDSServerInfo, sIP, inJSON, kTitle);
    // Without a server row nothing changes, not even the problem line.
    if (!c.hasServer) return;
    ListInfo->clear();
    for (const QString& line : c.lines) {
        auto* item = new QListWidgetItem(line, ListInfo);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setFont(panel()->font());
    }
    if (!c.title.isEmpty()) LabelTitle->setText(c.title);
    // At least one row is kept, so no drives still shows a blank row. Rows beyond the new count
    // are dropped.
    GridDrives->setRowCount(qMax(1, int(c.drives.size())));
    for (int i = 0; i < c.drives.size(); ++i) {
        const DriveRow& d = c.drives.at(i);
        const QStringList cells{d.path, d.totalGb, d.freeGb};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(cells.at(col));
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            GridDrives->setItem(i, col, item);
        }
    }
    // The problem line shows only for a non-empty error, worded by ServerInfoErrorText.
    LabelProblem->setVisible(!c.error.isEmpty());
    if (!c.error.isEmpty()) LabelProblem->setText(ServerInfoErrorText(c.error));
}

void TForm_SInf::TimerLoadTimer() {
    const GaugeFigures g = ServerGauges(dmvsc().CDSServerInfo, sIP);
    // An invalid reading leaves both gauges at their last values.
    if (!g.valid) return;
    GaugeCpu->setValue(g.cpuLoad);
    BarMemory->setMaximum(g.memMax);
    BarMemory->setPosition(g.memUsed);
}

}  // namespace vsc::admin::ui
