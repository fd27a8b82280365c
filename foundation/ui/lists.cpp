#include "foundation/ui/lists.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStorageInfo>
#include <QStyledItemDelegate>

#include "foundation/ui/formstyler.h"

namespace vsc::ui {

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
class SmoothItemDelegate : public QStyledItemDelegate {
public:
    explicit SmoothItemDelegate(SmoothListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), m_list->itemHeight());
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
        const SmoothListBox::ItemPlaces at = m_list->itemPlaces(option.rect, option.font, index);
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
        // Texts longer than the room left are elided, never clipped at their start.
        p->drawText(at.caption, int(h | Qt::AlignAbsolute | Qt::AlignVCenter),
                    p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                at.caption.width()));
        if (!info.isEmpty()) {
            p->setFont(at.infoFont);
            p->setPen(selected ? c.selectionText : QColor(0x55, 0x55, 0x55));
            p->drawText(at.info, int(h | Qt::AlignAbsolute | Qt::AlignVCenter),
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
    m_itemHeight = height;
    doItemsLayout();
}

SmoothListBox::ItemPlaces SmoothListBox::itemPlaces(int index) const {
    const QModelIndex idx = model()->index(index, 0);
    QFont font = this->font();
    const QVariant f = idx.data(Qt::FontRole);
    if (f.isValid()) font = f.value<QFont>().resolve(font);
    return itemPlaces(visualRect(idx), font, idx);
}

SmoothListBox::ItemPlaces SmoothListBox::itemPlaces(const QRect& itemRect, const QFont& font,
                                                    const QModelIndex& index) const {
    ItemPlaces at;
    const QRect r = itemRect.adjusted(2, 1, -2, -1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect body = r.adjusted(6, 3, -6, -3);
    if (!index.data(PictureRole).value<QPixmap>().isNull()) {
        const int side = body.height();
        at.picture = QRect(rtl ? body.right() - side + 1 : body.left(), body.top(), side, side);
        if (rtl) body.setRight(at.picture.left() - 6);
        else body.setLeft(at.picture.right() + 6);
    }
    if (index.data(ButtonVisibleRole).toBool()) {
        at.button = buttonRect(index.row());
        if (rtl) body.setLeft(at.button.right() + 6);
        else body.setRight(at.button.left() - 6);
    }
    at.captionFont = font;
    at.captionFont.setBold(true);
    at.infoFont = font;
    at.infoFont.setPointSizeF(qMax(6.0, font.pointSizeF() - 1));
    const bool hasInfo = !index.data(InfoRole).toString().isEmpty();
    at.caption = hasInfo ? QRect(body.left(), body.top(), body.width(), body.height() / 2) : body;
    if (hasInfo) at.info = QRect(body.left(), at.caption.bottom() + 1, body.width(), body.bottom() - at.caption.bottom());
    return at;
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

QRect SmoothListBox::buttonRect(int index) const {
    const QRect r = visualRect(model()->index(index, 0)).adjusted(8, 4, -8, -4);
    const int w = qMin(64, r.width() / 3);
    const int h = qMin(28, r.height());
    const int top = r.top() + (r.height() - h) / 2;
    return layoutDirection() == Qt::RightToLeft ? QRect(r.left(), top, w, h) : QRect(r.right() - w + 1, top, w, h);
}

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
