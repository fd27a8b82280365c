#include "foundation/ui/lists.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QSet>
#include <QStorageInfo>
#include <QStyledItemDelegate>

#include "foundation/ui/formstyler.h"

namespace vsc::ui {

namespace {
// Items wrapped at the width the list shows them in.
class WrappingItemDelegate : public QStyledItemDelegate {
public:
    explicit WrappingItemDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.rect = QRect(QPoint(0, 0), QSize(m_list->viewport()->width(), qMax(1, o.rect.height())));
        const QSize hint = m_list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), m_list);
        return QSize(qMin(hint.width(), m_list->viewport()->width()), hint.height());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::WrapText;
        // The text's room: the list's width less the item's text margins on both sides.
        const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
        option->text = breakableWords(option->text, option->fontMetrics, m_list->viewport()->width() - 2 * margin);
    }

private:
    // Qt wraps items only where words break; a word wider than the list (a host name
    // such as "recorder01.site.example.org") would be cut. Such a word may break after
    // any character that joins no letters (zero-width spaces, shown as nothing).
    static QString breakableWords(const QString& text, const QFontMetrics& metrics, int width) {
        const QStringList words = text.split(QLatin1Char(' '));
        bool changed = false;
        QStringList out;
        for (const QString& word : words) {
            if (metrics.horizontalAdvance(word) <= width) {
                out << word;
                continue;
            }
            QString broken;
            for (const QChar c : word) {
                broken += c;
                if (c.script() != QChar::Script_Arabic) broken += QChar(0x200B);
            }
            out << broken;
            changed = true;
        }
        return changed ? out.join(QLatin1Char(' ')) : text;
    }

    QListWidget* m_list;
};
}  // namespace

