/*
 * Provides spin edits that step only inside a range but accept any typed whole number, and the
 * check that refuses a number box before saving. RangeSpinEdit keeps the widget's own range wide
 * and applies m_min and m_max only to the arrows. RefuseNumberBox gathers each box's text and
 * range, lets FirstRefusedNumberBox pick the first box that fails, and shows that box's message.
 */
#include "admin/ui/numberedits.h"

#include <QLabel>
#include <QLineEdit>

#include "foundation/messages/operatormessages.h"

namespace vsc::admin::ui {

namespace {
// The spin edit's own limits: what a typed number may reach before the save checks it.
constexpr int kTypedMax = 999999999;
}  // namespace

RangeSpinEdit::RangeSpinEdit(int min, int max, QWidget* parent) : AdvSpinEdit(parent), m_min(min), m_max(max) {
    // The widget's range is wide so that typing is not held to m_min..m_max. For example, with
    // 10..50 a typed 70 stays for the save check.
    setRange(0, kTypedMax);
    setValue(min);
    setToolTip(QStringLiteral("%1~%2").arg(min).arg(max));
}

void RangeSpinEdit::showValue(int v) {
    // Widens the range just enough to hold v. For example, showValue(-5) gives a range of
    // -5..999999999.
    setRange(qMin(0, v), qMax(kTypedMax, v));
    setValue(v);
}

void RangeSpinEdit::stepBy(int steps) {
    // The sum is taken in 64 bits so it cannot overflow, then clamped. For example, 70 in 10..50
    // stepped up becomes 50.
    const qint64 next = qint64(value()) + steps;
    setValue(static_cast<int>(qBound(qint64(m_min), next, qint64(m_max))));
    selectAll();
}

QAbstractSpinBox::StepEnabled RangeSpinEdit::stepEnabled() const {
    StepEnabled e = StepNone;
    if (value() < m_max) e |= StepUpEnabled;
    if (value() > m_min) e |= StepDownEnabled;
    return e;
}

QString NumberBoxText(const QWidget* box) {
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(box)) return s->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    return QString();
}

QWidget* RefuseNumberBox(const QList<FilledBox>& boxes) {
    QList<NumberBox> checked;
    for (const FilledBox& b : boxes) {
        NumberBox n{b.caption, NumberBoxText(b.box), b.filled};
        // Only a RangeSpinEdit supplies bounds. Other boxes keep NumberBox's defaults.
        if (const auto* s = dynamic_cast<const RangeSpinEdit*>(b.box)) {
            n.min = s->rangeMin();
            n.max = s->rangeMax();
        }
        checked.append(n);
    }
    QString message;
    const int refused = FirstRefusedNumberBox(checked, &message);
    if (refused < 0) return nullptr;
    messages().PrsDlg(message, 1, 1);
    // checked was built in the same order as boxes, so the refused index picks the matching
    // widget.
    return boxes.at(refused).box;
}

}  // namespace vsc::admin::ui
