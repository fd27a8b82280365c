/*
 * Provides the plain label widgets: a factory for a window's bold, centred title label, a text box
 * whose border style picks a Qt frame style, and a picture label that keeps the original pixmap
 * and redraws from it whenever the picture, the stretch setting or the size changes.
 */
#include "foundation/ui/labels.h"

#include <QResizeEvent>

#include "foundation/ui/component.h"
#include "foundation/ui/uifont.h"

namespace vsc::ui {

Label::Label(QWidget* parent) : QLabel(parent) {}
Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

Label* makeTitleLabel(QWidget* strip, const QString& text, int pointSize) {
    auto* title = new Label(text, strip);
    title->setObjectName(QStringLiteral("LabelTitle"));
    setTag(title, 100);
    QFont font(QString::fromLatin1(kUiFontFamily));
    font.setPointSize(pointSize);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
}

void StaticText::setAutoSize(bool on) {
    m_autoSize = on;
    // Switching auto-size off leaves the current size; only switching it on resizes the label to
    // fit its text.
    if (on) adjustSize();
}

void StaticText::setBorderStyle(BorderStyle style) {
    m_border = style;
    switch (style) {
    case sbsNone: setFrameStyle(QFrame::NoFrame); break;
    case sbsSingle: setFrameStyle(QFrame::Box | QFrame::Plain); break;
    case sbsSunken: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    }
}

Image::Image(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void Image::setPicture(const QPixmap& pixmap) {
    m_picture = pixmap;
    refresh();
}

void Image::setStretch(bool on) {
    m_stretch = on;
    refresh();
}

void Image::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refresh();
}

// m_picture stays unscaled, so each refresh scales from the original rather than from an earlier
// scaled copy; a null picture clears the label.
void Image::refresh() {
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // An empty size, as before the first layout, would scale to nothing, so the picture is shown
    // at its own size until a resize gives real bounds.
    if (m_stretch && !size().isEmpty())
        setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        setPixmap(m_picture);
}

}  // namespace vsc::ui
