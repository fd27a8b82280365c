/*
 * Keeps the colours of every styler style and the per-window FormStyler that chooses one.
 * styleColors indexes a static table built once from make calls in StylerStyle order. colorsFor
 * looks for a styler among the window's direct children and falls back to tsCustom. setStyle
 * stores the style and repaints the window and all its descendant widgets. The file also converts
 * between QColor and Windows colour values, which keep red in the low byte.
 */
#include "foundation/ui/formstyler.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <array>

namespace vsc::ui {

namespace {
// Reads the value as 0xRRGGBB, the order of the table, so 0x1E395B gives red 0x1E, green 0x39 and
// blue 0x5B. This is the reverse of colorFromTColor's byte order.
QColor rgb(unsigned v) { return QColor::fromRgb(v); }

// The arguments follow the field order of StyleColors. selectionText defaults to black; only
// tsTerminal and tsWindowsXP pass white.
StyleColors make(unsigned capFrom, unsigned capTo, unsigned capText, unsigned focusText, unsigned btnFrom,
                 unsigned btnTo, unsigned hotFrom, unsigned hotTo, unsigned downFrom, unsigned downTo,
                 unsigned btnText, unsigned border, unsigned panelFrom, unsigned panelTo, unsigned selection,
                 unsigned selectionText = 0x000000) {
    return StyleColors{rgb(capFrom),   rgb(capTo),     rgb(capText), rgb(focusText), rgb(btnFrom),
                       rgb(btnTo),     rgb(hotFrom),   rgb(hotTo),   rgb(downFrom),  rgb(downTo),
                       rgb(btnText),   rgb(border),    rgb(panelFrom), rgb(panelTo), rgb(selection),
                       rgb(selectionText)};
}

// Built on the first call as a function-local static. The rows must stay in StylerStyle order,
// because styleColors indexes them by the enumeration's value.
const std::array<StyleColors, kThemeCount>& table() {
    // Colours as #RRGGBB.
    static const std::array<StyleColors, kThemeCount> t = {
        // tsCustom: the designed look.
        make(0xE9EEF4, 0xC9D6E5, 0x1E395B, 0x15428B, 0xFBFCFD, 0xDCE5F0, 0xFFF3C8, 0xFFD76E, 0xFFBD69,
             0xFF9C3C, 0x15283F, 0x8BA0BC, 0xF5F8FB, 0xE3EBF4, 0xFFE28A),
        // tsOffice2003Blue
        make(0xDDECFE, 0x81A9E2, 0x0B2F73, 0x0B2F73, 0xE3EFFF, 0x9EBEF5, 0xFFF2C8, 0xFFD38B, 0xFEAD5F,
             0xFFCB8F, 0x000000, 0x3B619C, 0xE3EFFF, 0xC4DAFA, 0xFFD38B),
        // tsOffice2003Classic
        make(0xF7F7F7, 0xD6D3CE, 0x000000, 0x000000, 0xFFFFFF, 0xD6D3CE, 0xC1D2EE, 0xC1D2EE, 0x98B5E2,
             0x98B5E2, 0x000000, 0x808080, 0xF4F3EE, 0xE7E7EF, 0xC1D2EE),
        // tsOffice2003Olive
        make(0xF4F7DE, 0xB7C691, 0x3B4E1E, 0x3B4E1E, 0xF4F7DE, 0xC2D1A2, 0xFFF2C8, 0xFFD38B, 0xFEAD5F,
             0xFFCB8F, 0x000000, 0x75845E, 0xF4F7DE, 0xDEEFEF, 0xFFD38B),
        // tsOffice2003Silver
        make(0xF3F3F7, 0xA8A7BE, 0x3F3D3D, 0x3F3D3D, 0xF3F3F7, 0xC3C3D3, 0xFFF2C8, 0xFFD38B, 0xFEAD5F,
             0xFFCB8F, 0x000000, 0x7C7C94, 0xF3F3F7, 0xE7E7F7, 0xFFD38B),
        // tsOffice2007Luna
        make(0xE3EFFF, 0xAFD2FF, 0x15428B, 0x15428B, 0xF5F9FF, 0xC7DFFF, 0xFFFBD0, 0xFFD96B, 0xFFBD69,
             0xFFAC42, 0x15428B, 0x8DB2E3, 0xEDF4FF, 0xC8D9F0, 0xFFE28A),
        // tsOffice2007Obsidian
        make(0xD7DADF, 0x8E939B, 0x000000, 0x000000, 0xF2F2F2, 0xC9CCD1, 0xFFFBD0, 0xFFD96B, 0xFFBD69,
             0xFFAC42, 0x000000, 0x6F737A, 0xE6F0F1, 0xB5BCC6, 0xFFE28A),
        // tsOffice2007Silver (texts a shade darker than the original grey, which
        // read too faint on a pressed button)
        make(0xF8F8F9, 0xDDDEE3, 0x40464E, 0x40464E, 0xFAFAFA, 0xDCDDE1, 0xFFFBD0, 0xFFD96B, 0xFFBD69,
             0xFFAC42, 0x40464E, 0x9199A4, 0xF3F3F7, 0xDEDDDE, 0xFFE28A),
        // tsTerminal: white on the navy selection
        make(0xD4D0C8, 0xD4D0C8, 0x000000, 0x000080, 0xD4D0C8, 0xD4D0C8, 0xE4E2DC, 0xE4E2DC, 0xB0ADA6,
             0xB0ADA6, 0x000000, 0x404040, 0xD4D0C8, 0xD4D0C8, 0x0A246A, 0xFFFFFF),
        // tsWhidbey
        make(0xF2F3F5, 0x98987E, 0x000000, 0x000000, 0xFEFEFE, 0xD8D7C9, 0xFFE7A2, 0xFFD87A, 0xE6B75B,
             0xD59A3C, 0x000000, 0x7E9898, 0xEFEEEB, 0xE0DED6, 0xFFD87A),
        // tsWindows7
        make(0xFBFCFD, 0xDCE6F4, 0x1E395B, 0x1E395B, 0xFCFDFE, 0xE7EDF6, 0xEBF4FD, 0xC4DDF6, 0xC2DCF5,
             0x99C6EE, 0x1E395B, 0x8DA2BD, 0xFAFBFD, 0xEBF3FD, 0xCCE4F7),
        // tsWindowsVista
        make(0xF7FBFF, 0xD5EFFC, 0x1E395B, 0x1E395B, 0xFDFEFF, 0xE6EDF3, 0xE3F4FC, 0xBDE6FD, 0xC4E5F6,
             0x98D1EF, 0x1E395B, 0x76A3C1, 0xF1F8FD, 0xD5EFFC, 0xBDE6FD),
        // tsWindowsXP: white on a selection blue deep enough for it
        make(0xFFFFFF, 0xD6DFF7, 0x215DC6, 0x215DC6, 0xFFFFFF, 0xD6D0C5, 0xFFFAE5, 0xF8B330, 0xE5E5DE,
             0xCDCAC3, 0x000000, 0x003C74, 0xFFFFFF, 0xECE9D8, 0x2858A8, 0xFFFFFF),
    };
    return t;
}
}  // namespace

// No range check: style must be below kThemeCount.
const StyleColors& styleColors(StylerStyle style) { return table()[static_cast<std::size_t>(style)]; }

// Only direct children of form are searched. With create false and no styler present, the result
// is null.
FormStyler* FormStyler::of(QWidget* form, bool create) {
    if (!form) return nullptr;
    if (auto* s = form->findChild<FormStyler*>(QString(), Qt::FindDirectChildrenOnly)) return s;
    return create ? new FormStyler(form) : nullptr;
}

FormStyler::FormStyler(QWidget* form) : QObject(form) { setObjectName(QStringLiteral("AdvFormStyler")); }

void FormStyler::setStyle(StylerStyle style) {
    // Setting the same style again repaints nothing.
    if (style == m_style) return;
    m_style = style;
    // When the parent is not a widget the style is only stored. Otherwise every descendant widget
    // is scheduled for repaint, so controls that take their colours through colorsFor redraw with
    // the new style.
    if (auto* form = qobject_cast<QWidget*>(parent())) {
        form->update();
        for (QWidget* w : form->findChildren<QWidget*>()) w->update();
    }
}

const StyleColors& colorsFor(const QWidget* w) {
    // window() gives the top-level window, so a control nested at any depth finds the styler of
    // its window. A null w gets the tsCustom colours.
    const QWidget* form = w ? w->window() : nullptr;
    if (form) {
        if (auto* s = form->findChild<FormStyler*>(QString(), Qt::FindDirectChildrenOnly))
            return styleColors(s->style());
    }
    return styleColors(StylerStyle::tsCustom);
}

QColor colorFromTColor(unsigned value) {
    // The high bit marks a system colour. Index 3 gives a fixed grey-blue, 15 (kClBtnFace) the
    // palette's Button colour, and any other index the palette's Window colour.
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 3: return QColor(0xBF, 0xCD, 0xDB);  // inactive caption
        case 15: return QApplication::palette().color(QPalette::Button);
        default: return QApplication::palette().color(QPalette::Window);
        }
    }
    // Byte order $00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33. Bits 24 to 30 are
    // ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

unsigned tcolorFromColor(const QColor& c) {
    // Alpha is dropped, and a system colour comes back as its plain RGB value: converting
    // kClBtnFace and back does not return 0x8000000F.
    return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
}

}  // namespace vsc::ui
