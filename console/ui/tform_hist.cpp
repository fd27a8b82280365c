/*
 * Implements the command history window. LogMemo is a list view of LogTextModel lines that adds
 * copying and sideways scrolling. TForm_Hist wraps it: on each show it sets the lines from its
 * states callback, it loads a log file when one is picked in the file list, and it holds hidden
 * test fields for encryption, content packing and date conversion. A filter on the whole
 * application feeds typed characters to m_codes; when they name a grid, that hidden diagnostic
 * grid is shown. LogRowDelegate keeps the row width, seeded from the longest rows whenever the
 * model resets and widened as wider rows are painted.
 */
#include "console/ui/tform_hist.h"

#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "console/history/logtextmodel.h"
#include "console/history/maskedtablemodel.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/datasetmodel.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcipher.h"
#include "foundation/text/textcodec.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/grids.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/lists.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

namespace {
// The height kept above the content for the title label.
constexpr int kTitleStrip = 34;
constexpr int kFileListWidth = 145;
// Grids are made this high and hidden. ShowHiddenGrid gives them kGridShownHeight.
constexpr int kGridHiddenHeight = 40;

// Shows the text in an operator message dialog.
void tell(const QString& text) { messages().PrsDlg(text, 1, 1); }
}  // namespace

// --- LogMemo ---------------------------------------------------------------------------------------

// Lays every row out at one width, the widest row's, and widens it when a row
// painted is wider still.
class LogRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int rowWidth() const { return m_width; }
    // Forgets the width and the measured rows, so the next text is measured from scratch.
    void reset() {
        m_width = 0;
        m_measured.clear();
    }
    // Takes the row's width into the width of all rows; true when it grew.
    bool measure(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        // Each row is measured only once until the cache is cleared.
        if (m_measured.contains(index.row())) return false;
        // The cache is capped at 4096 rows by emptying it; rows may then be measured again.
        // m_width is kept, so the width only grows.
        if (m_measured.size() >= kMeasuredKept) m_measured.clear();
        const int width = QStyledItemDelegate::sizeHint(option, index).width();
        m_measured.insert(index.row(), width);
        if (width <= m_width) return false;
        m_width = width;
        return true;
    }

    // No row is narrower than the widest one measured. With uniform item sizes, every row takes
    // this width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize own = QStyledItemDelegate::sizeHint(option, index);
        return {qMax(own.width(), m_width), own.height()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A row wider than those measured so far widens all rows: laid out again once
        // this painting is over.
        if (measure(option, index) && !m_layoutAsked) {
            // Only one relayout is queued at a time, however many wider rows a single paint finds.
            m_layoutAsked = true;
            auto* self = const_cast<LogRowDelegate*>(this);
            QMetaObject::invokeMethod(
                self,
                [self, row = QPersistentModelIndex(index)] {
                    self->m_layoutAsked = false;
                    // Tells the view to lay the rows out again at the new width.
                    emit self->sizeHintChanged(row);
                },
                Qt::QueuedConnection);
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    static constexpr qsizetype kMeasuredKept = 4096;
    mutable bool m_layoutAsked = false;
    mutable int m_width = 0;
    mutable QHash<int, int> m_measured;  // rows measured since the text was shown
};

namespace {
// Rows measured when a text is shown: those with the most characters.
constexpr int kRowsMeasuredAtLoad = 32;
}  // namespace

LogMemo::LogMemo(QWidget* parent) : QListView(parent), m_rows(new LogRowDelegate(this)) {
    // The view asks for the size of one row only, so the width of all rows must come from the
    // delegate's m_width.
    setUniformItemSizes(true);
    setItemDelegate(m_rows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setLayoutDirection(Qt::LeftToRight);
}

void LogMemo::setModel(QAbstractItemModel* model) {
    // Drops the previous model's reset connection, so its resets no longer trigger measuring.
    disconnect(m_modelReset);
    QListView::setModel(model);
    if (model) m_modelReset = connect(model, &QAbstractItemModel::modelReset, this, &LogMemo::measureWidestRows);
    // Measures the new model now, without waiting for a reset.
    measureWidestRows();
}

int LogMemo::rowWidth() const { return m_rows->rowWidth(); }

void LogMemo::updateGeometries() {
    QListView::updateGeometries();
    // Sideways an arrow moves by three characters (the list would move by a whole row).
    horizontalScrollBar()->setSingleStep(qMax(1, 3 * fontMetrics().averageCharWidth()));
}

void LogMemo::measureWidestRows() {
    m_rows->reset();
    auto* text = qobject_cast<LogTextModel*>(model());
    // Other models get no seeding; their width then comes only from rows as they are painted.
    if (!text) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The rows with the most characters. m_width becomes the widest of them.
    for (const int row : text->longestRows(kRowsMeasuredAtLoad)) m_rows->measure(option, text->index(row));
    scheduleDelayedItemsLayout();
}

void LogMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) && model()) {
        QModelIndexList rows = selectionModel()->selectedRows();
        // selectedRows follows the order of selection. Sorting puts the lines in text order:
        // picking row 5 and then row 2 copies "2\n5".
        std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        QStringList lines;
        for (const QModelIndex& i : rows) lines.append(i.data().toString());
        QApplication::clipboard()->setText(lines.join(u'\n'));
        return;
    }
    // Left and Right scroll the text sideways (a list alone would move to no other row).
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // The keypad flag is ignored, so plain keypad arrows count too. With any other modifier the
    // list handles the key.
    if (sideways && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // In a right-to-left layout, Right scrolls back.
        const bool onwards = (event->key() == Qt::Key_Right) != isRightToLeft();
        horizontalScrollBar()->triggerAction(onwards ? QAbstractSlider::SliderSingleStepAdd
                                                     : QAbstractSlider::SliderSingleStepSub);
        return;
    }
    QListView::keyPressEvent(event);
}

