/*
 * Shows one cell's player window enlarged in a dialog of its own, borrowing that window from the
 * wall and handing it back through WallPart when the dialog ends. The caller sets vhandle and
 * pnlId before showing it. On the first show it fills the screen and takes the player in.
 * Resizing, whether from the frame or the wheel, refits the player. Every close path goes through
 * done.
 */
#include "console/ui/tform_zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>

#include "console/ui/wallpart.h"
#include "console/wall/wallgrid.h"
#include "foundation/ui/formskin.h"

namespace vsc::console {

TForm_Zoom::TForm_Zoom(WallPart& wall, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_wall(wall) {
    setObjectName(QStringLiteral("Form_Zoom"));
    // The player's window is drawn into this one: nothing of ours to paint under it.
    setAttribute(Qt::WA_NativeWindow);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    resize(kMinimumClient);
}

void TForm_Zoom::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows, after the window was hidden, must not re-parent the player or reset the size.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TForm_Zoom::FormShow() {
    vsc::ui::ApplyFormSkin(this);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // For example, a 1920 x 1080 screen gives 1920 x 1040, and a screen only 500 high still
        // gives 480.
        setGeometry(g.left(), g.top(), g.width(), qMax(kMinimumClient.height(), g.height() - 40));
    }
    // The player is taken only while it is still the live window of that cell; a player that has
    // ended since is left alone.
    if (vhandle != 0 && m_wall.players().liveWindow(pnlId) == vhandle) {
        Platform& os = platform();
        os.setParentWindow(vhandle, winId());
        os.showWindow(vhandle, true);
    }
    FormResize();
}

void TForm_Zoom::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TForm_Zoom::FormResize() {
    if (height() < kMinimumClient.height() || width() < kMinimumClient.width()) {
        resize(qMax(width(), kMinimumClient.width()), qMax(height(), kMinimumClient.height()));
        return;  // the size change runs this again
    }
    if (vhandle != 0 && m_wall.players().liveWindow(pnlId) == vhandle)
        platform().setWindowPosBottom(vhandle, 0, 0, width(), height());
}

void TForm_Zoom::ZoomMouseWheel(int delta) {
    const int step = delta > 0 ? 30 : -30;
    // Grows both sides by the same number of pixels. For example, 1920 x 1040 with a forward notch
    // gives round(1040 / 1920 * 30) = 16, so the new size is 1936 x 1056. qMax guards against a
    // zero width.
    const int b = RoundHalfEven(double(height()) / double(qMax(1, width())) * step);
    resize(width() + b, height() + b);
}

void TForm_Zoom::wheelEvent(QWheelEvent* event) {
    ZoomMouseWheel(event->angleDelta().y());
    event->accept();
}

void TForm_Zoom::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_Zoom::done(int result) {
    // done can run twice, from a close and again from ActZoomClick's check, but the player is
    // returned only once.
    if (!m_returned) {
        m_returned = true;
        m_wall.returnZoomedPlayer(pnlId, vhandle);
    }
    QDialog::done(result);
}

}  // namespace vsc::console
