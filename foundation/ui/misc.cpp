/*
 * Lays out a status bar of framed panels of centred text and shortens panel text that does not
 * fit. setPanelWidths creates or deletes panels to match the designed widths, then lays them out;
 * a text change that alters the needed width, a resize or a font change lays them out again.
 * relayout gives each panel but the last its designed width or what its text needs, takes room
 * back from grown panels when the bar overflows, and gives the last panel the rest. StatusPanel
 * paints through elidedPanelText, and shownText reports that same result.
 */
#include "foundation/ui/misc.h"

#include <QLabel>
#include <QEvent>
#include <QPainter>

namespace vsc::ui {

namespace {
constexpr int kPanelMargin = 6;  // room left at each end of a panel's text

// A status panel: centred text, elided (never cut at its ends) when it is too long.
class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent) : QLabel(parent) {}
    QString shown() const {
        return StatusBar::elidedPanelText(text(), fontMetrics(), contentsRect().width() - 2 * kPanelMargin);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect().adjusted(kPanelMargin, 0, -kPanelMargin, 0), int(alignment()), shown());
    }
};
}  // namespace

// With a " : " after the first character, the part up to and including it stays whole and only the
// value is elided in the middle, if the room left holds at least "x…x"; otherwise the whole text
// is elided in the middle. A width of zero or less returns the text unchanged.
QString StatusBar::elidedPanelText(const QString& text, const QFontMetrics& metrics, int width) {
    if (width <= 0 || metrics.horizontalAdvance(text) <= width) return text;
    const int colon = text.indexOf(QStringLiteral(" : "));
    if (colon > 0) {
        const QString label = text.left(colon + 3);
        const int rest = width - metrics.horizontalAdvance(label);
        const QString value = text.mid(colon + 3);
        if (rest >= metrics.horizontalAdvance(QStringLiteral("x…x")))
            return label + metrics.elidedText(value, Qt::ElideMiddle, rest);
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

QString StatusBar::shownText(int index) const {
    // An index out of range gives a null panel, so the answer is an empty string.
    const auto* p = dynamic_cast<const StatusPanel*>(panel(index));
    return p ? p->shown() : QString();
}

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::NoFrame); }

void StatusBar::setPanelWidths(const QList<int>& widths) {
    m_widths = widths;
    while (m_panels.size() < widths.size()) {
        auto* l = new StatusPanel(this);
        l->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->show();
        m_panels.append(l);
    }
    while (m_panels.size() > widths.size()) delete m_panels.takeLast();
    relayout();
}

QString StatusBar::panelText(int index) const {
    const QLabel* l = panel(index);
    return l ? l->text() : QString();
}

void StatusBar::setPanelText(int index, const QString& text) {
    QLabel* l = panel(index);
    if (!l || l->text() == text) return;
    // The bar is laid out again only when the width the text needs changes, not on every text
    // change.
    const int before = neededWidth(index);
    l->setText(text);
    if (neededWidth(index) != before) relayout();
}

QLabel* StatusBar::panel(int index) const {
    return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
}

void StatusBar::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) relayout();
}

int StatusBar::neededWidth(int index) const {
    const QLabel* p = panel(index);
    // An empty panel needs nothing, so relayout keeps its designed width.
    if (!p || p->text().isEmpty()) return 0;
    return p->fontMetrics().horizontalAdvance(p->text()) + 2 * kPanelMargin + 2 * p->frameWidth();
}

void StatusBar::relayout() {
    const int n = int(m_panels.size());
    if (n == 0) return;
    // Each panel but the last is as wide as designed, or as its text needs; the last
    // takes the rest. When the rest runs out, the panels that grew give room back, the
    // widest first (and shorten their texts in the middle).
    QList<int> widths(n, 0);
    int total = 0;
    for (int i = 0; i < n - 1; ++i) {
        widths[i] = qMax(m_widths[i], neededWidth(i));
        total += widths[i];
    }
    // Example: designed widths 100, 100, 50 and a bar 250 wide; texts needing 180 and 120 give a
    // total of 300, over 50. Panel 0, the widest grown, gives back min(50, 80) = 50, leaving 130
    // and 120; the last panel gets max(50, 0) = 50.
    int over = total - width();
    while (over > 0) {
        int widest = -1;
        for (int i = 0; i < n - 1; ++i)
            if (widths[i] > m_widths[i] && (widest < 0 || widths[i] > widths[widest])) widest = i;
        // No grown panel is left to shrink: the panels keep their designed widths and may reach
        // past the bar.
        if (widest < 0) break;
        const int back = qMin(over, widths[widest] - m_widths[widest]);
        widths[widest] -= back;
        total -= back;
        over -= back;
    }
    widths[n - 1] = qMax(m_widths[n - 1], width() - total);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    for (int i = 0; i < n; ++i) {
        // In right-to-left, x counts from the right edge, so panel 0 sits rightmost.
        const int left = rtl ? width() - x - widths[i] : x;
        m_panels[i]->setGeometry(left, 0, widths[i], height());
        x += widths[i];
    }
}

}  // namespace vsc::ui
