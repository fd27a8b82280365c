/*
 * Builds the check and radio groups: a captioned box whose buttons, created by the subclass's
 * makeButton, sit in one grid layout filled column by column. setItems deletes the previous
 * buttons, makes new ones that report their position through itemClicked, and lays them out;
 * setColumns lays the same buttons out again. CheckGroup reads and writes its first 64 boxes as a
 * bit mask, and RadioGroup reports or sets a single selection.
 */
#include "foundation/ui/groups.h"

#include <QGridLayout>

#include "foundation/ui/textfit.h"

namespace vsc::ui {

ButtonGroupBox::ButtonGroupBox(QWidget* parent) : QGroupBox(parent), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(6, 4, 6, 4);
    m_grid->setSpacing(2);
}

void ButtonGroupBox::setItems(const QStringList& captions) {
    // Deleting the old buttons also drops their clicked connections, so no stale index can be
    // emitted.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const QString& c : captions) {
        QAbstractButton* b = makeButton(c);
        // The index is the button's position in m_buttons, captured by value, so item 0 emits
        // itemClicked(0).
        const int index = int(m_buttons.size());
        connect(b, &QAbstractButton::clicked, this, [this, index] { emit itemClicked(index); });
        m_buttons.append(b);
    }
    relayout();
}

QStringList ButtonGroupBox::items() const {
    QStringList out;
    for (const QAbstractButton* b : m_buttons) out.append(b->text());
    return out;
}

void ButtonGroupBox::setColumns(int columns) {
    // At least one column, so relayout never divides by zero.
    m_columns = qMax(1, columns);
    relayout();
}

QAbstractButton* ButtonGroupBox::button(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

bool ButtonGroupBox::fitHeightToItems() {
    // The items' own hint asks for the font's whole line; their letters need less.
    for (QAbstractButton* b : m_buttons) b->setMinimumHeight(lineHeightForLetters(b->font()));
    m_grid->invalidate();
    const int need = minimumSizeHint().height();
    if (need <= height()) return false;
    resize(width(), need);
    return true;
}

void ButtonGroupBox::relayout() {
    for (QAbstractButton* b : m_buttons) m_grid->removeWidget(b);
    const int n = int(m_buttons.size());
    // Rows are rounded up: 5 items in 2 columns give 3 rows, items 0–2 in column 0 and items 3–4
    // in column 1 (item 4 at row 1, column 1).
    const int rows = (n + m_columns - 1) / m_columns;
    // Items run down each column, then to the next column.
    for (int i = 0; i < n; ++i) m_grid->addWidget(m_buttons[i], rows ? i % rows : 0, rows ? i / rows : 0);
}

bool CheckGroup::isChecked(int index) const {
    const QAbstractButton* b = button(index);
    return b && b->isChecked();
}

void CheckGroup::setChecked(int index, bool on) {
    if (QAbstractButton* b = button(index)) b->setChecked(on);
}

quint64 CheckGroup::value() const {
    quint64 mask = 0;
    // A quint64 holds only 64 bits, so items from index 64 on are left out of the mask.
    for (int i = 0; i < count() && i < 64; ++i)
        if (isChecked(i)) mask |= quint64(1) << i;
    return mask;
}

void CheckGroup::setValue(quint64 mask) {
    // Bits at or beyond count() are ignored, and items past 64 keep their state.
    for (int i = 0; i < count() && i < 64; ++i) setChecked(i, (mask >> i) & 1u);
}

QAbstractButton* CheckGroup::makeButton(const QString& caption) { return new QCheckBox(caption, this); }

int RadioGroup::itemIndex() const {
    for (int i = 0; i < count(); ++i)
        if (button(i)->isChecked()) return i;
    return -1;
}

// An index outside 0..count()-1, such as -1, falls through to clear every button.
void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = button(index)) {
        b->setChecked(true);
        return;
    }
    // None selected: radio buttons in one parent are exclusive, so lift that briefly.
    for (QAbstractButton* b : m_buttons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

QAbstractButton* RadioGroup::makeButton(const QString& caption) { return new QRadioButton(caption, this); }

}  // namespace vsc::ui