void ListBox::setWrapsLongItems(bool on) {
    if (m_wraps == on) return;
    m_wraps = on;
    setItemDelegate(on ? static_cast<QAbstractItemDelegate*>(new WrappingItemDelegate(this))
                       : static_cast<QAbstractItemDelegate*>(new QStyledItemDelegate(this)));
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    scheduleDelayedItemsLayout();
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // Another width (a scroll bar come or gone): the items wrap anew.
    if (m_wraps && event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

void CheckListBox::addCheckItem(const QString& caption, bool checked) {
    auto* item = new QListWidgetItem(caption, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListBox::isChecked(int row) const {
    const QListWidgetItem* i = item(row);
    return i && i->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int row, bool on) {
    if (QListWidgetItem* i = item(row)) i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

Outline::Outline(QWidget* parent) : QTreeWidget(parent) { setHeaderHidden(true); }

namespace {
// An item's font: its own (Qt::FontRole) over the list's.
QFont fontOfItem(const QModelIndex& index, const QFont& listFont) {
    const QVariant f = index.data(Qt::FontRole);
    return f.isValid() ? f.value<QFont>().resolve(listFont) : listFont;
}

class SmoothItemDelegate : public QStyledItemDelegate {
public:
    explicit SmoothItemDelegate(SmoothListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    // An item is as wide as the list shows it (the view makes each as wide as its
    // viewport, whatever a scroll bar takes): it asks for no width of its own, which
    // would keep a horizontal scroll bar once a vertical one narrows the viewport.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(1, m_list->itemHeight());
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const StyleColors& c = colorsFor(m_list);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(2, 1, -2, -1);
        const bool selected = option.state & QStyle::State_Selected;
        p->setPen(c.border);
        p->setBrush(selected ? c.selection : option.palette.color(QPalette::Base));
        p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

        // Texts run in the list's direction, so that a mark at the start of a Persian
        // text ("±" of a pan-tilt-zoom camera) stands at its right end.
        p->setLayoutDirection(m_list->layoutDirection());
        const SmoothListBox::ItemPlaces at = m_list->itemPlaces(option.rect, fontOfItem(index, option.font), index);
        const QPixmap pic = index.data(SmoothListBox::PictureRole).value<QPixmap>();
        if (!pic.isNull())
            p->drawPixmap(at.picture, pic.scaled(at.picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        if (!at.button.isEmpty()) {
            p->setBrush(c.buttonTo);
            p->setPen(c.border);
            p->drawRoundedRect(QRectF(at.button).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p->setPen(c.buttonText);
            p->drawText(at.button, Qt::AlignCenter, index.data(SmoothListBox::ButtonRole).toString());
        }
        const Qt::Alignment h = m_list->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        const QString info = index.data(SmoothListBox::InfoRole).toString();
        p->setFont(at.captionFont);
        p->setPen(selected ? c.selectionText : option.palette.color(QPalette::Text));
        // Texts longer than the room left are elided, never clipped at their start. The
        // font's line may be taller than a text's row: its letters reach past the row
        // (fitItemHeight keeps them within the item and apart), not cut at its edges.
        const int flags = int(h | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextDontClip;
        p->drawText(at.caption, flags,
                    p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                at.caption.width()));
        if (!info.isEmpty()) {
            p->setFont(at.infoFont);
            p->setPen(selected ? c.selectionText : QColor(0x55, 0x55, 0x55));
            p->drawText(at.info, flags,
                        p->fontMetrics().elidedText(info, Qt::ElideRight, at.info.width()));
        }
        p->restore();
    }

private:
    SmoothListBox* m_list;
};
}  // namespace

SmoothListBox::SmoothListBox(QWidget* parent) : QListWidget(parent), m_header(new QLabel(this)) {
    setItemDelegate(new SmoothItemDelegate(this));
    setUniformItemSizes(true);
    m_header->setObjectName(QStringLiteral("Header"));
    m_header->setAlignment(Qt::AlignCenter);
    m_header->hide();
}

int SmoothListBox::addItem(const QString& caption, const QString& info, const QPixmap& picture) {
    auto* item = new QListWidgetItem(caption, this);
    item->setData(InfoRole, info);
    if (!picture.isNull()) item->setData(PictureRole, picture);
    return row(item);
}

void SmoothListBox::removeItemAt(int index) { delete takeItem(index); }

QString SmoothListBox::caption(int index) const {
    const QListWidgetItem* i = item(index);
    return i ? i->text() : QString();
}

void SmoothListBox::setCaption(int index, const QString& caption) {
    if (QListWidgetItem* i = item(index)) i->setText(caption);
}

QString SmoothListBox::info(int index) const {
    const QListWidgetItem* i = item(index);
    return i ? i->data(InfoRole).toString() : QString();
}

void SmoothListBox::setInfo(int index, const QString& info) {
    if (QListWidgetItem* i = item(index)) i->setData(InfoRole, info);
}

void SmoothListBox::setPicture(int index, const QPixmap& picture) {
    if (QListWidgetItem* i = item(index)) i->setData(PictureRole, picture);
}

void SmoothListBox::setButton(int index, const QString& caption, bool visible) {
    if (QListWidgetItem* i = item(index)) {
        i->setData(ButtonRole, caption);
        i->setData(ButtonVisibleRole, visible);
    }
}

int SmoothListBox::findCaption(const QString& caption) const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == caption) return i;
    return -1;
}

void SmoothListBox::setItemHeight(int height) {
    m_itemHeight = m_designItemHeight = height;
    doItemsLayout();
}

SmoothListBox::ItemPlaces SmoothListBox::itemPlaces(int index) const {
    const QModelIndex idx = model()->index(index, 0);
    return itemPlaces(visualRect(idx), fontOfItem(idx, font()), idx);
}

SmoothListBox::ItemPlaces SmoothListBox::itemPlaces(const QRect& itemRect, const QFont& font,
                                                    const QModelIndex& index) const {
    ItemPlaces at;
    const QRect r = itemRect.adjusted(2, 1, -2, -1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect body = r.adjusted(6, 3, -6, -3);
    const bool hasInfo = !index.data(InfoRole).toString().isEmpty();
    const QRect captionRow = hasInfo ? QRect(body.left(), body.top(), body.width(), body.height() / 2) : body;
    // An item taller than designed (a larger font) keeps its picture and button in the
    // caption's row, and its information runs under them across the whole item.
    const bool twoRows = hasInfo && itemRect.height() > m_designItemHeight;
    const QRect side = twoRows ? captionRow : body;
    QRect captionBox = captionRow;
    QRect infoBox = QRect(body.left(), captionRow.bottom() + 1, body.width(), body.bottom() - captionRow.bottom());
    const auto takeFromStart = [rtl](QRect& box, const QRect& taken) {
        if (rtl) box.setRight(taken.left() - 6);
        else box.setLeft(taken.right() + 6);
    };
    const auto takeFromEnd = [rtl](QRect& box, const QRect& taken) {
        if (rtl) box.setLeft(taken.right() + 6);
        else box.setRight(taken.left() - 6);
    };
    if (!index.data(PictureRole).value<QPixmap>().isNull()) {
        const int s = qMin(side.height(), kPictureSide);
        at.picture = QRect(rtl ? side.right() - s + 1 : side.left(), side.top() + (side.height() - s) / 2, s, s);
        takeFromStart(captionBox, at.picture);
        if (!twoRows) takeFromStart(infoBox, at.picture);
    }
    if (index.data(ButtonVisibleRole).toBool()) {
        // As high as the row allows (28 at most), as wide as its caption needs (64 at most).
        const int h = qMin(28, side.height());
        const int w = qMin(64, qMax(h, fontMetrics().horizontalAdvance(index.data(ButtonRole).toString()) + 16));
        const int top = side.top() + (side.height() - h) / 2;
        at.button = rtl ? QRect(side.left(), top, w, h) : QRect(side.right() - w + 1, top, w, h);
        takeFromEnd(captionBox, at.button);
        if (!twoRows) takeFromEnd(infoBox, at.button);
    }
    at.captionFont = font;
    at.captionFont.setBold(true);
    at.infoFont = font;
    at.infoFont.setPointSizeF(qMax(6.0, font.pointSizeF() - 1));
    at.caption = captionBox;
    if (hasInfo) at.info = infoBox;
    return at;
}

namespace {
// Each letter of texts, joined to what goes before it (its final form, which reaches
// furthest down) and standing alone.
QString lettersOf(const QSet<QChar>& letters) {
    QString out;
    for (const QChar c : letters) {
        if (c.isSpace()) continue;
        out += QChar(0x0640);  // a tatweel joins the letter
        out += c;
        out += QLatin1Char(' ');
        out += c;
        out += QLatin1Char(' ');
    }
    return out;
}
}  // namespace

void SmoothListBox::fitItemHeight() {
    QSet<QChar> captionLetters, infoLetters;
    QFont font = this->font();
    for (int i = 0; i < count(); ++i) {
        const QListWidgetItem* it = item(i);
        const QVariant f = it->data(Qt::FontRole);
        if (f.isValid()) font = f.value<QFont>().resolve(this->font());
        for (const QChar c : it->text()) captionLetters.insert(c);
        for (const QChar c : it->data(InfoRole).toString()) infoLetters.insert(c);
    }
    int height = m_designItemHeight;
    if (count() > 0) {
        // Lay a sample item out at growing heights until the letters of every caption
        // and information line stay within its frame, apart from each other.
        auto* sample = new QListWidgetItem(lettersOf(captionLetters));
        sample->setData(InfoRole, infoLetters.isEmpty() ? QString() : lettersOf(infoLetters));
        sample->setData(ButtonVisibleRole, item(0)->data(ButtonVisibleRole));
        sample->setData(ButtonRole, item(0)->data(ButtonRole));
        sample->setData(PictureRole, item(0)->data(PictureRole));
        QListWidget scratch;
        scratch.addItem(sample);
        const QModelIndex index = scratch.model()->index(0, 0);
        const auto inkOf = [](const QFont& f, const QRect& box, const QString& text) {
            const QFontMetrics fm(f);
            const int top = box.top() + (box.height() - fm.height()) / 2;
            return fm.tightBoundingRect(text).translated(0, top + fm.ascent());
        };
        for (;; ++height) {
            const QRect itemRect(0, 0, viewport()->width(), height);
            const ItemPlaces at = itemPlaces(itemRect, font, index);
            const QRect inside = itemRect.adjusted(3, 2, -3, -2);
            const QRect caption = inkOf(at.captionFont, at.caption, sample->text());
            bool fits = caption.top() >= inside.top() && caption.bottom() <= inside.bottom();
            if (!at.info.isEmpty()) {
                const QRect info = inkOf(at.infoFont, at.info, sample->data(InfoRole).toString());
                fits = fits && info.bottom() <= inside.bottom() && caption.bottom() < info.top();
            }
            if (fits || height > 8 * QFontMetrics(font).height()) break;
        }
        // Grown, the rows hold a whole picture each.
        if (height > m_designItemHeight) height = qMax(height, 8 + 2 * kRowPicture);
    }
    m_itemHeight = height;
    doItemsLayout();
}

QString SmoothListBox::headerCaption() const { return m_header->text(); }

void SmoothListBox::setHeaderCaption(const QString& caption) {
    m_header->setText(caption);
    m_header->setVisible(!caption.isEmpty());
    placeHeader();
}

QFont SmoothListBox::headerFont() const { return m_header->font(); }

void SmoothListBox::setHeaderFont(const QFont& font) {
    m_header->setFont(font);
    placeHeader();
}

QRect SmoothListBox::buttonRect(int index) const { return itemPlaces(index).button; }

void SmoothListBox::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    placeHeader();
}

void SmoothListBox::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid() && idx.data(ButtonVisibleRole).toBool() &&
        buttonRect(idx.row()).contains(event->position().toPoint())) {
        emit itemButtonClicked(idx.row());
    }
    QListWidget::mouseReleaseEvent(event);
}

void SmoothListBox::placeHeader() {
    const int h = m_header->isVisibleTo(this) ? QFontMetrics(m_header->font()).height() + 10 : 0;
    setViewportMargins(0, h, 0, 0);
    const QRect cr = contentsRect();
    m_header->setGeometry(cr.left(), cr.top(), cr.width(), h);
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) addItem(v.rootPath());
}

void DirectoryListBox::setDirectory(const QString& dir) {
    m_dir = dir;
    clear();
    addItem(QStringLiteral(".."));
    for (const QString& d : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) addItem(d);
}

void FileListBox::setDirectory(const QString& dir, const QStringList& nameFilters) {
    clear();
    addItems(QDir(dir).entryList(nameFilters, QDir::Files, QDir::Name));
}

}  // namespace vsc::ui
