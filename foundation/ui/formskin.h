#pragma once
// Form skinning: every window restyles the components it owns from the interface
// globals (font name and size, character set, theme) when it is created or shown.

#include <QFont>

class QWidget;

namespace vsc::ui {

// The UI font: UiFontName at UiFontSize points.
QFont uiFont();

// Restyles form and every component it owns, by component class (first matching
// rule), from the interface globals. Only the medium colour has an effect (edits,
// lists and boxes); the dark colour and the theme argument are not used (the theme
// is read from UiTheme). Colours are Windows colour values ($00BBGGRR).
void ApplyFormSkin(QWidget* form, unsigned darkColor, unsigned mediumColor, int theme);
// ApplyFormSkin with the main window's skin colours and the current theme.
void ApplyFormSkin(QWidget* form);

// The font cap and reading direction, with the primary screen's resolution.
void ClampFontAndSetRtl();
// The primary screen's pixels per inch (vertical, rounded).
int screenDpi();

// Gives the focus to the next control in tab order (Enter in some dialogs). A
// control's tab order is its "TabOrder" property, or else its position among the
// components of its parent. Stops after one full cycle when nothing can take it.
void FocusNextControl(QWidget* form);
int tabOrderOf(const QWidget* w);
void setTabOrderValue(QWidget* w, int order);

}  // namespace vsc::ui
