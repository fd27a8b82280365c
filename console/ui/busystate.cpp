/*
 * Puts the main window into and out of its busy state and draws the turning ring that shows it.
 * The ring and its label are made on first use as named children of the tool panel and found again
 * by name on every call. CircularProgress moves one segment on each timer tick and runs its timer
 * only while it is both visible and enabled. The visibility and enabled changes that SetBusyState
 * makes therefore also start and stop the animation.
 */
#include "console/ui/busystate.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include "console/ui/tform_main.h"
#include "foundation/ui/component.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

namespace {
constexpr int kSegments = 12;
const char* const kWaitText = "در حال بارگذاری . . .";

template <typename T = QWidget>
T* named(const TForm_Main& main, const char* name) {
    return main.findChild<T*>(QString::fromLatin1(name));
}

// The progress and its label, made on first use over the pages area.
void ensureWidgets(TForm_Main& main) {
    // The progress widget's name marks that the widgets are made, so a second call makes nothing.
    if (named(main, "ProgressC")) return;
    QWidget* host = main.AdvToolPanel;
    auto* progress = new CircularProgress(host);
    progress->setObjectName(QStringLiteral("ProgressC"));
    progress->resize(72, 72);
    progress->hide();
    // It is made hidden and disabled so that its timer does not run until SetBusyState turns it
    // on.
    progress->setEnabled(false);
    auto* label = new vsc::ui::Label(QString::fromUtf8(kWaitText), host);
    label->setObjectName(QStringLiteral("LabelWait"));
    vsc::ui::setTag(label, 100);  // keeps its own font
    QFont f = label->font();
    f.setPointSize(12);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setLayoutDirection(Qt::RightToLeft);
    label->resize(260, 30);
    label->hide();
}

void placeWidgets(TForm_Main& main) {
    auto* progress = named(main, "ProgressC");
    auto* label = named(main, "LabelWait");
    if (!progress || !label) return;
    // Centred on the pager view's geometry: a centre of (500, 300) puts the 72-pixel ring at (464,
    // 244), and the 260-wide label at x 370, 8 pixels below the ring's bottom.
    const QRect area = main.AdvPagerView->geometry();
    const QPoint c = area.center();
    progress->move(c.x() - progress->width() / 2, c.y() - progress->height() / 2 - 20);
    label->move(c.x() - label->width() / 2, progress->geometry().bottom() + 8);
    progress->raise();
    label->raise();
}
}  // namespace

void SetBusyState(TForm_Main& main, bool on) {
    ensureWidgets(main);
    auto* progress = named<CircularProgress>(main, "ProgressC");
    auto* label = named(main, "LabelWait");

    // The flags are touched only when the on-top state differs, so repeated calls with the same
    // value leave them alone.
    if (bool(main.windowFlags() & Qt::WindowStaysOnTopHint) != on) {
        // Through the native window itself: changing the widget's flags would give it a
        // new native window and destroy the players' windows embedded in the old one.
        const Qt::WindowFlags flags = on ? main.windowFlags() | Qt::WindowStaysOnTopHint
                                         : main.windowFlags() & ~Qt::WindowStaysOnTopHint;
        main.overrideWindowFlags(flags);
        // overrideWindowFlags only records the flags on the widget; setFlags on the QWindow
        // applies them to the native window.
        if (QWindow* window = main.windowHandle()) window->setFlags(flags);
    }
    if (on) {
        // The colours of the page-matrix button's look; active segments red.
        const vsc::ui::StyleColors& c = vsc::ui::colorsFor(main.AdvPagerView);
        progress->setColors(c.buttonFrom, QColor(Qt::red), c.buttonDownTo);
        // The widgets are placed again each time the state turns on, since the pager may have
        // moved or been resized since the last time.
        placeWidgets(main);
    }
    progress->setVisible(on);
    progress->setEnabled(on);
    label->setVisible(on);
    for (const char* name : {"ListBoxServers", "ListBoxCameras", "PanelPageConfig"})
        if (QWidget* w = named(main, name)) w->setEnabled(!on);
}

bool IsBusy(const TForm_Main& main) {
    const QWidget* label = named(main, "LabelWait");
    // isHidden is tested rather than isVisible, so the answer holds even while the main window
    // itself is hidden.
    return label && !label->isHidden();
}

CircularProgress::CircularProgress(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The step runs from 0 to 11 and wraps, one segment per 80 ms tick, so a full turn takes
        // 960 ms.
        m_step = (m_step + 1) % kSegments;
        update();
    });
}

void CircularProgress::setColors(const QColor& inactive, const QColor& active, const QColor& transition) {
    m_inactive = inactive;
    m_active = active;
    m_transition = transition;
    update();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0 - 2, inner = outer * 0.55;
    for (int i = 0; i < kSegments; ++i) {
        // The age counts segments behind the current step: with step 3, segment 3 is active,
        // segment 2 takes the transition colour and the rest are inactive.
        const int age = (m_step - i + kSegments) % kSegments;
        QColor col = age == 0 ? m_active : age == 1 ? m_transition : m_inactive;
        // A disabled ring draws every segment in the inactive colour.
        if (!isEnabled()) col = m_inactive;
        // Subtracting 90 degrees puts segment 0 at the top; since y grows downwards, the segments
        // go round clockwise.
        const qreal a = qDegreesToRadians(360.0 * i / kSegments - 90);
        // The stroke is a twelfth of the side but at least 2 pixels: a 72-pixel side gives 6.
        QPen pen(col, qMax(2.0, side / 12));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(c + QPointF(inner * qCos(a), inner * qSin(a)), c + QPointF(outer * qCos(a), outer * qSin(a)));
    }
}

void CircularProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sync();
}

void CircularProgress::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    sync();
}

void CircularProgress::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) sync();
}

void CircularProgress::sync() {
    if (isVisible() && isEnabled()) m_timer->start();
    else m_timer->stop();
}

}  // namespace vsc::console
