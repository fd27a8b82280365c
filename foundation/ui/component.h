#pragma once
// Component classes of the widget kit.
//
// Every widget of the kit declares the class name the forms' design data and the
// skinning rules know it by (TAdvGlowButton, TLabel, ...) with
// Q_CLASSINFO("ComponentClass", "..."). A subclass declares its own name and still
// counts as each of its ancestors, so a rule for TAdvGlowButton also reaches a
// TDBAdvGlowButton. Objects without a declared name are not components.
//
// The Tag is a plain integer carried by any object (dynamic property "Tag"); the
// skin keeps the designed font, height or caption options of components whose Tag
// is 100 or more.

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace vsc::ui {

inline constexpr const char* kComponentClassKey = "ComponentClass";

// The component class of obj (its most derived declaration), or an empty text.
QString componentClass(const QObject* obj);
// The component classes of obj from the most derived up to the root.
QStringList componentAncestry(const QObject* obj);
// True when obj is of component class cls or descends from it.
bool componentIs(const QObject* obj, const char* cls);
// True when obj's own component class is exactly cls.
bool componentIsExactly(const QObject* obj, const char* cls);

int tagOf(const QObject* obj);
void setTag(QObject* obj, int tag);

// Font character set carried beside a widget's font (fonts are Unicode here; the
// value is kept so the design data and the skin can read it back).
int fontCharset(const QObject* obj);
void setFontCharset(QObject* obj, int charset);

// Pop-up hints: a widget whose "ShowHint" property is false shows no tool tip.
bool showHint(const QObject* obj);
void setShowHint(QObject* obj, bool on);

// Bidirectional mode of a control (the language data's direction of a control).
enum BiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
BiDiMode biDiMode(const QWidget* w);
// bdRightToLeft lays the control out right to left, bdLeftToRight left to right; the
// reading-only modes keep the layout (the text itself still reads right to left).
void setBiDiMode(QWidget* w, BiDiMode mode);

// A box whose content reads left to right inside a right-to-left window: times,
// dates, addresses, numbers and file paths. The box lays itself out left to right (a
// time reads 23:59:59, a path starts at the left), its attached label and the button
// of a button edit stay where the window's direction puts them, and a load of layout
// records (setBiDiMode) does not turn it back.
void setLeftToRightEntry(QWidget* box);
bool isLeftToRightEntry(const QWidget* w);

// Ctl3D: false gives the control a flat frame (kept as a property).
void setCtl3D(QWidget* w, bool on);

// Sets a control's height, keeping its top and width (fixed when a layout holds it).
void setComponentHeight(QWidget* w, int height);

// The components a form owns, in creation order (depth first).
QList<QObject*> ownedComponents(const QWidget* form);
// The component named name among those the form owns, or null.
QObject* findComponent(const QWidget* form, const QString& name);

}  // namespace vsc::ui
