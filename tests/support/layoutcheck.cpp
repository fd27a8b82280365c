#include "tests/support/layoutcheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEngine>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QTextLayout>
#include <QToolButton>

#include "foundation/ui/buttons.h"
#include "foundation/ui/calendar/calendarmonthgrid.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"

namespace vsc::test {

namespace {

// The protected option builders of the item views and their delegates.
struct ViewAccess : QAbstractItemView {
    static void initOption(const QAbstractItemView* view, QStyleOptionViewItem* option) {
        (view->*(&ViewAccess::initViewItemOption))(option);
    }
};
struct LineEditAccess : QLineEdit {
    static void initOption(const QLineEdit* e, QStyleOptionFrame* option) {
        (e->*(&LineEditAccess::initStyleOption))(option);
    }
};
struct ComboAccess : QComboBox {
    static void initOption(const QComboBox* c, QStyleOptionComboBox* option) {
        (c->*(&ComboAccess::initStyleOption))(option);
    }
};
struct DelegateAccess : QStyledItemDelegate {
    static void initOption(const QStyledItemDelegate* d, QStyleOptionViewItem* option, const QModelIndex& index) {
        (d->*(&DelegateAccess::initStyleOption))(option, index);
    }
};

QString sizeText(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where text drawn into box with flags (as QPainter::drawText lays it out) puts its
// lines, and its letters: a Persian font keeps more room above and below its letters
// than they take, so what a box must hold is the letters themselves, descenders
// included, as they stand on the lines' baselines.
struct TextPlace {
    QRect block;  // the lines
    QRect ink;    // the letters
};
TextPlace placeText(const QFont& font, const QRect& box, int flags, const QString& text) {
    const QFontMetrics fm(font);
    TextPlace t;
    t.block = fm.boundingRect(box, flags, text);
    QStringList lines;
    if (flags & Qt::TextWordWrap) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    } else {
        lines = text.split(QLatin1Char('\n'));
    }
    if (lines.isEmpty()) lines << text;
    const int firstBaseline = t.block.top() + fm.ascent();
    const int lastBaseline = t.block.bottom() + 1 - fm.descent();
    const QRect first = fm.tightBoundingRect(lines.first());
    const QRect last = fm.tightBoundingRect(lines.last());
    t.ink = QRect(QPoint(t.block.left(), firstBaseline + first.top()),
                  QPoint(t.block.right(), lastBaseline + last.bottom()));
    return t;
}

// What a widget's own painting draws as text: each run of text, where its letters
// are and the part of the widget it could be seen in (the widget, less what the
// painter clipped away as it drew; a text taller than the box it is drawn into is
// clipped to that box).
struct DrawnText {
    QString text;
    QRectF letters;
    QRectF area;     // the part of the widget being painted
    QRectF clipped;  // what the painter clipped it to (null: nothing)
};

// A paint device that draws nothing and notes every run of text drawn on it.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QWidget* like) : m_size(like->size()), m_dpiX(like->logicalDpiX()),
                                                 m_dpiY(like->logicalDpiY()) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM: return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QString text = item.text();
            if (text.trimmed().isEmpty()) return;
            const QPainter* painter = this->painter();
            const QTransform toDevice = painter->deviceTransform();
            QRectF letters = QFontMetricsF(item.font()).tightBoundingRect(text).translated(p);
            letters = toDevice.mapRect(letters);
            const QRectF area = systemClip().isEmpty() ? QRectF(systemRect()) : QRectF(systemClip().boundingRect());
            const QRectF clipped = painter->hasClipping() ? toDevice.mapRect(painter->clipBoundingRect()) : QRectF();
            texts.append({text, letters, area, clipped});
        }
        Type type() const override { return QPaintEngine::User; }
        QList<DrawnText> texts;
    };
    QSize m_size;
    int m_dpiX, m_dpiY;
    mutable Engine m_engine;
};

