/*
 * Runs a paged widget: an ordered list of pages, mirrored page for page in a QStackedWidget, with
 * a tab strip the pager paints itself. The strip is a plain child widget. The pager's event filter
 * paints it and turns a left press on an enabled tab into a page switch. Pages keep a QPointer
 * back to their pager, so a tab property change either re-lays out the pager or repaints the
 * strip. Geometry flows from shownTabSize into stripRect, then into relayout, which places the
 * strip and the stack. tabRect computes each visible tab's slot for both painting and hit-testing.
 */
#include "foundation/ui/pager.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>

#include "foundation/ui/formstyler.h"

namespace vsc::ui {

// A pager given this styler through setStyler is connected to changed and re-lays out, since tab
// sizes depend on the font.
void PagerStyler::setTabFont(const QFont& font) {
    m_tabFont = font;
    emit changed();
}

PagerPage::PagerPage(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

// A caption can widen every tab through shownTabSize, so the whole pager is re-laid out, not just
// repainted.
void PagerPage::setCaption(const QString& caption) {
    m_caption = caption;
    if (m_pager) m_pager->relayout();
}

// An icon does not change tab sizes, so repainting the strip is enough.
void PagerPage::setIcon(const QIcon& icon) {
    m_icon = icon;
    if (m_pager) m_pager->m_strip->update();
}

// Hidden tabs take no slot and are skipped by shownTabSize, so both positions and sizes can
// change.
void PagerPage::setTabVisible(bool on) {
    m_tabVisible = on;
    if (m_pager) m_pager->relayout();
}

void PagerPage::setTabEnabled(bool on) {
    m_tabEnabled = on;
    if (m_pager) m_pager->m_strip->update();
}

int PagerPage::pageIndex() const { return m_pager ? m_pager->indexOf(this) : -1; }

void PagerPage::setPageIndex(int index) {
    if (m_pager) m_pager->movePage(this, index);
}

// The strip paints nothing by itself: its paint and mouse events reach eventFilter through this
// filter.
Pager::Pager(QWidget* parent) : QWidget(parent), m_strip(new QWidget(this)), m_stack(new QStackedWidget(this)) {
    m_strip->setObjectName(QStringLiteral("TabStrip"));
    m_strip->installEventFilter(this);
    m_strip->setMouseTracking(true);
}

int Pager::addPage(PagerPage* page) { return insertPage(pageCount(), page); }

// The index is clamped to 0..pageCount(). The active page is held as a pointer so m_active follows
// it when the insertion shifts indices. For example, with B active at 1 in A,B, inserting at 0
// gives m_active 2, and no signal is emitted. The first page added to an empty pager becomes
// active and emits currentChanged.
int Pager::insertPage(int index, PagerPage* page) {
    index = qBound(0, index, pageCount());
    PagerPage* before = activePage();
    m_pages.insert(index, page);
    page->m_pager = this;
    m_stack->insertWidget(index, page);
    if (m_active < 0) {
        setActivePageIndex(index);
    } else {
        m_active = indexOf(before);
    }
    m_strip->update();
    return index;
}

// The page is detached and unparented but not deleted.
void Pager::removePage(PagerPage* page) {
    const int i = indexOf(page);
    if (i < 0) return;
    PagerPage* active = activePage();
    m_pages.removeAt(i);
    m_stack->removeWidget(page);
    page->m_pager = nullptr;
    page->setParent(nullptr);
    // m_active is cleared first so setActivePageIndex does not return early on an equal index. The
    // page that slid into the removed slot becomes active, or the new last page. For example,
    // removing the active index 2 of 3 activates 1. An emptied pager signals -1.
    if (active == page) {
        m_active = -1;
        if (!m_pages.isEmpty()) setActivePageIndex(qMin(i, pageCount() - 1));
        else emit currentChanged(-1);
    } else {
        // A shift of the active index caused by removing an earlier page is tracked without a
        // signal.
        m_active = indexOf(active);
    }
    m_strip->update();
}

PagerPage* Pager::page(int index) const { return index >= 0 && index < pageCount() ? m_pages[index] : nullptr; }

// The target is clamped to the last index. The stack is reordered by removing and reinserting the
// page, which can change its current widget, so the active page is made current again afterwards.
// m_active is re-derived silently.
void Pager::movePage(PagerPage* page, int index) {
    const int from = indexOf(page);
    if (from < 0) return;
    index = qBound(0, index, pageCount() - 1);
    if (from == index) return;
    PagerPage* active = activePage();
    m_pages.move(from, index);
    m_stack->removeWidget(page);
    m_stack->insertWidget(index, page);
    m_active = indexOf(active);
    if (active) m_stack->setCurrentWidget(active);
    m_strip->update();
}

PagerPage* Pager::activePage() const { return page(m_active); }

// Out-of-range and unchanged indices do nothing, so currentChanged fires only on a real change.
void Pager::setActivePageIndex(int index) {
    if (index < 0 || index >= pageCount() || index == m_active) return;
    m_active = index;
    m_stack->setCurrentWidget(m_pages[index]);
    m_strip->update();
    emit currentChanged(index);
}

int Pager::neighbourTab(int step) const {
    const int n = pageCount();
    for (int k = 1; k < n; ++k) {
        // The loop starts at k 1, so the start page itself is never returned. Adding n keeps the
        // index non-negative for step -1. For example, with n 4, active 0 and step -1, k 1 gives
        // (0 + -1 + 4) % 4 = 3. Without an active page the walk starts from 0.
        const int i = ((m_active < 0 ? 0 : m_active) + step * k % n + n) % n;
        if (m_pages[i]->tabVisible() && m_pages[i]->tabEnabled()) return i;
    }
    return -1;
}

void Pager::setSwitchedByKeys(bool on) {
    // Old shortcuts are deleted on every call, so repeated calls never stack duplicates.
    qDeleteAll(m_keys);
    m_keys.clear();
    if (!on) return;
    const auto key = [this](const QKeySequence& sequence, int step) {
        auto* s = new QShortcut(sequence, this, nullptr, nullptr, Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, step] { setActivePageIndex(neighbourTab(step)); });
        m_keys.append(s);
    };
    // When neighbourTab finds nothing it returns -1, which setActivePageIndex ignores.
    key(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    // Ctrl+Shift+Tab can arrive as Backtab, so both forms step backwards.
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
}

void Pager::setTabPosition(TabPosition position) {
    m_position = position;
    relayout();
}

void Pager::setTabSize(const QSize& size) {
    m_tabSize = size;
    relayout();
}

void Pager::setTabTextAlignment(Qt::Alignment alignment) {
    m_textAlignment = alignment;
    m_strip->update();
}

void Pager::setStyler(PagerStyler* styler) {
    // The old styler is disconnected so its changes stop re-laying out this pager. m_styler is a
    // QPointer, so after the styler is deleted tabFont falls back to the pager's font.
    if (m_styler) disconnect(m_styler, nullptr, this, nullptr);
    m_styler = styler;
    if (styler) connect(styler, &PagerStyler::changed, this, &Pager::relayout);
    relayout();
}

QFont Pager::tabFont() const { return m_styler ? m_styler->tabFont() : font(); }

namespace {
constexpr int kTabTextRoom = 14;
}  // namespace

bool Pager::readsAlong(const QString& caption, const QRect& textRect) const {
    // Only side tabs rotate text. A caption that fits across the text rect stays across.
    if (m_position != tpLeft && m_position != tpRight) return false;
    const QFontMetrics fm(tabFont());
    const int width = fm.horizontalAdvance(caption);
    if (width <= textRect.width()) return false;
    if (width <= textRect.height()) return true;  // one line along the tab
    // A tab longer than it is wide reads its caption along it, on more lines if need be.
    if (m_tabSize.height() <= m_tabSize.width()) return false;
    // The width passed is the rect's height, the length along the tab. The tall 10000 limit lets
    // wrapping depend on that length alone.
    const QRect lines = fm.boundingRect(QRect(0, 0, textRect.height(), 10000), Qt::TextWordWrap, caption);
    return lines.width() <= textRect.height() && lines.height() <= textRect.width();
}

QSize Pager::shownTabSize() const {
    // A caption the tab cannot show whole (wrapped across a tab, along a side tab that is
    // longer than it is wide) widens the tabs to hold it.
    QSize size = m_tabSize;
    const QFontMetrics fm(tabFont());
    const bool side = m_position == tpLeft || m_position == tpRight;
    // Tabs only ever widen, never heighten. Each page is judged against the designed size, and
    // qMax keeps the widest need.
    for (const PagerPage* pg : m_pages) {
        if (!pg->tabVisible() || pg->caption().isEmpty()) continue;
        // The tab's frame, the text's margins and what letters reach past their advance.
        const int room = m_tabSize.width() - kTabTextRoom;
        const int length = m_tabSize.height() - kTabTextRoom;
        const int width = fm.horizontalAdvance(pg->caption());
        if (width <= room) continue;
        if (side && width <= length) continue;  // one line along the tab
        const QRect wrapped = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, pg->caption());
        // A caption that wraps across the tab within its width and height keeps the designed size.
        if (wrapped.width() <= room && wrapped.height() <= m_tabSize.height() - 6) continue;
        if (side && m_tabSize.height() > m_tabSize.width()) {
            // Along the tab on more lines: the tab as wide as the lines need.
            const QRect lines = fm.boundingRect(QRect(0, 0, length, 10000), Qt::TextWordWrap, pg->caption());
            if (lines.width() <= length) {
                size.setWidth(qMax(size.width(), lines.height() + kTabTextRoom));
                continue;
            }
        }
        // Otherwise the tab grows to hold the caption on one line. For example, a 100-wide tab
        // with a 120 px caption becomes 134 wide.
        size.setWidth(qMax(size.width(), width + kTabTextRoom));
    }
    return size;
}

void Pager::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Without a styler the tab font is the pager's own font, so a font change resizes the tabs.
    if (event->type() == QEvent::FontChange) relayout();
}

