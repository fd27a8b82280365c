/*
 * Defines the kit's edit boxes and combo boxes and the helper that hangs a caption label beside a
 * control. AttachedLabel creates a QLabel lazily on the control's parent, as a sibling, and
 * follows the control through an event filter, repositioning or hiding the label as the control
 * moves, resizes, changes font, is reparented, shown or hidden. AdvEdit owns one such label and
 * draws a coloured focus border after the normal paint; AdvEditBtn adds a button that it places at
 * the end of the box in the window's reading direction. Combo boxes share a base whose delegate
 * applies an optional fixed item height.
 */
#include "foundation/ui/edits.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "foundation/ui/component.h"

namespace vsc::ui {

// The validator is parented to the edit so it is deleted with it; the pattern's star also accepts
// an empty box.
void MakeNumericEdit(QLineEdit* edit) {
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

namespace {
// Lets a combo box force one row height on its drop-down list.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    ItemHeightDelegate(ComboBoxBase* box) : QStyledItemDelegate(box), m_box(box) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // An item height of zero or less keeps the height the style asks for.
        if (m_box->itemHeight() > 0) s.setHeight(m_box->itemHeight());
        return s;
    }

private:
    ComboBoxBase* m_box;
};
}  // namespace

ComboBoxBase::ComboBoxBase(QWidget* parent) : QComboBox(parent) { setItemDelegate(new ItemHeightDelegate(this)); }

// Only csDropDown and csSimple take typed text; every other style is a pick-only list.
void ComboBoxBase::setStyle(Style style) {
    m_style = style;
    setEditable(style == csDropDown || style == csSimple);
}

void ComboBoxBase::setItemHeight(int height) { m_itemHeight = height; }

// Parented to the control, so it is deleted with it; the filter is how the label follows the
// control's later moves and visibility.
AttachedLabel::AttachedLabel(QWidget* control) : QObject(control), m_control(control) {
    control->installEventFilter(this);
}

QString AttachedLabel::caption() const { return m_caption; }

// With no parent widget yet, no label can be made; the caption is kept and the label is created on
// the next ParentChange or Show.
void AttachedLabel::setCaption(const QString& caption) {
    m_caption = caption;
    ensureLabel();
    if (m_label) {
        m_label->setText(caption);
        m_label->adjustSize();
        place();
    }
}

void AttachedLabel::setPosition(Position position) {
    m_position = position;
    place();
}

void AttachedLabel::setMargin(int margin) {
    m_margin = margin;
    place();
}

void AttachedLabel::setTransparent(bool on) {
    m_transparent = on;
    if (m_label) m_label->setAutoFillBackground(!on);
}

// The label is a sibling on the control's parent, so its position is in the same coordinates as
// the control's geometry. An empty caption creates nothing.
void AttachedLabel::ensureLabel() {
    if (m_label || m_caption.isEmpty() || !m_control->parentWidget()) return;
    m_label = new QLabel(m_caption, m_control->parentWidget());
    m_label->setObjectName(m_control->objectName() + QStringLiteral("_Label"));
    m_label->setAutoFillBackground(!m_transparent);
    m_label->adjustSize();
    // Shown if the control is visible or at least not explicitly hidden, so a label made before
    // its window appears shows together with it.
    m_label->setVisible(m_control->isVisible() || !m_control->isHidden());
}