// The texts w draws (with its children when children is true), in w's coordinates.
QList<DrawnText> textsDrawnBy(QWidget* w, bool children) {
    TextRecorder device(w);
    w->render(&device, QPoint(), QRegion(),
              children ? QWidget::RenderFlags(QWidget::DrawChildren) : QWidget::RenderFlags());
    return device.texts();
}

// The lines an item view's cell wraps text into at width (at word breaks, as the
// style wraps it).
QList<QTextLine> layOutWrapped(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << line;
    }
    layout.endLayout();
    return lines;
}
int wrappedLines(const QFont& font, int width, const QString& text) {
    QTextLayout layout(text, font);
    return int(layOutWrapped(layout, width).size());
}
// How many of those lines the style shows in box: a further line only when the lines
// so far and that one fit its height.
int shownLines(const QFont& font, const QRect& box, const QString& text) {
    QTextLayout layout(text, font);
    const QList<QTextLine> lines = layOutWrapped(layout, box.width());
    qreal height = 0;
    for (int i = 0; i < lines.size(); ++i) {
        height += lines[i].height();
        if (i + 1 < lines.size() && height + lines[i].height() > box.height()) return i + 1;
    }
    return int(lines.size());
}

bool isInternalName(const QString& name) { return name.isEmpty() || name.startsWith(QLatin1String("qt_")); }

// The control by the names of its named ancestors from the window down; an unnamed
// control by its class and text.
QString nameOf(const QWidget* w) {
    QStringList parts;
    const QWidget* window = w->window();
    for (const QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget())
        if (!isInternalName(a->objectName())) parts.prepend(a->objectName());
    parts.prepend(window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                  : window->objectName());
    if (!isInternalName(w->objectName())) {
        parts.append(w->objectName());
    } else {
        QString text;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
        if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
        parts.append(QString::fromLatin1(w->metaObject()->className()) +
                     (text.isEmpty() ? QString() : QStringLiteral("[%1]").arg(text)));
    }
    return parts.join(QLatin1Char('/'));
}

bool matches(const char* pattern, const QWidget* w) {
    const QString p = QString::fromUtf8(pattern);
    const QString name = w->objectName();
    if (p.endsWith(QLatin1Char('*'))) return name.startsWith(p.chopped(1));
    return name == p;
}

class Checker {
public:
    explicit Checker(QWidget* window) : m_window(window) {}

    QList<LayoutFinding> run() {
        checkWindow();
        walk(m_window);
        return m_findings;
    }

private:
    void add(const QWidget* w, const char* kind, const QString& text, const QString& detail) {
        m_findings.append({nameOf(w), QString::fromLatin1(kind), text, detail});
    }

    void checkWindow() {
        const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QSize room = screen->availableGeometry().size();
        const QSize own = m_window->frameGeometry().size();
        if (own.width() > room.width() || own.height() > room.height())
            add(m_window, "window larger than the screen", QString(),
                sizeText(own) + QStringLiteral(" on ") + sizeText(room));
    }

    // Where a label's text is drawn within the label, letters included, or an empty
    // rectangle for a label without text; records when it does not fit.
    QRect checkLabel(QLabel* l) {
        const QString text = l->text();
        if (text.isEmpty()) return QRect();
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QRect cr = l->contentsRect();
        const int m = l->margin();
        cr.adjust(m, m, -m, -m);
        if (rich) {
            // Laid out as the label lays it out.
            if (l->wordWrap()) {
                const int need = l->heightForWidth(l->width());
                if (need > l->height())
                    add(l, "label cut", text, QStringLiteral("needs height %1, has %2").arg(need).arg(l->height()));
            } else if (l->sizeHint().width() > l->width() || l->sizeHint().height() > l->height()) {
                add(l, "label cut", text, QStringLiteral("needs %1, has %2").arg(sizeText(l->sizeHint()), sizeText(l->size())));
            }
            return l->rect();
        }
        int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
        if (l->wordWrap()) flags |= Qt::TextWordWrap;
        const TextPlace at = placeText(l->font(), cr, flags, text);
        if (at.block.width() > cr.width())
            add(l, "label cut", text, QStringLiteral("text %1 wide in %2").arg(at.block.width()).arg(cr.width()));
        else if (!l->rect().contains(at.ink))
            add(l, "label letters cut", text,
                QStringLiteral("letters at %1 in %2").arg(rectText(at.ink), rectText(l->rect())));
        return at.ink;
    }