void Pager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

QRect Pager::stripRect() const {
    const QRect r = rect();
    const QSize tab = shownTabSize();
    switch (m_position) {
    case tpTop: return QRect(r.left(), r.top(), r.width(), tab.height());
    // The +1 is needed because QRect::bottom() is top + height - 1.
    case tpBottom: return QRect(r.left(), r.bottom() - tab.height() + 1, r.width(), tab.height());
    case tpLeft: return QRect(r.left(), r.top(), tab.width(), r.height());
    case tpRight: return QRect(r.right() - tab.width() + 1, r.top(), tab.width(), r.height());
    }
    return {};
}

void Pager::relayout() {
    const QRect s = stripRect();
    m_strip->setGeometry(s);
    QRect body = rect();
    switch (m_position) {
    // The stack gets whatever the strip leaves on the opposite side.
    case tpTop: body.setTop(s.bottom() + 1); break;
    case tpBottom: body.setBottom(s.top() - 1); break;
    case tpLeft: body.setLeft(s.right() + 1); break;
    case tpRight: body.setRight(s.left() - 1); break;
    }
    m_stack->setGeometry(body);
    m_strip->update();
}

QRect Pager::tabRect(int index) const {
    const PagerPage* p = page(index);
    if (!p || !p->tabVisible()) return {};
    // The slot counts only visible tabs before index, so hidden tabs leave no gap.
    int slot = 0;
    for (int i = 0; i < index; ++i)
        if (m_pages[i]->tabVisible()) ++slot;
    const QRect s = m_strip->rect();
    const QSize tab = shownTabSize();
    QRect t;
    if (m_position == tpTop || m_position == tpBottom) {
        t = QRect(slot * tab.width(), 0, tab.width(), s.height());
        // In a right-to-left layout horizontal tabs run from the right edge. For example, a 400 px
        // strip with 100 px tabs puts slot 0 at left 300.
        if (layoutDirection() == Qt::RightToLeft) t.moveLeft(s.width() - (slot + 1) * tab.width());
    } else {
        // Side tabs stack downwards and fill the strip's width.
        t = QRect(0, slot * tab.height(), s.width(), tab.height());
    }
    // The rect is returned in pager coordinates, so callers translate by the strip's position.
    return t.translated(m_strip->pos());
}

