/*
 * Moves form text and layout between live widgets and the neutral records. describeForm() walks
 * the components a form owns and reads each one's name, classes, caption, hint, geometry, font
 * size, page index and grid columns. LoadFormObjects() reads the stored records for the form's
 * object name, asks planFormLoad() for a plan, and has applyFormLoad() write each planned field
 * back to the component with the same name. Captions are read and written through matching type
 * checks in the same order, so saving and loading use the same property for each kind of
 * component.
 */
#include "langedit/ui/formdescription.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>

#include "foundation/skin/skinrules.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/groups.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "langedit/languages.h"

namespace vsc::langedit::ui {

using namespace vsc::ui;

namespace {

// Only the two edit kinds carry an attached label; any other component gives null, and the label
// update is skipped for it.
AttachedLabel* attachedLabelOf(QObject* obj) {
    if (auto* e = qobject_cast<AdvEdit*>(obj)) return &e->editLabel();
    if (auto* s = qobject_cast<AdvSpinEdit*>(obj)) return &s->editLabel();
    return nullptr;
}

// The text the records keep for a component, by its kind.
QString recordedText(QObject* obj) {
    // The first kind that matches decides which property holds the text, and setRecordedText()
    // must keep the same order so a load writes the property a save read.
    if (auto* e = qobject_cast<AdvEdit*>(obj)) return e->labelCaption();
    if (auto* s = qobject_cast<AdvSpinEdit*>(obj)) return s->labelCaption();
    if (auto* p = qobject_cast<PagerPage*>(obj)) return p->caption();
    if (auto* p = qobject_cast<SmoothPanel*>(obj)) return p->captionText();
    if (auto* p = qobject_cast<ToolPanel*>(obj)) return p->caption();
    if (auto* g = qobject_cast<QGroupBox*>(obj)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(obj)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(obj)) return l->text();
    if (auto* a = qobject_cast<QAction*>(obj)) return a->text();
    return {};
}

void setRecordedText(QObject* obj, const QString& text) {
    if (auto* e = qobject_cast<AdvEdit*>(obj)) e->setLabelCaption(text);
    else if (auto* s = qobject_cast<AdvSpinEdit*>(obj)) s->setLabelCaption(text);
    else if (auto* p = qobject_cast<PagerPage*>(obj)) p->setCaption(text);
    else if (auto* sp = qobject_cast<SmoothPanel*>(obj)) sp->setCaptionText(text);
    else if (auto* tp = qobject_cast<ToolPanel*>(obj)) tp->setCaption(text);
    else if (auto* g = qobject_cast<QGroupBox*>(obj)) g->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(obj)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(obj)) l->setText(text);
    else if (auto* a = qobject_cast<QAction*>(obj)) a->setText(text);
}

// Reads tooltips from widgets and actions, but applyFormLoad() writes a hint back only to widgets.
QString hintOf(QObject* obj) {
    if (auto* w = qobject_cast<QWidget*>(obj)) return w->toolTip();
    if (auto* a = qobject_cast<QAction*>(obj)) return a->toolTip();
    return {};
}

}  // namespace

// A null form gives an empty description.
FormDescription describeForm(const QWidget* form) {
    FormDescription d;
    if (!form) return d;
    d.name = form->objectName();
    d.clientWidth = form->width();
    for (QObject* obj : ownedComponents(form)) {
        ControlDescription c;
        c.name = obj->objectName();
        c.classes = componentAncestry(obj);
        c.text = recordedText(obj);
        c.hint = hintOf(obj);
        // Geometry comes from Qt's position, which is relative to the parent widget. Components
        // that are not widgets, such as actions, keep the default geometry and parent fields.
        if (auto* w = qobject_cast<QWidget*>(obj)) {
            if (const QWidget* parent = w->parentWidget()) {
                c.parentClass = componentClass(parent);
                c.parentWidth = parent->width();
            }
            c.top = w->y();
            c.left = w->x();
            c.height = w->height();
            c.width = w->width();
            // Qt gives -1 here for a font sized in pixels; applyFormLoad() ignores sizes that are
            // not positive.
            c.fontSize = w->font().pointSize();
        }
        if (auto* page = qobject_cast<PagerPage*>(obj)) c.pageIndex = page->pageIndex();
        if (auto* grid = qobject_cast<DBAdvGrid*>(obj)) {
            for (int i = 0; i < grid->columnCount(); ++i) {
                const GridColumn* col = grid->column(i);
                // Each column's alignment is stored as text through AlignmentToText, and
                // TextToAlignment turns it back on load.
                c.columns.append({componentClass(col), col->fieldName(), col->header(), col->width(),
                                  AlignmentToText(col->alignment())});
            }
        }
        d.controls.append(c);
    }
    return d;
}

