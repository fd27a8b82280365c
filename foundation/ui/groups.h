#pragma once
// Check boxes, radio buttons and their groups: TAdvOfficeCheckBox,
// TAdvOfficeRadioButton, TAdvOfficeCheckGroup, TDBAdvOfficeCheckGroup,
// TAdvOfficeRadioGroup, TDBAdvOfficeRadioGroup. A group lays its items out in
// columns, in the reading direction of the group.

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

class QGridLayout;
class QAbstractButton;

namespace vsc::ui {

class CheckBox : public QCheckBox {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficeCheckBox")
public:
    explicit CheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}
};

class RadioButton : public QRadioButton {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficeRadioButton")
public:
    explicit RadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}
    RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}
};

// Common part of the groups: a captioned frame of items in columns.
class ButtonGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ButtonGroupBox(QWidget* parent = nullptr);

    void setItems(const QStringList& captions);
    QStringList items() const;
    int count() const { return int(m_buttons.size()); }
    int columns() const { return m_columns; }
    void setColumns(int columns);
    QAbstractButton* button(int index) const;

    // Grows the group (downwards) to the height its items need at its font: each item
    // as high as its letters need (lineHeightForLetters), under the group's title.
    // Answers whether it grew.
    bool fitHeightToItems();

signals:
    void itemClicked(int index);

protected:
    virtual QAbstractButton* makeButton(const QString& caption) = 0;
    void relayout();

    QList<QAbstractButton*> m_buttons;

private:
    QGridLayout* m_grid;
    int m_columns = 1;
};

class CheckGroup : public ButtonGroupBox {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficeCheckGroup")
public:
    explicit CheckGroup(QWidget* parent = nullptr) : ButtonGroupBox(parent) {}
    bool isChecked(int index) const;
    void setChecked(int index, bool on);
    // The checked items as a bit mask (item 0 is bit 0).
    quint64 value() const;
    void setValue(quint64 mask);

protected:
    QAbstractButton* makeButton(const QString& caption) override;
};

class DBCheckGroup : public CheckGroup {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvOfficeCheckGroup")
public:
    using CheckGroup::CheckGroup;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

class RadioGroup : public ButtonGroupBox {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvOfficeRadioGroup")
public:
    explicit RadioGroup(QWidget* parent = nullptr) : ButtonGroupBox(parent) {}
    // The selected item, or -1.
    int itemIndex() const;
    void setItemIndex(int index);

protected:
    QAbstractButton* makeButton(const QString& caption) override;
};

class DBRadioGroup : public RadioGroup {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvOfficeRadioGroup")
public:
    using RadioGroup::RadioGroup;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

}  // namespace vsc::ui
