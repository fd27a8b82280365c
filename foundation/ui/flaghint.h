#pragma once
// The flag hint: a balloon that points at a control. A small pop-up with a framed,
// shadowed text body and a red stick towards its target, painted over a copy of the
// screen underneath (so it looks see-through), never activated and transparent to
// the mouse. The next click or key press anywhere in the program, or the program
// losing the activation, hides it (an application event filter, installed while it
// is shown); moving the mouse does not.
//
// One instance serves the whole run: ShowFlagHint().

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vsc::ui {

// Where the parts of a flag hint go, from the wrapped text size, the screen and the
// target's rectangle on the screen (none: no target).
struct FlagHintGeometry {
    QRect window;        // on the screen
    QRect body;          // in the window
    bool above = false;  // the balloon above its target, the stick hanging below
    bool hasStick = false;
    int stickX = 0;      // left column of the 2-pixel stick, in the window
    int stickTop = 0;    // rows of the stick, in the window: [stickTop, stickBottom)
    int stickBottom = 0;
};

FlagHintGeometry FlagHintLayout(const QSize& text, const QRect& screen, const std::optional<QRect>& target,
                                int shadowSize, int stickHeight);

// The wrapped size of caption: its one-line width, or half the screen's width when
// that is wider than the screen, is the width it wraps at.
QSize FlagHintTextSize(const QFontMetrics& metrics, const QString& caption, int screenWidth);

class TMCFlagHint : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TMCFlagHint")
public:
    explicit TMCFlagHint(QWidget* parent = nullptr);
    ~TMCFlagHint() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QWidget* Target() const { return m_target; }
    void setTarget(QWidget* target);
    int ShadowSize() const { return m_shadowSize; }
    void setShadowSize(int size) { m_shadowSize = size; }
    QColor StickColor() const { return m_stickColor; }
    void setStickColor(const QColor& colour) { m_stickColor = colour; }
    int StickHeight() const { return m_stickHeight; }
    void setStickHeight(int height) { m_stickHeight = height; }
    bool isShown() const { return m_shown; }

    // Caption and target, then Show.
    void Activate(const QString& caption, QWidget* target);
    void ActivateHint(const QString& caption, QWidget* target) { Activate(caption, target); }
    // Builds the picture and shows it at its place without activating it; gives the
    // focus to the target. A hint already shown is hidden first.
    void Show();
    void Hide();
    // The Visible property: true shows, false hides.
    void setVisible(bool visible) override;

    const FlagHintGeometry& geometryParts() const { return m_parts; }
    // The finished picture (screen copy, shadow, stick, body and text).
    const QPixmap& picture() const { return bmBack; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildImage();

    QString m_caption;
    QPointer<QWidget> m_target;
    int m_shadowSize = 4;
    QColor m_stickColor = QColor(255, 0, 0);
    int m_stickHeight = 12;
    bool m_shown = false;
    bool m_filtering = false;
    FlagHintGeometry m_parts;
    QPixmap bmBack;
};

// The single instance (made on first use, gone when the program quits).
TMCFlagHint& FlagHint();
// Activate on the single instance.
void ShowFlagHint(const QString& caption, QWidget* target);

}  // namespace vsc::ui
