#include "foundation/ui/misc.h"

#include <QLabel>

namespace vsc::ui {

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::NoFrame); }

void StatusBar::setPanelWidths(const QList<int>& widths) {
    m_widths = widths;
    while (m_panels.size() < widths.size()) {
        auto* l = new QLabel(this);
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