// --- TForm_Hist ------------------------------------------------------------------------------------

TForm_Hist::TForm_Hist(const QString& logPath, std::function<QStringList()> states, QWidget* parent)
    : SecondaryWindow(kClient, parent),
      m_logPath(logPath),
      m_states(std::move(states)),
      m_text(new LogTextModel(this)) {
    setObjectName(QStringLiteral("Form_Hist"));
    setModal(true);
    vsc::ui::ToolPanel* p = panel();

    // Typed codes and the cipher phrase are read from the settings only when a folder is known.
    // Otherwise m_codes keeps its default and a built-in phrase is used.
    if (!mainState().folder.isNull()) {
        const ProgramSettings settings(mainState().folder);
        m_codes = TypedCodes(settings);
        m_cipherPhrase = settings.historyCipherPhrase();
    } else {
        m_cipherPhrase = QStringLiteral("trovikelmu");
    }

    LabelTitle = new vsc::ui::Label(QStringLiteral("فهرست سوابق دستورات"), p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    vsc::ui::setTag(LabelTitle, 100);
    LabelTitle->setAlignment(Qt::AlignCenter);
    setTitleLabel(LabelTitle);

    m_content = new QWidget(p);
    m_content->setObjectName(QStringLiteral("PanelContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    // The hidden test fields along the top.
    auto* tests = new QHBoxLayout();
    tests->setSpacing(2);
    // Names the field, sets it left to right, hides it and adds it to the top row.
    const auto hidden = [tests](auto* e, const QString& name, const QString& placeholder) {
        e->setObjectName(name);
        e->setPlaceholderText(placeholder);
        e->setLayoutDirection(Qt::LeftToRight);
        e->setVisible(false);
        tests->addWidget(e);
        return e;
    };
    const auto edit = [this, &hidden](const QString& name, const QString& placeholder) {
        return hidden(new vsc::ui::AdvEdit(m_content), name, placeholder);
    };
    const auto editBtn = [this, &hidden](const QString& name, const QString& placeholder) {
        return hidden(new vsc::ui::AdvEditBtn(m_content), name, placeholder);
    };
    edtData = edit(QStringLiteral("edtData"), QStringLiteral("AES128>Encrypt/Decrypt"));
    edtIV = edit(QStringLiteral("edtIV"), QString());
    edtIV->setText(QStringLiteral("IV"));
    EditContentEn = editBtn(QStringLiteral("EditContentEn"), QStringLiteral("Content ENC"));
    EditContentDe = editBtn(QStringLiteral("EditContentDe"), QStringLiteral("Content DEC"));
    EditDateG = editBtn(QStringLiteral("EditDateG"), QStringLiteral("Greg2Pers"));
    EditDateP = editBtn(QStringLiteral("EditDateP"), QStringLiteral("Pers2Greg"));
    column->addLayout(tests);
    for (vsc::ui::AdvEdit* e : {edtData, edtIV}) {
        // Return in either field encrypts edtData's text. A double click, caught in eventFilter,
        // decrypts it. The IV field's text does not enter either call.
        connect(e, &QLineEdit::returnPressed, this, &TForm_Hist::EncryptData);
        e->installEventFilter(this);
    }
    connect(EditContentEn, &vsc::ui::AdvEditBtn::clickBtn, this, &TForm_Hist::EditContentEnClickBtn);
    connect(EditContentDe, &vsc::ui::AdvEditBtn::clickBtn, this, &TForm_Hist::EditContentDeClickBtn);
    connect(EditDateG, &vsc::ui::AdvEditBtn::clickBtn, this, &TForm_Hist::EditDateGClickBtn);
    connect(EditDateP, &vsc::ui::AdvEditBtn::clickBtn, this, &TForm_Hist::EditDatePClickBtn);

    // The file list on the left, the view filling the rest.
    auto* middle = new QWidget(m_content);
    middle->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    FileListBoxLog = new vsc::ui::FileListBox(middle);
    FileListBoxLog->setObjectName(QStringLiteral("FileListBoxLog"));
    FileListBoxLog->setFixedWidth(kFileListWidth);
    MemoLog = new LogMemo(middle);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setModel(m_text);
    row->addWidget(FileListBoxLog);
    row->addWidget(MemoLog, 1);
    column->addWidget(middle, 1);
    // A click loads the clicked file; Return does the same in eventFilter.
    connect(FileListBoxLog, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { FileListBoxLogClick(item->text()); });

    // The diagnostic grids along the bottom, hidden.
    Tdmvsc* dm = nullptr;
    // When dmvsc() throws std::logic_error, dm stays null and every grid is made without a model.
    try {
        dm = &dmvsc();
    } catch (const std::logic_error&) {
        // no data module (a window made on its own): empty grids
    }
    GridServers = makeGrid(QStringLiteral("GridServers"), dm ? &dm->CDSServerInfo : nullptr);
    GridUsers = makeGrid(QStringLiteral("GridUsers"), dm ? &dm->CDSUsersInfo : nullptr);
    GridCameras = makeGrid(QStringLiteral("GridCameras"), dm ? &dm->CDSCamsInfo : nullptr);
    GridPages = makeGrid(QStringLiteral("GridPages"), dm ? &dm->CDSPages : nullptr);
    GridPanels = makeGrid(QStringLiteral("GridPanels"), dm ? &dm->CDSPanls : nullptr);
    // Grids go below the middle row in this fixed order.
    for (vsc::ui::DBAdvGrid* g : {GridServers, GridUsers, GridCameras, GridPages, GridPanels}) column->addWidget(g);

    // Every key that reaches the window, before its controls (the typed codes).
    qApp->installEventFilter(this);
    layoutContent();
}

TForm_Hist::~TForm_Hist() { qApp->removeEventFilter(this); }

vsc::ui::DBAdvGrid* TForm_Hist::makeGrid(const QString& name, ClientDataSet* table) {
    auto* grid = new vsc::ui::DBAdvGrid(m_content);
    grid->setObjectName(name);
    grid->setFixedHeight(kGridHiddenHeight);
    grid->setVisible(false);
    grid->setLayoutDirection(Qt::LeftToRight);
    if (table) {
        // The table is shown through a MaskedTableModel, with one 90-pixel column per field,
        // headed by the field name.
        auto* source = new DataSetModel(table, QStringList(), grid);
        auto* masked = new MaskedTableModel(grid);
        masked->setSourceModel(source);
        grid->setSourceModel(masked);
        for (int c = 0; c < source->columnCount(); ++c) grid->addColumn(source->fieldName(c), source->fieldName(c), 90);
    }
    return grid;
}

void TForm_Hist::layoutContent() {
    const QSize s = size();
    LabelTitle->setGeometry(30, 6, s.width() - 60, 24);
    // The content fills the window below the title strip, with 2-pixel margins. A 600×400 window
    // gives 596×364 at (2, 34).
    m_content->setGeometry(2, kTitleStrip, s.width() - 4, s.height() - kTitleStrip - 2);
}

void TForm_Hist::resizeEvent(QResizeEvent* event) {
    SecondaryWindow::resizeEvent(event);
    layoutContent();
}

void TForm_Hist::showEvent(QShowEvent* event) {
    SecondaryWindow::showEvent(event);
    // Reread on every show, so new log files appear.
    FileListBoxLog->setDirectory(m_logPath);
    // Without a callback the view is emptied.
    m_text->setLines(m_states ? m_states() : QStringList());
}

bool TForm_Hist::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // Counted once, where the key arrives first: the focused control, else the window.
        QWidget* first = focusWidget() ? focusWidget() : this;
        // Keys in other windows are left out.
        if (watched == first && static_cast<QWidget*>(watched)->window() == this) {
            const QString grid = m_codes.keyTyped(static_cast<QKeyEvent*>(event)->text());
            if (!grid.isEmpty()) ShowHiddenGrid(grid);
        }
        // Return or Enter in the file list opens the file chosen, as a click does.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool open = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == FileListBoxLog && open && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Auto-repeated Return is still consumed but does not load again, so holding the key
            // loads the file once.
            if (const QListWidgetItem* item = FileListBoxLog->currentItem(); item && !key->isAutoRepeat())
                FileListBoxLogClick(item->text());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && (watched == edtData || watched == edtIV)) {
        DecryptData();
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TForm_Hist::ShowHiddenGrid(const QString& componentName) {
    // Looked up by object name; names that match no child are ignored.
    auto* w = findChild<QWidget*>(componentName);
    if (!w) return;
    w->setFixedHeight(kGridShownHeight);
    w->setVisible(true);
}

bool TForm_Hist::FileListBoxLogClick(const QString& fileName) {
    QString error;
    // When loading fails, the model's previous text stays on view.
    if (m_text->loadFile(QDir(m_logPath).filePath(fileName), &error)) {
        MemoLog->scrollToTop();
        // A newly loaded file starts at its top-left corner.
        MemoLog->horizontalScrollBar()->setValue(0);
        return true;
    }
    tell(QStringLiteral("پرونده «%1» خوانده نشد: %2؛ متن قبلی نمایش داده می شود.").arg(IsolatedPath(fileName), error));
    return false;
}

void TForm_Hist::EncryptData() {
    try {
        // When TextCipherError is thrown, the field keeps its text.
        edtData->setText(EncryptText(edtData->text(), m_cipherPhrase));
    } catch (const TextCipherError&) {
        tell(QStringLiteral("متن رمزنگاری نشد."));
    }
}

void TForm_Hist::DecryptData() {
    try {
        edtData->setText(DecryptText(edtData->text(), m_cipherPhrase));
    } catch (const TextCipherError&) {
        tell(QStringLiteral("متن رمزگشایی نشد: عبارت عبور نادرست است یا متن آسیب دیده است."));
    }
}

void TForm_Hist::EditContentEnClickBtn() {
    // The packed bytes are shown one character per byte through Latin-1.
    EditContentEn->setText(QString::fromLatin1(PackContent(EditContentEn->text())));
}

void TForm_Hist::EditContentDeClickBtn() {
    try {
        // toLatin1 turns the characters back into the same bytes for unpacking. The result is then
        // decoded through codepage.
        EditContentDe->setText(codepage::toUnicode(UnpackContent(EditContentDe->text().toLatin1())));
    } catch (const DecompressError&) {
        tell(QStringLiteral("محتوای فشرده بازگشایی نشد."));
    }
}

void TForm_Hist::EditDateGClickBtn() {
    // mainState().clzone, cast to qint16, is passed as the zone for the conversion.
    EditDateG->setText(Greg2Pers(EditDateG->text(), static_cast<qint16>(mainState().clzone)));
}

void TForm_Hist::EditDatePClickBtn() {
    EditDateP->setText(Pers2Greg(EditDateP->text(), static_cast<qint16>(mainState().clzone)));
}

}  // namespace vsc::console
