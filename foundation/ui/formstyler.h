#pragma once
// The form styler (TAdvFormStyler): one per window, it gives the window's kit
// controls (glow buttons, tool panels, pagers, smooth panels and lists) the colours
// of a style. tsCustom keeps the controls' designed colours.

#include <QColor>
#include <QObject>

#include "foundation/skin/skinrules.h"

class QWidget;

namespace vsc::ui {

struct StyleColors {
    QColor captionFrom, captionTo;  // tool-panel caption strip and pager tabs
    QColor captionText;
    QColor focusCaptionText;  // the "focused caption" font colour titles take
    QColor buttonFrom, buttonTo;
    QColor buttonHotFrom, buttonHotTo;
    QColor buttonDownFrom, buttonDownTo;
    QColor buttonText;
    QColor border;
    QColor panelFrom, panelTo;  // tool-panel and smooth-panel body
    QColor selection;           // selected list items and the active tab
    QColor selectionText;       // texts on the selection
};

// Every text of a style keeps a contrast of at least 4.5:1 (WCAG AA) with what it is
// drawn on: captions on the caption strip and the panels, titles likewise, button
// texts on each state of a button, selection texts on the selection (the active tab
// is drawn from selection.lighter(120) down to selection).

// The colours of a style; tsCustom gives the designed colours.
const StyleColors& styleColors(StylerStyle style);

class FormStyler : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ComponentClass", "TAdvFormStyler")
public:
    // The styler of form (created on first use when create is true).
    static FormStyler* of(QWidget* form, bool create = false);

    explicit FormStyler(QWidget* form);
    StylerStyle style() const { return m_style; }
    void setStyle(StylerStyle style);

private:
    StylerStyle m_style = StylerStyle::tsCustom;
};

// The colours the control w paints with: those of its window's styler, or the
// designed colours when the window has none.
const StyleColors& colorsFor(const QWidget* w);

// Windows colour values ($00BBGGRR) and the two system colours the themes use
// (0x80000000 | index: 3 inactive caption, 15 button face).
QColor colorFromTColor(unsigned value);
unsigned tcolorFromColor(const QColor& c);
inline constexpr unsigned kClInactiveCaption = 0x80000003u;
inline constexpr unsigned kClBtnFace = 0x8000000Fu;

}  // namespace vsc::ui