void applyFormLoad(QWidget* form, const QList<ControlUpdate>& plan, bool rtl) {
    if (!form) return;
    // The windows are designed right to left; a left-to-right language turns the form's
    // own layouts round too (controls that set their own direction keep it).
    if (!rtl) form->setLayoutDirection(Qt::LeftToRight);
    for (const ControlUpdate& u : plan) {
        // Components are matched by object name, and a name the form does not have is skipped.
        QObject* obj = findComponent(form, u.name);
        if (!obj) continue;
        if (u.caption) setRecordedText(obj, *u.caption);
        if (u.hint) {
            if (auto* w = qobject_cast<QWidget*>(obj)) w->setToolTip(*u.hint);
        }
        auto* w = qobject_cast<QWidget*>(obj);
        if (w) {
            QPoint pos = w->pos();
            if (u.top) pos.setY(*u.top);
            // A planned left is skipped for a component tagged 100 when the plan asks for that,
            // while its top is still applied.
            if (u.left && !(u.leftOnlyBelowTag100 && tagOf(obj) == 100)) pos.setX(*u.left);
            // The widget is moved only when its position actually changes.
            if (pos != w->pos()) w->move(pos);
            if (u.rightToLeft) setBiDiMode(w, *u.rightToLeft ? bdRightToLeft : bdLeftToRight);
            if (u.fontSize && *u.fontSize > 0) {
                QFont f = w->font();
                f.setPointSize(*u.fontSize);
                w->setFont(f);
            }
        }
        if (u.labelRightToLeft) {
            if (AttachedLabel* label = attachedLabelOf(obj))
                label->setPosition(*u.labelRightToLeft ? AttachedLabel::lpLeftCenter : AttachedLabel::lpRightCenter);
        }
        if (u.tabsRightToLeft) {
            if (auto* pager = qobject_cast<Pager*>(obj)) {
                pager->setTabPosition(*u.tabsRightToLeft ? Pager::tpRight : Pager::tpLeft);
                // AlignAbsolute keeps left and right as given, so the form's layout direction does
                // not mirror the tab text again.
                pager->setTabTextAlignment((*u.tabsRightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                                           Qt::AlignVCenter);
            }
        }
        if (u.pageIndex) {
            if (auto* page = qobject_cast<PagerPage*>(obj); page && page->pager())
                page->setPageIndex(qBound(0, *u.pageIndex, page->pager()->pageCount() - 1));
        }
        if (auto* grid = qobject_cast<DBAdvGrid*>(obj)) {
            for (const ColumnUpdate& cu : u.columns) {
                // Columns are looked up by position, and an index the grid does not have is
                // skipped. The field name, header and alignment are always written, and the width
                // only when the plan gives one.
                GridColumn* col = grid->column(cu.index);
                if (!col) continue;
                col->setFieldName(cu.fieldName);
                if (cu.width) col->setWidth(*cu.width);
                col->setHeader(cu.header);
                col->setAlignment(TextToAlignment(cu.alignment));
            }
        }
    }
}

bool SaveFormObjects(LocalDatabase& db, const QString& lang, const QString& proj, const QWidget* form,
                     QString* error) {
    // Describes the live form and saves it through the data layer's function of the same name.
    return langedit::SaveFormObjects(db, lang, proj, describeForm(form), error);
}

LoadResult LoadFormObjects(LocalDatabase& db, const QString& lang, const QString& proj, QWidget* form,
                           QString* error) {
    if (!form) return LoadResult::Failed;
    // The form's object name is the key of its records, so it must match the name used when
    // saving.
    const std::optional<QList<LayoutRecord>> rows = selectFormRecords(db, lang, proj, form->objectName(), error);
    if (!rows) return LoadResult::Failed;
    // When there are no rows, nothing is applied, including the form's direction.
    if (rows->isEmpty()) return LoadResult::NoRows;
    const bool rtl = isRightToLeftLanguage(lang);
    applyFormLoad(form, planFormLoad(*rows, rtl), rtl);
    return LoadResult::Applied;
}

QString noLanguageDataText() { return QStringLiteral("Contact administrator for language data"); }

}  // namespace vsc::langedit::ui
