/*
 * Reads the component class names that kit widgets declare with Q_CLASSINFO, walking each object's
 * meta-object chain from the most derived class up so a subclass also matches its ancestors'
 * names. It also keeps small per-object settings (Tag, font charset, hint flag, bidirectional
 * mode, flat frame) as dynamic properties, each with a fallback when the property was never set.
 * Layout helpers set control heights and mark boxes that keep left-to-right entry, and the form
 * helpers walk an object tree depth first to list or find components.
 */
#include "foundation/ui/component.h"

#include <QDateTimeEdit>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QVariant>
#include <QLayout>
#include <QWidget>

namespace vsc::ui {

namespace {
// Scans only the class infos this meta-object adds itself (from classInfoOffset), not inherited
// ones, so walking superClass() yields each level's own name exactly once.
const char* ownDeclaration(const QMetaObject* mo) {
    for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i) {
        const QMetaClassInfo info = mo->classInfo(i);
        if (qstrcmp(info.name(), kComponentClassKey) == 0) return info.value();
    }
    return nullptr;
}

// Pre-order and depth first; it recurses into children that are not components too, so components
// nested inside plain containers are still found. The starting object itself is never added.
void collect(const QObject* parent, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        if (!componentClass(child).isEmpty()) out.append(child);
        collect(child, out);
    }
}
}  // namespace

// Returns the first declaration met from the most derived class up. A DBAdvEditBtn gives
// "TDBAdvEditBtn", not "TAdvEditBtn".
QString componentClass(const QObject* obj) {
    if (!obj) return {};
    for (const QMetaObject* mo = obj->metaObject(); mo; mo = mo->superClass())
        if (const char* name = ownDeclaration(mo)) return QString::fromLatin1(name);
    return {};
}

// For a DBAdvEditBtn this gives ["TDBAdvEditBtn", "TAdvEditBtn", "TAdvEdit"], one entry per
// declaring class.
QStringList componentAncestry(const QObject* obj) {
    QStringList out;
    if (!obj) return out;
    for (const QMetaObject* mo = obj->metaObject(); mo; mo = mo->superClass())
        if (const char* name = ownDeclaration(mo)) out.append(QString::fromLatin1(name));
    return out;
}

// Checks every level of the chain, so componentIs(dbAdvEditBtn, "TAdvEdit") is true; cls must not
// be null, since qstrcmp is reached whenever a level declares a name.
bool componentIs(const QObject* obj, const char* cls) {
    if (!obj) return false;
    for (const QMetaObject* mo = obj->metaObject(); mo; mo = mo->superClass()) {
        const char* name = ownDeclaration(mo);
        if (name && qstrcmp(name, cls) == 0) return true;
    }
    return false;
}

// A null object or one without a declaration gives an empty name, which matches only an empty cls.
bool componentIsExactly(const QObject* obj, const char* cls) {
    return componentClass(obj) == QLatin1String(cls);
}

// An object that was never tagged has no "Tag" property, and an invalid QVariant converts to 0, so
// untagged and null objects both read as 0.
int tagOf(const QObject* obj) { return obj ? obj->property("Tag").toInt() : 0; }
void setTag(QObject* obj, int tag) { obj->setProperty("Tag", tag); }

// The fallback of 1 applies only when the property is absent; a stored 0 is returned as 0.
int fontCharset(const QObject* obj) {
    const QVariant v = obj ? obj->property("FontCharset") : QVariant();
    return v.isValid() ? v.toInt() : 1;  // DEFAULT_CHARSET
}
void setFontCharset(QObject* obj, int charset) { obj->setProperty("FontCharset", charset); }

// Hints are on unless a "ShowHint" property exists and is false; a null object also reads as on.
bool showHint(const QObject* obj) {
    const QVariant v = obj ? obj->property("ShowHint") : QVariant();
    return !v.isValid() || v.toBool();
}
void setShowHint(QObject* obj, bool on) { obj->setProperty("ShowHint", on); }

// A stored "BiDiMode" wins, including the reading-only modes; otherwise the mode is inferred from
// the layout direction, and a null widget reads as left to right.
BiDiMode biDiMode(const QWidget* w) {
    const QVariant v = w ? w->property("BiDiMode") : QVariant();
    if (v.isValid()) return static_cast<BiDiMode>(v.toInt());
    return w && w->layoutDirection() == Qt::RightToLeft ? bdRightToLeft : bdLeftToRight;
}

// The flag is set before the direction change so a later setBiDiMode from loaded layout records
// skips this box.
void setLeftToRightEntry(QWidget* box) {
    box->setProperty("LeftToRightEntry", true);
    // Qt orders a date or time box's sections by the direction in force when its
    // format is set (23:59:59 shows as 59:59:23 right to left): set it again.
    auto* dateTime = qobject_cast<QDateTimeEdit*>(box);
    // The format is read before the direction changes so the same format can be applied again
    // afterwards.
    const QString format = dateTime ? dateTime->displayFormat() : QString();
    box->setLayoutDirection(Qt::LeftToRight);
    if (dateTime) {
        dateTime->setDisplayFormat(format + QLatin1Char(' '));  // an equal format would be ignored
        dateTime->setDisplayFormat(format);
    }
}

bool isLeftToRightEntry(const QWidget* w) { return w && w->property("LeftToRightEntry").toBool(); }

// The mode is stored even for the reading-only modes, which leave the layout direction as it was,
// so biDiMode reads them back.
void setBiDiMode(QWidget* w, BiDiMode mode) {
    if (isLeftToRightEntry(w)) return;  // its content reads left to right in any language
    w->setProperty("BiDiMode", int(mode));
    if (mode == bdRightToLeft) w->setLayoutDirection(Qt::RightToLeft);
    else if (mode == bdLeftToRight) w->setLayoutDirection(Qt::LeftToRight);
}

void setCtl3D(QWidget* w, bool on) { w->setProperty("Ctl3D", on); }

// A height set through resize would be overridden by a holding layout or by equal minimum and
// maximum heights, so those cases fix the height instead; otherwise resize keeps the position and
// width.
void setComponentHeight(QWidget* w, int height) {
    const QWidget* parent = w->parentWidget();
    if ((parent && parent->layout() && parent->layout()->indexOf(w) >= 0) || w->minimumHeight() == w->maximumHeight())
        w->setFixedHeight(height);
    else
        w->resize(w->width(), height);
}

// A null form gives an empty list.
QList<QObject*> ownedComponents(const QWidget* form) {
    QList<QObject*> out;
    if (form) collect(form, out);
    return out;
}

// Builds the full component list on each call and returns the first name match in depth-first
// order, so of two components with the same name the earlier one wins.
QObject* findComponent(const QWidget* form, const QString& name) {
    for (QObject* obj : ownedComponents(form))
        if (obj->objectName() == name) return obj;
    return nullptr;
}

}  // namespace vsc::ui
