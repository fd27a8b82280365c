#pragma once
// Glow buttons (TAdvGlowButton, TDBAdvGlowButton): a flat button that glows under
// the pointer, with a picture placed by its layout and an optional toggle ("down")
// state.

#include <QToolButton>

namespace vsc::ui {

class GlowButton : public QToolButton {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvGlowButton")
public:
    enum Layout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(Layout)
    enum FocusType { ftBorder, ftHot, ftHotBorder, ftNone };
    Q_ENUM(FocusType)

    explicit GlowButton(QWidget* parent = nullptr);
    GlowButton(const QString& caption, QWidget* parent);

    // The picture's place beside the caption (the design's Layout).
    Layout glyphLayout() const { return m_layout; }
    void setGlyphLayout(Layout layout);
    FocusType focusType() const { return m_focusType; }
    void setFocusType(FocusType type) { m_focusType = type; }

    // Toggle buttons (checkable) stay down after a click until clicked again: their
    // "down" state is isChecked().

    // A picture drawn from text (a glyph such as "✓" or "✕") in the button colour.
    void setGlyphText(const QString& glyph) {
        m_glyph = glyph;
        update();
    }
    QString glyphText() const { return m_glyph; }

    // Where the picture and the caption are painted (the caption's box; the caption is
    // centred in it and may wrap at its width). Empty rectangles when there is none.
    QRect pictureRect() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void placeContents(QRect* picture, QRect* caption) const;
    Layout m_layout = blGlyphLeft;
    FocusType m_focusType = ftHotBorder;
    QString m_glyph;
    bool m_hot = false;
};

class DBGlowButton : public GlowButton {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TDBAdvGlowButton")
public:
    using GlowButton::GlowButton;
};

// A window's glyph button: the hint as its tool tip, tag 100, never taking the focus,
// at this place in the parent.
GlowButton* makeGlyphButton(QWidget* parent, const QString& name, const QString& glyph, const QString& hint,
                            const QRect& geometry);

}  // namespace vsc::ui