// pos is in pager coordinates. Hidden tabs have empty rects and never match.
int Pager::tabAt(const QPoint& pos) const {
    for (int i = 0; i < pageCount(); ++i)
        if (tabRect(i).contains(pos)) return i;
    return -1;
}

bool Pager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_strip) {
        if (event->type() == QEvent::Paint) {
            paintStrip(m_strip);
            // The paint event is consumed so the plain widget paints nothing over the tabs.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            // Press positions are in strip coordinates and are mapped to pager coordinates for
            // tabAt.
            const int i = tabAt(m_strip->mapToParent(e->position().toPoint()));
            if (i >= 0 && e->button() == Qt::LeftButton && m_pages[i]->tabEnabled()) {
                setActivePageIndex(i);
                // tabClicked fires even when the tab was already active. The press is not
                // consumed.
                emit tabClicked(i);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Pager::paintStrip(QWidget* strip) {
    const StyleColors& c = colorsFor(this);
    QPainter p(strip);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, strip->height());
    back.setColorAt(0, c.panelFrom);
    back.setColorAt(1, c.panelTo);
    p.fillRect(strip->rect(), back);
    p.setFont(tabFont());
    for (int i = 0; i < pageCount(); ++i) {
        // Tabs are inset 1 px inside their slots. A hidden tab's empty rect is skipped.
        const QRect t = tabRect(i).translated(-strip->pos()).adjusted(1, 1, -1, -1);
        if (t.isEmpty()) continue;
        QLinearGradient g(t.topLeft(), t.bottomLeft());
        if (i == m_active) {
            g.setColorAt(0, c.selection.lighter(120));
            g.setColorAt(1, c.selection);
        } else {
            g.setColorAt(0, c.captionFrom);
            g.setColorAt(1, c.captionTo);
        }
        p.setPen(c.border);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(t).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        const PagerPage* pg = m_pages[i];
        QRect textRect = t.adjusted(4, 2, -4, -2);
        if (!pg->icon().isNull()) {
            // The icon is a square centred at the top of the text rect, leaving 18 px below for a
            // caption when there is one. The text then starts under the icon.
            const int side = qMin(textRect.width(), textRect.height() - (pg->caption().isEmpty() ? 0 : 18));
            const QRect ir(textRect.left() + (textRect.width() - side) / 2, textRect.top(), side, side);
            pg->icon().paint(&p, ir);
            textRect.setTop(ir.bottom() + 1);
        }
        const QColor text = i == m_active ? c.selectionText : c.captionText;
        p.setPen(pg->tabEnabled() ? text : palette().color(QPalette::Disabled, QPalette::WindowText));
        if (readsAlong(pg->caption(), textRect)) {
            // A caption wider than a side tab runs along it (when it is long enough), read
            // from the strip's outer edge.
            p.save();
            p.translate(textRect.center());
            // Left tabs turn -90 and right tabs 90, so text reads from the strip's outer edge.
            p.rotate(m_position == tpRight ? 90 : -90);
            // The rect is centred on the origin with width and height swapped, so after rotation
            // it covers the original text rect.
            const QRect turned(-textRect.height() / 2, -textRect.width() / 2, textRect.height(), textRect.width());
            p.drawText(turned, int(m_textAlignment | Qt::AlignVCenter) | Qt::TextWordWrap, pg->caption());
            p.restore();
        } else {
            p.drawText(textRect, int(m_textAlignment | Qt::AlignVCenter) | Qt::TextWordWrap, pg->caption());
        }
    }
}

}  // namespace vsc::ui
