#include "foundation/ui/messagewindows.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QThread>
#include <QtMath>

#include <utility>

#include "foundation/core/sharedstate.h"
#include "foundation/db/messagestore.h"
#include "foundation/messages/messageforms.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/icons.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/panels.h"

namespace vsc::ui {

namespace {
void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

Image* makeIcon(QWidget* parent, const QString& name, MessageIcon icon, const QRect& at) {
    auto* img = new Image(parent);
    img->setObjectName(name);
    img->setGeometry(at);
    img->setPicture(messageIcon(icon, at.width()));
    img->hide();
    return img;
}

// "#" + code at the top left; Tag 100 keeps its own small bold font.
Label* makeCodeLabel(QWidget* parent, int width) {
    auto* label = new Label(parent);
    label->setObjectName(QStringLiteral("LabelECD"));
    setTag(label, 100);
    QFont ecd(QStringLiteral("Tahoma"));
    ecd.setPointSize(8);
    ecd.setBold(true);
    label->setFont(ecd);
    label->setGeometry(8, 6, width, 18);
    label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}

QScreen* screenOf(const QWidget* w) {
    QScreen* s = w ? w->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

// The dialog's text keeps this far from the window's sides (design pixels), as the
// toast's does.
constexpr int kDialogTextMargin = 16;

constexpr char16_t kPopIsolate = 0x2069;
constexpr char16_t kWordJoiner = 0x2060;

bool opensIsolate(QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; }

// A message as it is laid out: line ends as line separators, carriage returns left
// out, and word joiners between the characters of every isolate that fits in width,
// so that no line ends inside it. original[i] is the index in the message of
// character i (-1 for a joiner).
struct LaidText {
    QString text;
    QList<qsizetype> original;
    void add(QChar c, qsizetype from) {
        text.append(c);
        original.append(from);
    }
};

LaidText joinFittingIsolates(const QString& message, const QFontMetricsF& metrics, qreal width) {
    LaidText out;
    out.text.reserve(message.size());
    qsizetype i = 0;
    const auto addPlain = [&out, &message](qsizetype at) {
        const QChar c = message.at(at);
        if (c == QLatin1Char('\r')) return;
        out.add(c == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : c, at);
    };
    while (i < message.size()) {
        if (opensIsolate(message.at(i))) {
            const qsizetype end = message.indexOf(QChar(kPopIsolate), i + 1);
            const QStringView inner = end > i ? QStringView(message).mid(i + 1, end - i - 1) : QStringView();
            if (!inner.isEmpty() && !inner.contains(QLatin1Char('\n')) &&
                metrics.horizontalAdvance(inner.toString()) <= width) {
                out.add(message.at(i), i);
                for (qsizetype k = i + 1; k < end; ++k) {
                    const QChar c = message.at(k);
                    // Not inside a surrogate pair nor before a mark that belongs to its letter.
                    if (k > i + 1 && !c.isLowSurrogate() && !c.isMark()) out.add(QChar(kWordJoiner), -1);
                    // The layout ends a line after any space: a space here is laid out
                    // as a no-break space (the same width).
                    if (c == QLatin1Char(' ')) out.add(QChar(QChar::Nbsp), k);
                    else addPlain(k);
                }
                out.add(message.at(end), end);
                i = end + 1;
                continue;
            }
        }
        addPlain(i);
        ++i;
    }
    return out;
}

// Lays text out in lines of width, centred (or as alignment says) in direction;
// answers the height of the lines.
qreal layOutLines(QTextLayout& layout, qreal width, Qt::Alignment alignment, Qt::LayoutDirection direction) {
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}
}  // namespace

QStringList breakLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1, width));
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

// --- The message dialog's text -------------------------------------------------------

MessageLabel::MessageLabel(QWidget* parent) : Label(parent) {}

QStringList MessageLabel::shownLines() const {
    const QRect box = contentsRect();
    const LaidText laid = joinFittingIsolates(text(), QFontMetricsF(font(), this), box.width());
    QTextLayout layout(laid.text, font(), const_cast<MessageLabel*>(this));
    layOutLines(layout, box.width(), alignment(), layoutDirection());
    QStringList lines;
    for (int n = 0; n < layout.lineCount(); ++n) {
        const QTextLine line = layout.lineAt(n);
        QString shown;
        for (int i = line.textStart(); i < line.textStart() + line.textLength(); ++i) {
            const qsizetype from = laid.original.at(i);
            if (from >= 0 && laid.text.at(i) != QChar(QChar::LineSeparator)) shown.append(text().at(from));
        }
        lines.append(shown);
    }
    return lines;
}

int MessageLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const LaidText laid = joinFittingIsolates(text(), QFontMetricsF(font(), this), inner);
    QTextLayout layout(laid.text, font(), const_cast<MessageLabel*>(this));
    return qCeil(layOutLines(layout, inner, alignment(), layoutDirection())) + m.top() + m.bottom();
}

void MessageLabel::paintEvent(QPaintEvent*) {
    const QRect box = contentsRect();
    const LaidText laid = joinFittingIsolates(text(), QFontMetricsF(font(), this), box.width());
    QTextLayout layout(laid.text, font(), this);
    const qreal height = layOutLines(layout, box.width(), alignment(), layoutDirection());
    qreal top = box.top();
    if (alignment() & Qt::AlignVCenter) top += qMax<qreal>(0, (box.height() - height) / 2);
    else if (alignment() & Qt::AlignBottom) top += qMax<qreal>(0, box.height() - height);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(box.left(), top));
}

// --- The message dialog -------------------------------------------------------------

TForm_Dlog::TForm_Dlog(QWidget* parent) : SecondaryWindow(QSize(480, 180), parent) {
    setObjectName(QStringLiteral("Form_Dlog"));
    setPlacement(Placement::ScreenCentre);
    setModal(true);
    ToolPanel* p = panel();

    LabelECD = makeCodeLabel(p, 120);

    const QRect iconAt(224, 30, 32, 32);
    Image1 = makeIcon(p, QStringLiteral("Image1"), MessageIcon::Warning, iconAt);
    Image2 = makeIcon(p, QStringLiteral("Image2"), MessageIcon::Question, iconAt);
    Image3 = makeIcon(p, QStringLiteral("Image3"), MessageIcon::Information, iconAt);

    LabelTitle = new MessageLabel(p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(5, 64, 470, 60);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelTitle->setWordWrap(true);
    setTextColor(LabelTitle, panel()->focusCaptionFontColor());

    auto makeButton = [p](const QString& name, MessageIcon icon, const QString& hint) {
        auto* b = new GlowButton(p);
        b->setObjectName(name);
        b->setIcon(QIcon(messageIcon(icon, 24)));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);  // the window reads the keys itself
        b->setGeometry(0, 130, 56, 36);
        return b;
    };
    Btn_1 = makeButton(QStringLiteral("Btn_1"), MessageIcon::Check, QStringLiteral("[Enter/Space]"));
    Btn_2 = makeButton(QStringLiteral("Btn_2"), MessageIcon::Cross, QStringLiteral("[Escape]"));
    connect(Btn_1, &QAbstractButton::clicked, this, [this] { done(kAnswerYes); });
    connect(Btn_2, &QAbstractButton::clicked, this, [this] { done(kAnswerNo); });
    scaleFromDesign();
    placeCloseButton();
    const int margin = qMax(0, qRound(kDialogTextMargin * screenScale()) - LabelTitle->x());
    LabelTitle->setContentsMargins(margin, 0, margin, 0);
    m_designLabel = LabelTitle->geometry();
    m_designButtonsTop = Btn_1->y();
    m_designSize = size();
}

void TForm_Dlog::fitText() {
    const int needed = LabelTitle->heightForWidth(m_designLabel.width());
    int grow = qMax(0, needed - m_designLabel.height());
    if (const QScreen* s = screenOf(this)) grow = qMin(grow, qMax(0, s->availableGeometry().height() * 4 / 5 - m_designSize.height()));
    LabelTitle->setGeometry(m_designLabel.adjusted(0, 0, 0, grow));
    Btn_1->move(Btn_1->x(), m_designButtonsTop + grow);
    Btn_2->move(Btn_2->x(), m_designButtonsTop + grow);
    resize(m_designSize + QSize(0, grow));
}

int TForm_Dlog::dbPrsDlg(int code, const QString& extra) {
    if (isVisible()) {
        // Asked again from inside its own modal loop: a second window answers.
        TForm_Dlog nested(parentWidget());
        nested.setDatabase(m_db);
        return nested.dbPrsDlg(code, extra);
    }
    const ShownMessage shown = messageText(m_db, code, extra);
    const DialogForm form = messageDialogForm(code, shown.text);
    prepare(shown.text, form.btns, form.kind, shown.rightToLeft);
    LabelECD->setText(QLatin1Char('#') + QString::number(code));
    return run();
}

void TForm_Dlog::prepare(const QString& msg, int btns, int kind, bool rightToLeft) {
    LabelECD->clear();  // a given text has no message number
    LabelTitle->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The buttons stand by the interface's direction, whatever the text reads in: the
    // check is on the right in a right-to-left interface, on the left otherwise.
    const DialogButtons b = placeDialogButtons(btns, uiGlobals().UiRightToLeft);
    const double f = screenScale();
    Btn_1->move(qRound(b.btn1Left * f), Btn_1->y());
    Btn_2->move(qRound(b.btn2Left * f), Btn_2->y());
    Btn_2->setVisible(b.btn2Visible);
    Image1->setVisible(kind == kDialogWarning);
    Image2->setVisible(kind == kDialogQuestion);
    Image3->setVisible(kind == kDialogInformation);
    LabelTitle->setText(msg);
    fitText();
}

