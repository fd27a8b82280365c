#include "foundation/ui/misc.h"

#include <QLabel>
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
    if (QLabel* l = panel(index)) l->setText(text);
}

QLabel* StatusBar::panel(int index) const {
    return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
}

void StatusBar::relayout() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        int w = m_widths[i];
        if (w <= 0 || i == m_panels.size() - 1) w = qMax(w, width() - x);
        const int left = rtl ? width() - x - w : x;
        m_panels[i]->setGeometry(left, 0, w, height());
        x += w;
    }
}

}  // namespace vsc::ui
