#include "foundation/ui/textfit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include "foundation/ui/pager.h"

namespace vsc::ui {

// The deepest final forms (ع م ح غ خ ج), letters with dots under them, the tallest
// letters and Latin ascenders and descenders.
QString tallestLetters() { return QStringLiteral("بع بم بح بغ بخ بج بچ پ آ گ لا ط bdfhkl gjpqy"); }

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

bool fitWidthToCaption(QAbstractButton* button) {
    if (!button) return false;
    const QWidget* parent = button->parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(button) >= 0) return false;
    const int need = button->sizeHint().width();
    if (need <= button->width() || button->minimumWidth() == button->maximumWidth()) return false;
    const bool rtl = button->layoutDirection() == Qt::RightToLeft;
    const QRect g = button->geometry();
    button->setGeometry(rtl ? g.right() + 1 - need : g.left(), g.top(), need, g.height());
    return true;
}

void makeRoomBelow(QWidget* control, int oldBottom) {
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent) return;
    const int by = control->geometry().bottom() - oldBottom;
    if (by <= 0) return;
    const auto inFlow = [&](const QWidget* w) {
        // Not a window, shown, and not a background that fills its parent.
        return w && !w->isWindow() && !w->isHidden() && w->geometry() != parent->rect();
    };
    int lowest = oldBottom;  // the lowest bottom edge of the controls before the move
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!inFlow(w) || w == control) continue;
        lowest = qMax(lowest, w->geometry().bottom());
        if (w->y() > oldBottom) w->move(w->x(), w->y() + by);
    }
    // The room the parent kept under its lowest control stays under it.
    const int margin = qMax(0, parent->height() - 1 - lowest);
    int need = 0;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); inFlow(w)) need = qMax(need, w->geometry().bottom() + 1 + margin);
    if (need <= parent->height()) return;
    const int grow = need - parent->height();
    // What holds the parent grows: a pager's page grows with its pager, the window's
    // panel with the window.
    QWidget* holder = parent;
    if (auto* page = qobject_cast<PagerPage*>(parent); page && page->pager()) holder = page->pager();
    QWidget* window = holder->window();
    if (holder == window || holder->geometry() == window->rect()) {
        window->resize(window->width(), window->height() + grow);
        return;
    }
    const int before = holder->geometry().bottom();
    holder->resize(holder->width(), holder->height() + grow);
    makeRoomBelow(holder, before);
}

}  // namespace vsc::ui