int TForm_Dlog::PrsDlg(const QString& msg, int btns, int kind) {
    if (isVisible()) {
        TForm_Dlog nested(parentWidget());
        nested.setDatabase(m_db);
        return nested.PrsDlg(msg, btns, kind);
    }
    // A given text reads in the direction of its own first letter (the language
    // editor's texts are English, the validation texts Persian); the buttons keep the
    // interface's places.
    prepare(msg, btns, kind, msg.isRightToLeft());
    return run();
}

int TForm_Dlog::run() {
    setResult(kAnswerCancel);
    return exec();
}

void TForm_Dlog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        done(kAnswerYes);
        return;
    case Qt::Key_Escape:
        done(kAnswerCancel);
        return;
    default:
        SecondaryWindow::keyPressEvent(event);
    }
}

bool TForm_Dlog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        skin();
        if (WindowDragger* d = WindowDragger::of(panel())) d->reset();
        if (const QScreen* s = screenOf(this)) move(centredOn(s->geometry(), frameGeometry().size()));
    }
    return SecondaryWindow::event(event);
}

void TForm_Dlog::skin() {
    SecondaryWindow::skin();
    setTextColor(LabelECD, panel()->focusCaptionFontColor());
    // The skin may have changed the font: the text is fitted again before it is seen
    // (the window is skinned as it shows, not only when it becomes active).
    fitText();
}

void TForm_Dlog::closeButtonClicked() { done(kAnswerNo); }

// --- The toast ----------------------------------------------------------------------

