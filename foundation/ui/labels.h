#pragma once
// Labels and pictures: TLabel, TDBText (shows a field of a table), TStaticText
// (a framed text box) and TImage.

#include <QLabel>
#include <QPixmap>

namespace vsc::ui {

class Label : public QLabel {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TLabel")
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& caption, QWidget* parent);

    bool isTransparent() const { return !autoFillBackground(); }
    void setTransparent(bool on) { setAutoFillBackground(!on); }
};

// A window's title "LabelTitle" on its title strip: Tag 100 (it keeps this font
// through the skin), the UI font family in bold at pointSize, centred.
Label* makeTitleLabel(QWidget* strip, const QString& text, int pointSize);

// A label that shows the value of a field (its data field names it).
class DBText : public Label {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBText")
public:
    using Label::Label;
    QString dataField() const { return m_field; }
    void setDataField(const QString& field) { m_field = field; }

private:
    QString m_field;
};

class StaticText : public QLabel {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TStaticText")
public:
    enum BorderStyle { sbsNone, sbsSingle, sbsSunken };
    Q_ENUM(BorderStyle)

    explicit StaticText(QWidget* parent = nullptr);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    BorderStyle borderStyle() const { return m_border; }
    void setBorderStyle(BorderStyle style);

private:
    bool m_autoSize = false;
    BorderStyle m_border = sbsNone;
};

// A picture (scaled into its bounds when stretch is on).
class Image : public QLabel {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TImage")
public:
    explicit Image(QWidget* parent = nullptr);
    void setPicture(const QPixmap& pixmap);
    QPixmap picture() const { return m_picture; }
    void setStretch(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QPixmap m_picture;
    bool m_stretch = true;
};

}  // namespace vsc::ui
