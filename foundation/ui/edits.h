#pragma once
// Edits, combo boxes and memos: TEdit, TMaskEdit, TComboBox, TAdvDBLookupComboBox,
// the labelled edits TAdvEdit, TAdvEditBtn, TDBAdvEdit, TDBAdvEditBtn, TAdvMaskEdit,
// TDBAdvMaskEdit and TAdvSpinEdit, and the memos TMemo, TAdvMemo, TDBAdvMemo, TDBMemo.
//
// The labelled edits carry their label beside them (on their parent), placed by the
// label position and margin, as the design data expects: the edit's own geometry is
// the box alone.

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>

class QLabel;
class QToolButton;

namespace vsc::ui {

// A box that takes only digits as the operator types (a value the program puts in
// shows as it is).
void MakeNumericEdit(QLineEdit* edit);

class Edit : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TEdit")
public:
    explicit Edit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class MaskEdit : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TMaskEdit")
public:
    explicit MaskEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

// Common part of the combo boxes (not a component class of its own).
class ComboBoxBase : public QComboBox {
    Q_OBJECT
public:
    enum Style { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(Style)

    explicit ComboBoxBase(QWidget* parent = nullptr);
    Style style() const { return m_style; }
    void setStyle(Style style);
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);

private:
    Style m_style = csDropDown;
    int m_itemHeight = 0;
};

class ComboBox : public ComboBoxBase {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TComboBox")
public:
    using ComboBoxBase::ComboBoxBase;
};

// A combo box that picks a key from a list of another table.
class DBLookupComboBox : public ComboBoxBase {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvDBLookupComboBox")
public:
    using ComboBoxBase::ComboBoxBase;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

// Places a caption label beside a control, on the control's parent.
class AttachedLabel : public QObject {
    Q_OBJECT
public:
    enum Position { lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpTopRight, lpRightTop, lpRightCenter,
                    lpRightBottom, lpBottomLeft, lpBottomRight };
    Q_ENUM(Position)

    explicit AttachedLabel(QWidget* control);
    QString caption() const;
    void setCaption(const QString& caption);
    Position position() const { return m_position; }
    void setPosition(Position position);
    int margin() const { return m_margin; }
    void setMargin(int margin);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool on);
    QLabel* label() const { return m_label; }
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureLabel();
    QWidget* m_control;
    QPointer<QLabel> m_label;
    QString m_caption;
    Position m_position = lpLeftCenter;
    int m_margin = 4;
    bool m_transparent = true;
};

// TAdvEdit: an edit with an attached label and a coloured focus border.
class AdvEdit : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvEdit")
public:
    explicit AdvEdit(QWidget* parent = nullptr);

    AttachedLabel& editLabel() { return m_label; }
    const AttachedLabel& editLabel() const { return m_label; }
    QString labelCaption() const { return m_label.caption(); }
    void setLabelCaption(const QString& caption) { m_label.setCaption(caption); }

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool on);
    bool focusBorder() const { return m_focusBorder; }
    void setFocusBorder(bool on) { m_focusBorder = on; update(); }
    QColor focusBorderColor() const { return m_focusBorderColor; }
    void setFocusBorderColor(const QColor& c) { m_focusBorderColor = c; update(); }
    int focusWidthInc() const { return m_focusWidthInc; }
    void setFocusWidthInc(int inc) { m_focusWidthInc = inc; }
    bool focusLabel() const { return m_focusLabel; }
    void setFocusLabel(bool on) { m_focusLabel = on; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AttachedLabel m_label;
    bool m_autoSize = true;
    bool m_transparent = false;
    bool m_focusBorder = false;
    QColor m_focusBorderColor = Qt::black;
    int m_focusWidthInc = 0;
    bool m_focusLabel = false;
};

// TAdvEditBtn: an edit with a button at its end (clickBtn).
class AdvEditBtn : public AdvEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvEditBtn")
public:
    explicit AdvEditBtn(QWidget* parent = nullptr);
    QToolButton* button() const { return m_button; }

signals:
    void clickBtn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeButton();
    QToolButton* m_button;
};

class DBAdvEdit : public AdvEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvEdit")
public:
    using AdvEdit::AdvEdit;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

class DBAdvEditBtn : public AdvEditBtn {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvEditBtn")
public:
    using AdvEditBtn::AdvEditBtn;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

class AdvMaskEdit : public AdvEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvMaskEdit")
public:
    using AdvEdit::AdvEdit;
};

class DBAdvMaskEdit : public AdvMaskEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvMaskEdit")
public:
    using AdvMaskEdit::AdvMaskEdit;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

// TAdvSpinEdit: a number box with an attached label.
class AdvSpinEdit : public QSpinBox {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvSpinEdit")
public:
    explicit AdvSpinEdit(QWidget* parent = nullptr);
    AttachedLabel& editLabel() { return m_label; }
    QString labelCaption() const { return m_label.caption(); }
    void setLabelCaption(const QString& caption) { m_label.setCaption(caption); }

private:
    AttachedLabel m_label;
};

class Memo : public QPlainTextEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TMemo")
public:
    explicit Memo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

class AdvMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvMemo")
public:
    explicit AdvMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

class DBAdvMemo : public AdvMemo {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvMemo")
public:
    using AdvMemo::AdvMemo;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBMemo")
public:
    explicit DBMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};

}  // namespace vsc::ui