// Takes the control's font first so the label's size, and so its placement, matches the control's
// text.
void AttachedLabel::place() {
    if (!m_label) return;
    m_label->setFont(m_control->font());
    m_label->adjustSize();
    const QRect g = m_control->geometry();
    const QSize s = m_label->size();
    QPoint at;
    switch (m_position) {
    // QRect::right() and bottom() are the last pixel inside, hence the +1 terms elsewhere.
    // Example: control at left 100, top 20, height 24, label 40x16, margin 4 with lpLeftCenter
    // gives x = 100 - 4 - 40 = 56 and y = 20 + (24 - 16) / 2 = 24.
    case lpLeftTop: at = {g.left() - m_margin - s.width(), g.top()}; break;
    case lpLeftCenter: at = {g.left() - m_margin - s.width(), g.top() + (g.height() - s.height()) / 2}; break;
    case lpLeftBottom: at = {g.left() - m_margin - s.width(), g.bottom() - s.height() + 1}; break;
    case lpTopLeft: at = {g.left(), g.top() - m_margin - s.height()}; break;
    case lpTopRight: at = {g.right() - s.width() + 1, g.top() - m_margin - s.height()}; break;
    // g.right() + 1 is the first column past the control, so the margin is the exact gap between
    // control and label.
    case lpRightTop: at = {g.right() + 1 + m_margin, g.top()}; break;
    case lpRightCenter: at = {g.right() + 1 + m_margin, g.top() + (g.height() - s.height()) / 2}; break;
    case lpRightBottom: at = {g.right() + 1 + m_margin, g.bottom() - s.height() + 1}; break;
    case lpBottomLeft: at = {g.left(), g.bottom() + 1 + m_margin}; break;
    case lpBottomRight: at = {g.right() - s.width() + 1, g.bottom() + 1 + m_margin}; break;
    }
    m_label->move(at);
}

// Watches only the control; events for any other object pass through untouched.
bool AttachedLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::ParentChange:
            // The label is moved to the control's new parent first so it stays a sibling and is
            // placed in the right coordinates.
            if (m_label) m_label->setParent(m_control->parentWidget());
            ensureLabel();
            place();
            if (m_label) m_label->setVisible(!m_control->isHidden());
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::FontChange:
            place();
            break;
        case QEvent::Show:
            ensureLabel();
            place();
            if (m_label) m_label->show();
            break;
        case QEvent::Hide:
            if (m_label) m_label->hide();
            break;
        default:
            break;
        }
    }
    // Returning false lets the control handle every event normally.
    return false;
}

AdvEdit::AdvEdit(QWidget* parent) : QLineEdit(parent), m_label(this) {}

void AdvEdit::setTransparent(bool on) {
    m_transparent = on;
    setAutoFillBackground(!on);
}

// The border is drawn after the base paint so it lies on top of the frame, and only while the box
// has focus.
void AdvEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (m_focusBorder && hasFocus()) {
        QPainter p(this);
        p.setPen(QPen(m_focusBorderColor, 1 + m_focusWidthInc));
        // Shrinking the rect by one pixel keeps the right and bottom edges of the pen inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// The button is a child of the edit and lies over its text area; placeButton reserves room for it
// through text margins.
AdvEditBtn::AdvEditBtn(QWidget* parent) : AdvEdit(parent), m_button(new QToolButton(this)) {
    m_button->setText(QStringLiteral("…"));
    // Without its own cursor the button would show the edit's text cursor.
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setObjectName(QStringLiteral("EditButton"));
    connect(m_button, &QToolButton::clicked, this, &AdvEditBtn::clickBtn);
}

void AdvEditBtn::resizeEvent(QResizeEvent* event) {
    AdvEdit::resizeEvent(event);
    placeButton();
}

// The button's side depends on the reading direction, and for a left-to-right entry box that comes
// from the parent, so a parent change also re-places it.
void AdvEditBtn::changeEvent(QEvent* event) {
    AdvEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::ParentChange) placeButton();
}

// Example: height 24 gives a side of 20 with 2-pixel insets; in a 200-wide left-to-right box the
// button sits at x = 178 and the text keeps a right margin of 22, while right to left it sits at x
// = 2 and the left margin becomes 22.
void AdvEditBtn::placeButton() {
    const int side = height() - 4;
    // The button ends the box in the window's reading order, also when the box's own
    // text reads left to right.
    const QWidget* reading = isLeftToRightEntry(this) && parentWidget() ? parentWidget() : this;
    const bool rtl = reading->layoutDirection() == Qt::RightToLeft;
    m_button->setGeometry(rtl ? 2 : width() - side - 2, 2, side, side);
    setTextMargins(rtl ? side + 2 : 0, 0, rtl ? 0 : side + 2, 0);
}

// The label member takes this spin box as its control, exactly as in AdvEdit.
AdvSpinEdit::AdvSpinEdit(QWidget* parent) : QSpinBox(parent), m_label(this) {}

}  // namespace vsc::ui