    // Checks a button's text; answers where its letters are (empty without text).
    QRect checkButton(QAbstractButton* b) {
        const QString text = b->text();
        if (auto* g = qobject_cast<vsc::ui::GlowButton*>(b)) {
            if (text.isEmpty()) return QRect();
            const QRect box = g->captionRect();
            const TextPlace at = placeText(g->font(), box, Qt::AlignCenter | Qt::TextWordWrap, text);
            const QRect inside = g->rect().adjusted(1, 1, -1, -1);
            if (box.isEmpty() || at.block.width() > box.width())
                add(b, "button caption cut", text,
                    QStringLiteral("caption %1 wide in %2").arg(at.block.width()).arg(box.width()));
            else if (!inside.contains(at.ink) || at.ink.intersects(g->pictureRect()))
                add(b, "button caption cut", text,
                    QStringLiteral("letters at %1 in %2, picture at %3")
                        .arg(rectText(at.ink), rectText(inside), rectText(g->pictureRect())));
            return at.ink;
        }
        const bool textual = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) ||
                             qobject_cast<QPushButton*>(b) ||
                             (qobject_cast<QToolButton*>(b) &&
                              static_cast<QToolButton*>(b)->toolButtonStyle() != Qt::ToolButtonIconOnly);
        if (!textual || text.isEmpty()) return QRect();
        // The width the style asks for; the letters' height (the style's own asks for
        // the font's whole line).
        const QSize hint = b->sizeHint();
        if (hint.width() > b->width()) {
            add(b, "button cut", text, QStringLiteral("needs %1 wide, has %2").arg(hint.width()).arg(b->width()));
            return QRect();
        }
        // A push button centres its text; a check box or radio button puts it beside
        // its mark.
        QRect box = b->rect();
        int flags = Qt::AlignCenter;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = text;
            box = b->style()->subElementRect(
                qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
            flags = Qt::AlignVCenter | Qt::AlignLeading;
        }
        const TextPlace at = placeText(b->font(), box, int(QStyle::visualAlignment(b->layoutDirection(), Qt::Alignment(flags))), text);
        if (at.ink.top() < 0 || at.ink.bottom() >= b->height())
            add(b, "button letters cut", text,
                QStringLiteral("letters %1 to %2 in %3").arg(at.ink.top()).arg(at.ink.bottom()).arg(b->height()));
        return at.ink;
    }

    void checkLineEdit(QLineEdit* e, const QWidget* owner) {
        // An empty box shows its hint text (elided when it is too long).
        const QString text = e->displayText().isEmpty() ? e->placeholderText() : e->displayText();
        if (text.isEmpty()) return;
        QStyleOptionFrame opt;
        LineEditAccess::initOption(e, &opt);
        QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        r = r.marginsRemoved(e->textMargins());
        // The edit's own margins around its text: 2 pixels at each side, 1 above and below.
        r.adjust(2, 1, -2, -1);
        // Centred on the font's line as the edit draws it, and clipped to r.
        const QFontMetrics fm(e->font());
        const int width = fm.horizontalAdvance(text);
        const int top = r.y() + (r.height() - fm.height() + 1) / 2;
        const QRect letters = fm.tightBoundingRect(text).translated(0, top + fm.ascent());
        if (width > r.width())
            add(owner, "box text cut", text, QStringLiteral("text %1 wide in %2").arg(width).arg(r.width()));
        else if (letters.top() < r.top() || letters.bottom() > r.bottom())
            add(owner, "box letters cut", text,
                QStringLiteral("letters %1 to %2 in %3 to %4")
                    .arg(letters.top())
                    .arg(letters.bottom())
                    .arg(r.top())
                    .arg(r.bottom()));
    }

    void checkCombo(QComboBox* c) {
        if (c->isEditable() && c->lineEdit()) {
            checkLineEdit(c->lineEdit(), c);
            return;
        }
        const QString text = c->currentText();
        if (text.isEmpty()) return;
        QStyleOptionComboBox opt;
        ComboAccess::initOption(c, &opt);
        // The box draws its text at the start of its field (the right end in a right-to-
        // left box), clipped to the field.
        const QRect r = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QRect field = r.adjusted(1, 0, -1, 0);
        const TextPlace at =
            placeText(c->font(), field, int(QStyle::visualAlignment(c->layoutDirection(), Qt::AlignVCenter | Qt::AlignLeft)), text);
        if (at.block.width() > field.width() || at.ink.left() < r.left() || at.ink.right() > r.right() ||
            !c->rect().contains(at.ink))
            add(c, "box text cut", text,
                QStringLiteral("text %1 letters %2 in %3").arg(at.block.width()).arg(rectText(at.ink), rectText(r)));
    }

    void checkSmoothList(vsc::ui::SmoothListBox* list) {
        const QRect shown = list->viewport()->rect();
        for (int i = 0; i < list->count(); ++i) {
            const vsc::ui::SmoothListBox::ItemPlaces at = list->itemPlaces(i);
            if (!at.caption.intersects(shown)) continue;
            const auto fits = [&](const QString& text, const QRect& box, const QFont& font, const char* what) {
                if (text.isEmpty()) return;
                const TextPlace t = placeText(font, box, Qt::AlignVCenter | Qt::AlignLeft, text);
                // The item's own frame (2 pixels in, 1 down) holds its letters.
                const QRect item = list->visualRect(list->model()->index(i, 0)).adjusted(3, 2, -3, -2);
                if (t.block.width() > box.width() || !item.contains(t.ink))
                    add(list, "list item cut", text,
                        QStringLiteral("%1 of item %2: %3 wide in %4, letters at %5 in %6")
                            .arg(QString::fromLatin1(what))
                            .arg(i)
                            .arg(t.block.width())
                            .arg(box.width())
                            .arg(rectText(t.ink), rectText(item)));
            };
            fits(list->caption(i), at.caption, at.captionFont, "caption");
            fits(list->info(i), at.info, at.infoFont, "info");
        }
    }

    // The letters of every text that w's own painting draws (its children's too when
    // children is true) can be seen: none reaches past the box the painter clipped it
    // to, nor past the widget unless the widget scrolls (a list's item that is partly
    // scrolled out of view is whole).
    void checkDrawnTexts(QWidget* w, bool children, bool scrolls) {
        int reported = 0;
        for (const DrawnText& t : textsDrawnBy(w, children)) {
            QRectF visible = scrolls ? t.clipped : t.area;
            if (!scrolls && !t.clipped.isNull()) visible &= t.clipped;
            // Half a pixel for the letters' antialiased edge.
            if (visible.isNull() || visible.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.letters) || ++reported > 5)
                continue;
            add(w, "drawn text cut", t.text,
                QStringLiteral("letters at %1 seen within %2")
                    .arg(rectText(t.letters.toAlignedRect()), rectText(visible.toAlignedRect())));
        }
    }

    void checkItemView(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (!model) return;
        const QRect shown = view->viewport()->rect();
        auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegate());
        int reported = 0;
        for (int r = 0; r < model->rowCount(view->rootIndex()) && reported < 5; ++r) {
            for (int c = 0; c < model->columnCount(view->rootIndex()) && reported < 5; ++c) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                const QRect rect = view->visualRect(index);
                if (rect.isEmpty() || !rect.intersects(shown)) continue;
                QStyleOptionViewItem opt;
                ViewAccess::initOption(view, &opt);
                opt.rect = rect;
                if (delegate) {
                    DelegateAccess::initOption(delegate, &opt, index);
                } else {
                    opt.text = index.data(Qt::DisplayRole).toString();
                    opt.features |= QStyleOptionViewItem::HasDisplay;
                }
                if (opt.text.isEmpty()) continue;
                // A grid's rows are one line high by design: a value of several lines (a
                // report's field) shows its first line, whole.
                // (The delegate has made its line breaks line separators.)
                if (qobject_cast<QTableView*>(view))
                    opt.text = opt.text.section(QChar(QChar::LineSeparator), 0, 0).section(QLatin1Char('\n'), 0, 0);
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                const QRect box =
                    view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, view).adjusted(margin, 0, -margin, 0);
                // A cell that may wrap its text breaks it between words; a word wider than
                // the cell, or lines below it, are elided as one line is.
                const QFontMetrics fm(opt.font);
                const bool wraps = opt.features & QStyleOptionViewItem::WrapText;
                const int width = fm.horizontalAdvance(opt.text);
                const TextPlace at = placeText(opt.font, box, int(opt.displayAlignment) | (wraps ? Qt::TextWordWrap : 0),
                                               opt.text);
                if (wraps && shownLines(opt.font, box, opt.text) < wrappedLines(opt.font, box.width(), opt.text)) {
                    // The view shows a further line only where all of it fits; the
                    // last line shown is elided.
                    ++reported;
                    add(view, "item cut", opt.text,
                        QStringLiteral("row %1 column %2: %3 lines, %4 shown in %5")
                            .arg(r)
                            .arg(c)
                            .arg(wrappedLines(opt.font, box.width(), opt.text))
                            .arg(shownLines(opt.font, box, opt.text))
                            .arg(sizeText(box.size())));
                } else if (at.block.width() > box.width() || at.ink.top() < rect.top() || at.ink.bottom() > rect.bottom()) {
                    ++reported;
                    add(view, "item cut", opt.text,
                        QStringLiteral("row %1 column %2: %3 in %4")
                            .arg(r)
                            .arg(c)
                            .arg(sizeText(QSize(width, fm.height())), sizeText(box.size())));
                } else if (qobject_cast<QListView*>(view) &&
                           (at.block.left() < shown.left() || at.block.right() > shown.right())) {
                    // A list's rows run down it: a text wider than the list reaches past
                    // its side (under a scroll bar).
                    ++reported;
                    add(view, "item cut by the list's side", opt.text,
                        QStringLiteral("row %1: text at %2 to %3, the list shows %4 to %5")
                            .arg(r)
                            .arg(at.block.left())
                            .arg(at.block.right())
                            .arg(shown.left())
                            .arg(shown.right()));
                }
            }
        }
        if (auto* table = qobject_cast<QTableView*>(view)) {
            checkHeader(view, table->horizontalHeader());
            // A grid whose last column takes the room left shows all its columns.
            const QHeaderView* header = table->horizontalHeader();
            if (header->isVisible() && header->stretchLastSection() && header->length() > view->viewport()->width())
                add(view, "columns wider than the grid", QString(),
                    QStringLiteral("%1 in %2").arg(header->length()).arg(view->viewport()->width()));
        }
        if (auto* tree = qobject_cast<QTreeView*>(view)) checkHeader(view, tree->header());
    }

    void checkHeader(QAbstractItemView* view, QHeaderView* header) {
        if (!header || !header->isVisible() || !header->model()) return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s)) continue;
            const int x = header->sectionViewportPosition(s);
            const int size = header->sectionSize(s);
            if (size <= 0 || x + size <= 0 || x >= header->viewport()->width()) continue;
            const QString text = header->model()->headerData(s, header->orientation()).toString();
            if (text.isEmpty()) continue;
            QFont font = header->font();
            const QVariant f = header->model()->headerData(s, header->orientation(), Qt::FontRole);
            if (f.isValid()) font = f.value<QFont>().resolve(font);
            const int width = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
            if (width > size)
                add(view, "column title cut", text, QStringLiteral("section %1: %2 in %3").arg(s).arg(width).arg(size));
        }
    }

    // A panel shows its text elided in the middle when it is too long, which it may
    // only when the bar has no room left (its last panel, which takes what the others
    // leave, has no more than its own text needs).
    void checkStatusBar(vsc::ui::StatusBar* bar) {
        const int last = bar->panelCount() - 1;
        bool full = false;
        if (const QLabel* p = bar->panel(last)) {
            const int need = bar->panelText(last).isEmpty()
                                 ? 0
                                 : p->fontMetrics().horizontalAdvance(bar->panelText(last)) + 2 * p->frameWidth() + 12;
            full = p->width() <= need;
        }
        for (int i = 0; i < bar->panelCount(); ++i) {
            const QLabel* p = bar->panel(i);
            if (!p || !p->isVisible() || bar->panelText(i).isEmpty()) continue;
            if (bar->shownText(i) != bar->panelText(i) && !full) {
                add(bar, "status panel shortened", bar->panelText(i),
                    QStringLiteral("panel %1 shows \"%2\"").arg(i).arg(bar->shownText(i)));
                continue;
            }
            const TextPlace at = placeText(p->font(), p->contentsRect(), int(p->alignment()), bar->shownText(i));
            if (!bar->rect().contains(at.ink.translated(p->pos())))
                add(bar, "status panel letters cut", bar->panelText(i),
                    QStringLiteral("panel %1: letters at %2 in %3")
                        .arg(i)
                        .arg(rectText(at.ink.translated(p->pos())), rectText(bar->rect())));
        }
    }

    // Where a control may draw within its parent: inside the parent's frame.
    static QRect innerOf(const QWidget* parent) {
        if (const auto* t = qobject_cast<const vsc::ui::ToolPanel*>(parent)) return t->innerRect();
        if (const auto* f = qobject_cast<const QFrame*>(parent)) return f->contentsRect();
        return parent->rect();
    }

    // A tab's caption reads whole: across the tab (wrapped on a tab along the top or
    // bottom), or along a side tab.
    void checkPager(vsc::ui::Pager* pager) {
        const QFontMetrics fm(pager->tabFont());
        const bool side = pager->tabPosition() == vsc::ui::Pager::tpLeft ||
                          pager->tabPosition() == vsc::ui::Pager::tpRight;
        for (int i = 0; i < pager->pageCount(); ++i) {
            const vsc::ui::PagerPage* pg = pager->page(i);
            const QRect tab = pager->tabRect(i);
            if (tab.isEmpty() || pg->caption().isEmpty()) continue;
            QRect box = tab.adjusted(5, 3, -5, -3);
            if (!pg->icon().isNull()) box.setTop(box.top() + qMin(box.width(), box.height() - 18));
            const int width = fm.horizontalAdvance(pg->caption());
            bool fits;
            if (side && width > box.width()) {
                // Along the tab, on more lines if need be: the place turned, the tab's
                // edges around it.
                const QRect turned(0, 0, box.height(), box.width());
                const TextPlace at = placeText(pager->tabFont(), turned, Qt::AlignCenter | Qt::TextWordWrap, pg->caption());
                fits = at.block.width() <= turned.width() && turned.adjusted(-3, -4, 3, 4).contains(at.ink);
            } else {
                const TextPlace at =
                    placeText(pager->tabFont(), box, Qt::AlignCenter | Qt::TextWordWrap, pg->caption());
                fits = at.block.width() <= box.width() && tab.adjusted(1, 1, -1, -1).contains(at.ink);
            }
            if (!fits)
                add(pager, "tab caption cut", pg->caption(),
                    QStringLiteral("tab %1: %2 wide in %3").arg(i).arg(width).arg(sizeText(box.size())));
        }
    }

    bool allowed(const QWidget* a, const QWidget* b) const {
        for (const OverlapAllowance& o : overlapAllowances())
            if ((matches(o.first, a) && matches(o.second, b)) || (matches(o.first, b) && matches(o.second, a)))
                return true;
        return false;
    }

    // Checks the controls held by parent, what each shows, whether it stays within
    // parent and clear of its siblings, then the controls inside each.
    void walk(QWidget* parent) {
        struct Placed {
            QWidget* w;
            QRect rect;  // in parent
        };
        QList<Placed> placed;
        const QRect inner = innerOf(parent);
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisible() || w->size().isEmpty()) continue;
            QRect own = w->rect();
            QRect letters;  // the control's text, where it has one
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const bool picture = !l->pixmap().isNull() || l->movie();
                const QRect ink = checkLabel(l);
                if (ink.isEmpty() && !picture) continue;  // an empty label shows nothing
                if (!picture) own = letters = ink;
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                letters = checkButton(b);
                // A check box or radio button shows its mark and its caption; the rest of
                // it is empty.
                if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && !letters.isEmpty()) {
                    QStyleOptionButton opt;
                    opt.initFrom(b);
                    own = letters | b->style()->subElementRect(qobject_cast<QCheckBox*>(b)
                                                                   ? QStyle::SE_CheckBoxIndicator
                                                                   : QStyle::SE_RadioButtonIndicator,
                                                               &opt, b);
                }
            } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
                if (QLineEdit* e = s->findChild<QLineEdit*>()) checkLineEdit(e, s);
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                checkLineEdit(e, e);
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                checkCombo(c);
            } else if (auto* list = qobject_cast<vsc::ui::SmoothListBox*>(w)) {
                checkSmoothList(list);
                checkDrawnTexts(list, true, true);
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                checkItemView(view);
            } else if (auto* bar = qobject_cast<vsc::ui::StatusBar*>(w)) {
                checkStatusBar(bar);
            } else if (auto* pager = qobject_cast<vsc::ui::Pager*>(w)) {
                checkPager(pager);
            } else if (auto* panel = qobject_cast<vsc::ui::Panel*>(w); panel && !panel->caption().isEmpty()) {
                checkDrawnTexts(panel, false, false);
            } else if (auto* month = qobject_cast<vsc::ui::CalendarMonthGrid*>(w)) {
                checkDrawnTexts(month, false, false);
            }
            // A control stays within its parent, and its text within the parent's frame.
            const QRect inParent = own.translated(w->pos());
            if (!parent->rect().contains(inParent))
                add(w, "outside its parent", QString(),
                    QStringLiteral("%1 in %2 %3").arg(rectText(inParent), nameOf(parent), sizeText(parent->size())));
            else if (!letters.isEmpty() && !inner.contains(letters.translated(w->pos())))
                add(w, "letters over the parent's frame", QString(),
                    QStringLiteral("%1 in %2 %3")
                        .arg(rectText(letters.translated(w->pos())), nameOf(parent), rectText(inner)));
            placed.append({w, inParent});
        }
        for (int i = 0; i < placed.size(); ++i)
            for (int j = i + 1; j < placed.size(); ++j)
                if (placed[i].rect.intersects(placed[j].rect) && !allowed(placed[i].w, placed[j].w))
                    add(placed[i].w, "overlap", nameOf(placed[j].w),
                        rectText(placed[i].rect) + QStringLiteral(" and ") + rectText(placed[j].rect));
        for (const Placed& p : placed) {
            QWidget* w = p.w;
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                if (area->widget()) walk(area->widget());
                continue;
            }
            // Controls whose inner parts are their own affair.
            if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTabBar*>(w) ||
                qobject_cast<QProgressBar*>(w) || qobject_cast<QAbstractButton*>(w) ||
                qobject_cast<vsc::ui::StatusBar*>(w))
                continue;
            walk(w);
        }
    }

    QWidget* m_window;
    QList<LayoutFinding> m_findings;
};

}  // namespace

const QList<OverlapAllowance>& overlapAllowances() {
    static const QList<OverlapAllowance> list = {
        {"PagerPolicy", "BtnSave",
         "a name window (server or camera) stands its save button in the pager's tab column, under the one tab "
         "it shows"},
    };
    return list;
}

QList<LayoutFinding> CheckLayout(QWidget* window) { return Checker(window).run(); }

std::string describeFindings(const QList<LayoutFinding>& findings) {
    QStringList lines;
    for (const LayoutFinding& f : findings)
        lines << QStringLiteral("%1: %2%3 (%4)")
                     .arg(f.widget, f.kind, f.text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(f.text),
                          f.detail);
    return lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace vsc::test
