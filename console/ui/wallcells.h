#pragma once
// The controls a camera wall cell is made of, and the page slider. A cell frame holds
// its caption strip (top, 16 pixels at the design font, when shown; a larger font
// makes it as much higher as its letters need), its toolbar (bottom, 24 pixels, when
// shown) and its video panel, which fills what the strips leave unless it is zoomed
// (then it has its own size and place, clipped by the frame). The video panel holds
// the logo until a player is embedded into it.

#include <QAbstractButton>
#include <QFrame>

#include "foundation/ui/panels.h"

namespace vsc::ui {
class GlowButton;
class Image;
}  // namespace vsc::ui

namespace vsc::console {

class VideoPanel;

class CellFrame : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TFrame")
public:
    static constexpr int kCaptionHeight = 16;
    static constexpr int kToolbarHeight = 24;

    explicit CellFrame(QWidget* parent = nullptr);

    vsc::ui::Panel* captionStrip = nullptr;  // "cp_" + panel id
    vsc::ui::Panel* toolbar = nullptr;       // "tp_" + panel id
    VideoPanel* video = nullptr;             // the panel id

    // The caption strip's height at its font.
    int captionHeight() const;
    // The area a filling video panel takes: the frame less the strips shown.
    QRect videoArea() const;
    // Places the strips and (when it fills its cell) the video panel.
    void relayout();

signals:
    void resized(vsc::console::CellFrame* frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
};

class VideoPanel : public vsc::ui::Panel {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TPanel")
public:
    explicit VideoPanel(QWidget* parent = nullptr);

    vsc::ui::Image* logo = nullptr;  // "lg_" + panel id
    // True while the panel fills its cell (false while zoomed inside it).
    bool fills() const { return m_fills; }
    void setFills(bool on);

signals:
    void resized(vsc::console::VideoPanel* panel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_fills = true;
};

// The smooth slider (TAdvSmoothSlider) of the page settings: two states, "On" and
// "Off". A click does not change the state by itself: its handler decides.
class SmoothSlider : public QAbstractButton {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvSmoothSlider")
public:
    explicit SmoothSlider(QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};

}  // namespace vsc::console
