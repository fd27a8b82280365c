#include "foundation/ui/textfit.h"

#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

namespace vsc::ui {

// Standing apart, each letter takes its isolated form, which reaches furthest.
QString tallestLetters() { return QStringLiteral("آ ل گ ک ج ی ع غ ژ ر و ق ن ص Å g j y"); }

int lineHeightForLetters(const QFont& font, Qt::Alignment alignment, const QString& text) {
    const QFontMetrics fm(font);
    QRect ink = fm.tightBoundingRect(tallestLetters());
    if (!text.isEmpty()) ink |= fm.tightBoundingRect(text);
    const int up = -ink.top();      // above the baseline
    const int down = ink.bottom();  // below it
    const int line = fm.height();
    for (int h = 1;; ++h) {
        int top = (h - line) / 2;  // as Qt centres a line in a box
        if (alignment & Qt::AlignTop) top = 0;
        else if (alignment & Qt::AlignBottom) top = h - line;
        const int baseline = top + fm.ascent();
        // One pixel more than the letters: the painter places the line in fractions.
        if (baseline - up >= 1 && baseline + down <= h - 2) return h;
        if (h > 4 * line) return h;
    }
}

bool fitHeightToLetters(QWidget* w, Qt::Alignment alignment, const QString& text) {
    if (!w) return false;
    const QWidget* parent = w->parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0) return false;
    const QMargins m = w->contentsMargins();
    const int need = lineHeightForLetters(w->font(), alignment, text) + m.top() + m.bottom();
    if (need <= w->height() || w->minimumHeight() == w->maximumHeight()) return false;
    const int grow = need - w->height();
    int top = w->y() - grow / 2;
    if (alignment & Qt::AlignTop) top = w->y();
    else if (alignment & Qt::AlignBottom) top = w->y() - grow;
    w->setGeometry(w->x(), top, w->width(), need);
    return true;
}

void makeRoomBelow(QWidget* control, int oldBottom) {
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent) return;
    const int by = control->geometry().bottom() - oldBottom;
    if (by <= 0) return;
    int lowest = 0;  // the lowest bottom edge of the controls before the move
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == control || w->isWindow() || w->isHidden()) continue;
        if (w->geometry() == parent->rect()) continue;  // a background that fills its parent
        lowest = qMax(lowest, w->geometry().bottom());
        if (w->y() > oldBottom) w->move(w->x(), w->y() + by);
    }
    lowest = qMax(lowest, oldBottom);
    // The room the parent kept under its lowest control stays under it.
    const int margin = qMax(0, parent->height() - 1 - lowest);
    int need = 0;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden() || w->geometry().size() == parent->size()) continue;
        need = qMax(need, w->geometry().bottom() + 1 + margin);
    }
    if (need <= parent->height()) return;
    QWidget* window = parent->window();
    if (parent->geometry() == window->rect() || parent == window)
        window->resize(window->width(), window->height() + need - parent->height());
    else
        parent->resize(parent->width(), need);
}

}  // namespace vsc::ui