TForm_Msgs::TForm_Msgs(QWidget* parent)
    : SecondaryWindow(QSize(280, 180), parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      TimerMessage(new QTimer(this)) {
    setObjectName(QStringLiteral("Form_Msgs"));
    setPlacement(Placement::Keep);
    setAttribute(Qt::WA_ShowWithoutActivating);
    ToolPanel* p = panel();

    LabelECD = makeCodeLabel(p, 110);

    const QRect iconAt(128, 3, 24, 24);
    Image_i1 = makeIcon(p, QStringLiteral("Image_i1"), MessageIcon::Information, iconAt);
    Image_i2 = makeIcon(p, QStringLiteral("Image_i2"), MessageIcon::Warning, iconAt);
    Image_i3 = makeIcon(p, QStringLiteral("Image_i3"), MessageIcon::Stop, iconAt);

    LabelTitle = new Label(p);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(6, 30, 280 - 12, 180 - 30 - 6);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelTitle->setLayoutDirection(Qt::RightToLeft);
    LabelTitle->setCursor(Qt::PointingHandCursor);
    LabelTitle->installEventFilter(this);

    TimerMessage->setObjectName(QStringLiteral("TimerMessage"));
    connect(TimerMessage, &QTimer::timeout, this, &TForm_Msgs::closeToast);
    scaleFromDesign();
    ApplyFormSkin(this);
    placeCloseButton();
    m_designLabel = LabelTitle->geometry();
    m_designSize = size();
}

QPoint TForm_Msgs::cornerPosition(const QRect& screen, const QSize& own) {
    return {screen.left() + screen.width() - own.width() - 40, screen.top() + screen.height() - own.height() - 40};
}

void TForm_Msgs::DispalyMessage(int code, const QString& src, const QString& extra, int kind) {
    const MessageLogWrite logged = showToast(code, src, extra, kind, true);
    if (logged.status != MessageLogWrite::Failed || m_logFailureTold) return;
    // Once in a run, so a flood of toasts brings one notice. Shown now it would take
    // the place of the toast it is about (a report that was not written, say), so it
    // waits until the toast window has gone; it is a toast of its own, not logged.
    m_logFailureTold = true;
    qWarning("message log: toast %d not logged: %s", code, qPrintable(logged.error));
    m_waitingLogNotice = QStringLiteral("\r\n") + logged.failure;
}

void TForm_Msgs::showLogNotice() {
    // Another toast came up first: the notice waits for that one to go too.
    if (!m_waitingLogNotice || isVisible()) return;
    const QString extra = *std::exchange(m_waitingLogNotice, std::nullopt);
    showToast(kMsgLogNotSaved, QString(), extra, kToastWarning, false);
}

MessageLogWrite TForm_Msgs::showToast(int code, const QString& src, const QString& extra, int kind, bool log) {
    MainState& m = mainState();
    const ShownMessage shown = messageText(m_db, code, extra);
    const QString& text = shown.text;
    LabelTitle->setLayoutDirection(shown.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    LabelECD->setText(QLatin1Char('#') + QString::number(code));

    m.ListBoxMsgLog.append(toastListEntries(text, QDateTime::currentDateTime()));
    TimerMessage->setInterval(toastIntervalMs(m.MsgTime));

    // A hidden toast is skinned first: the lines are broken in the font it shows.
    const bool wasHidden = !isVisible();
    if (wasHidden) skin();

    // The lines the text box shows, as a memo 20 pixels narrower than it breaks them.
    const QStringList lines = breakLines(text, LabelTitle->font(), m_designLabel.width() - 20);
    m_titleText.clear();
    for (const QString& line : lines) m_titleText += line + QStringLiteral("\r\n");
    LabelTitle->setText(lines.join(QLatin1Char('\n')));
    const QRect before = geometry();
    fitText();

    Image_i1->setVisible(kind == kToastInfo);
    Image_i2->setVisible(kind == kToastWarning);
    Image_i3->setVisible(kind == kToastStop);

    // A row the log leaves out as designed (a second toast of the same second, a status
    // that is not a number) is no failure; anything the database refuses is.
    MessageLogWrite logged{MessageLogWrite::NotLogged, {}, {}};
    if (m.SaveUserLog && m_db && log)
        logged = writeToastLog(*m_db, src, code, m_titleText, QDateTime::currentDateTime(), m.clzone, m.lgnUSER);

    TimerMessage->start();
    const QScreen* s = screenOf(this);
    if (wasHidden) {
        setWindowOpacity(1.0);
        if (s) move(cornerPosition(s->geometry(), size()));
    } else if (size() != before.size()) {
        // In view, it stays where it is: its bottom edge stays, within the screen.
        const int top = before.bottom() + 1 - height();
        move(before.left(), s ? qMax(top, s->geometry().top()) : top);
    }
    if (kind == kToastStop && s) move(centredOn(s->geometry(), size()));
    show();
    raise();
    return logged;
}

void TForm_Msgs::fitText() {
    // What the label draws: the lines' block, and the letters that reach past it
    // (kept inside on both sides, the text being centred).
    const QFontMetrics fm(LabelTitle->font());
    const QString text = LabelTitle->text();
    const QRect block = fm.boundingRect(QRect(0, 0, m_designLabel.width(), 1 << 20), int(LabelTitle->alignment()), text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int above = qMax(0, -(fm.ascent() + fm.tightBoundingRect(lines.first()).top()));
    const int below = qMax(0, fm.tightBoundingRect(lines.last()).bottom() + 1 - fm.descent());
    const int needed = block.height() + 2 * qMax(above, below);
    int grow = qMax(0, needed - m_designLabel.height());
    if (const QScreen* s = screenOf(this))
        grow = qMin(grow, qMax(0, s->availableGeometry().height() * 4 / 5 - m_designSize.height()));
    LabelTitle->setGeometry(m_designLabel.adjusted(0, 0, 0, grow));
    resize(m_designSize + QSize(0, grow));
}

void TForm_Msgs::closeToast() {
    TimerMessage->stop();
    if (!isVisible()) return;
    setWindowOpacity(1.0);
    for (int alpha = 230; alpha >= 5; alpha -= 25) {
        setWindowOpacity(alpha / 255.0);
        QThread::msleep(20);
    }
    hide();
    setWindowOpacity(1.0);
    // From the event loop, so the toast is seen to go before the notice comes.
    if (m_waitingLogNotice) QTimer::singleShot(0, this, &TForm_Msgs::showLogNotice);
}

void TForm_Msgs::reject() { closeToast(); }

void TForm_Msgs::closeButtonClicked() { closeToast(); }

bool TForm_Msgs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelTitle && event->type() == QEvent::MouseButtonRelease && m_openLog) {
        m_openLog();
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TForm_Msgs::skin() {
    SecondaryWindow::skin();
    setTextColor(LabelECD, panel()->focusCaptionFontColor());
}

// --- The interface ------------------------------------------------------------------

int WindowMessages::dbPrsDlg(int code, const QString& extra) {
    return m_dialog ? m_dialog->dbPrsDlg(code, extra) : kAnswerNo;
}

int WindowMessages::PrsDlg(const QString& msg, int btns, int kind) {
    return m_dialog ? m_dialog->PrsDlg(msg, btns, kind) : kAnswerNo;
}

void WindowMessages::DispalyMessage(int code, const QString& src, const QString& extra, int kind) {
    if (m_toast) m_toast->DispalyMessage(code, src, extra, kind);
}

}  // namespace vsc::ui
