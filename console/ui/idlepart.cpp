#include "console/ui/idlepart.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWindow>

#include "console/profile/passworddialoglogic.h"
#include "console/ui/profilepart.h"
#include "console/ui/sidepanelpart.h"
#include "console/ui/tform_main.h"
#include "console/ui/tform_pass.h"
#include "foundation/core/savefile.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/platform/windowmanager.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/component.h"
#include "foundation/ui/edits.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/panels.h"

namespace vsc::console {

namespace {
constexpr int kStripHeight = 24;

// The red strip across the top of the locked window; it repeats the lock caption,
// since a station without a window manager shows no window title.
class IdleStrip : public QWidget {
public:
    explicit IdleStrip(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QString text;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFF, 0xA4, 0xA4));  // $A4A4FF, no outline
        p.setPen(Qt::black);
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter, text);
    }
};
}  // namespace

IdlePart::IdlePart() : m_lock(std::make_unique<IdleLock>(*this)) {
    connect(m_lock.get(), &IdleLock::lockedChanged, this, &IdlePart::lockedChanged);
}

IdlePart::~IdlePart() {
    if (qApp) qApp->removeEventFilter(this);
}

void IdlePart::formCreate(TForm_Main& main) {
    m_main = &main;
    auto* strip = new IdleStrip(main.AdvToolPanel);
    strip->setObjectName(QStringLiteral("ShapeIdle"));
    strip->hide();
    ShapeIdle = strip;

    BtnGoIdle = new vsc::ui::GlowButton(main.AdvToolPanel);
    BtnGoIdle->setObjectName(QStringLiteral("BtnGoIdle"));
    BtnGoIdle->setGlyphText(QStringLiteral("🔒"));
    BtnGoIdle->setToolTip(QStringLiteral("قفل صفحه نمایش"));
    BtnGoIdle->setFocusPolicy(Qt::NoFocus);
    vsc::ui::setTag(BtnGoIdle, 100);
    BtnGoIdle->resize(24, 24);
    BtnGoIdle->show();
    connect(BtnGoIdle, &QAbstractButton::clicked, this, &IdlePart::BtnGoIdleClick);

    buildMenus(main);
    main.installEventFilter(this);
    qApp->installEventFilter(this);  // the main window's key preview
    placeControls();
}

void IdlePart::buildMenus(TForm_Main& main) {
    SidePanelPart* side = main.part<SidePanelPart>();
    if (!side || !side->MenuMainSys) return;
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        auto* a = new vsc::ui::MenuItem(caption, menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    if (side->MenuTools) {
        ActTaskMan = item(side->MenuTools, "ActTaskMan", QStringLiteral("مدیر برنامه"), [this] { ActTaskManClick(); });
        ActScreenSave =
            item(side->MenuTools, "ActScreenSave", QStringLiteral("محافظ نمایش"), [this] { ActScreenSaveClick(); });
    }
    MenuProfile = side->MenuMainSys->addMenu(QStringLiteral("پروفایل کاربری"));
    MenuProfile->setObjectName(QStringLiteral("MenuProfile"));
    ActProfilePass = item(MenuProfile, "ActProfilePass", QStringLiteral("رمز پروفایل"), [this] { ActProfilePassClick(); });
    ActProfileSave =
        item(MenuProfile, "ActProfileSave", QStringLiteral("ذخیره و بازیابی"), [this] { ActProfileSaveClick(); });
    MenuSystem = side->MenuMainSys->addMenu(QStringLiteral("سیستم"));
    MenuSystem->setObjectName(QStringLiteral("MenuSystem"));
    ActExit = item(MenuSystem, "ActExit", QStringLiteral("خروج"), [this] {
        if (m_main) m_main->BtnCloseClick();
    });
    ActSysLogout = item(MenuSystem, "ActSysLogout", QStringLiteral("خروج کاربری"), [this] { ActSysLogoutClick(); });
    ActSysRestart =
        item(MenuSystem, "ActSysRestart", QStringLiteral("راه اندازی مجدد"), [this] { ActSysRestartClick(); });
    ActSysShutdown =
        item(MenuSystem, "ActSysShutdown", QStringLiteral("خاموش کردن"), [this] { ActSysShutdownClick(); });
    for (QMenu* m : {MenuProfile, MenuSystem}) m->setLayoutDirection(Qt::RightToLeft);
}

void IdlePart::placeControls() {
    if (!m_main) return;
    // Beside the main menu button, left of the window's own buttons.
    BtnGoIdle->move(m_main->width() - 27 - 42 - 30 - 28, 3);
    BtnGoIdle->raise();
    ShapeIdle->setGeometry(0, 0, m_main->AdvToolPanel->width(), kStripHeight);
    ShapeIdle->raise();
}

void IdlePart::restartIdleTimer(TForm_Main& main) {
    m_main = &main;
    m_lock->RestartIdleTimer();
}

void IdlePart::formDestroy(TForm_Main&) {
    m_lock->TimerIdle().stop();
    if (qApp) qApp->removeEventFilter(this);
    m_main = nullptr;
}

bool IdlePart::eventFilter(QObject* watched, QEvent* event) {
    if (!m_main) return false;
    const QEvent::Type type = event->type();
    if (watched == m_main && type == QEvent::Resize) {
        placeControls();
        return false;
    }
    if (m_lock->locked()) {
        if (type == QEvent::Show && m_ownDialogs > 0 && watched->isWidgetType()) noteShown(static_cast<QWidget*>(watched));
        if ((type == QEvent::Show || type == QEvent::ZOrderChange) && watched->isWidgetType())
            windowComesUpWhileLocked(static_cast<QWidget*>(watched));
        if (type == QEvent::Hide && !m_ownWindows.isEmpty())
            m_ownWindows.removeIf([watched](const QPointer<QWidget>& w) { return w.data() == watched; });
        return lockedEvent(watched, event);
    }
    // Key preview: a key press that the window system hands to the main window,
    // before any of its controls sees it.
    if (type == QEvent::KeyPress && watched->isWindowType() && watched == m_main->windowHandle()) {
        auto* key = static_cast<QKeyEvent*>(event);
        return m_lock->FormKeyDown(key->key(), key->modifiers());
    }
    return false;
}

namespace {

// Input an operator gives a window: keys, the pointer, drops. A close is not held: the
// program's own close() of a window arrives from the window system just as a window
// manager's close button would, and the program must still close its windows.
bool isInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// A window of the console that has a place in the stacking of the display's windows:
// shown, with a native window of its own, and not a pop-up, a tip, the desktop or a
// window that stays on top (the toast: small, in a corner, and told as it happens; it
// takes no input while locked, but stays in view over the locked main window).
bool isStackedWindow(const QWidget* w) {
    if (!w->isWindow() || !w->isVisible() || !w->internalWinId()) return false;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// The widget an event is for: the widget itself, the widget of a window (a top-level
// window or a native child), or the nearest widget above an action or a shortcut.
QWidget* widgetOf(QObject* o) {
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
    if (o->isWindowType()) {
        auto* window = static_cast<QWindow*>(o);
        return window->handle() ? QWidget::find(window->winId()) : nullptr;
    }
    for (QObject* p = o->parent(); p; p = p->parent())
        if (p->isWidgetType()) return static_cast<QWidget*>(p);
    return nullptr;
}

}  // namespace

bool IdlePart::isOwnWindowInput(QObject* watched) const {
    const QWidget* w = widgetOf(watched);
    if (!w) return false;
    const QWidget* top = w->window();
    for (const QPointer<QWidget>& own : m_ownWindows)
        if (own == top) return true;
    return false;
}

void IdlePart::noteShown(QWidget* w) {
    if (!w->isWindow() || !(w->isModal() || w->windowType() == Qt::Popup)) return;
    m_ownWindows.removeAll(QPointer<QWidget>());
    if (!m_ownWindows.contains(QPointer<QWidget>(w))) m_ownWindows.append(w);
}

bool IdlePart::lockedEvent(QObject* watched, QEvent* event) {
    if (!isInput(event) || isOwnWindowInput(watched)) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Whichever window of the console had the keys, the key is the locked main
        // window's: its shortcuts, then the unlock dialog. Nothing else happens with it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QWidget* w = widgetOf(watched);
        m_keyWindow = w ? w->window() : nullptr;
        m_lock->FormKeyDown(key->key(), key->modifiers());
        m_keyWindow = nullptr;
        return true;
    }
    case QEvent::ShortcutOverride:
        // Taken, so that no shortcut acts: the key then comes as a key press (above).
        event->accept();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        event->ignore();
        return true;
    default:
        return true;
    }
}

void IdlePart::lockedChanged(bool locked) {
    m_ownWindows.clear();
    if (!locked) {
        // The windows kept under the main window come back over it, in the order they
        // stood (and those that opened while locked over them).
        for (const QPointer<QWidget>& w : std::as_const(m_keptUnder))
            if (w && w->isVisible()) w->raise();
        m_keptUnder.clear();
        // The keys go back to the window that had them when the lock came on (a click
        // while locked may have moved them: the window system activates what is clicked).
        if (m_hadKeys && m_hadKeys->isVisible()) m_hadKeys->activateWindow();
        m_hadKeys = nullptr;
        return;
    }
    m_hadKeys = QApplication::activeWindow();
    // First in line from now on, before the filters of windows opened since the start
    // (a viewer that reads typed keys).
    qApp->installEventFilter(this);
    // A pop-up open now (a menu, a list's drop-down) closes; a bounded number of tries,
    // in case one will not close.
    for (int i = 0; i < 32; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    // The locked window stays in view: over the undocked pages and the windows left open.
    noteWindowsOverMain();
    keepMainWindowInView();
}

void IdlePart::noteWindowsOverMain() {
    m_keptUnder.clear();
    if (!m_main) return;
    // Where no window manager runs the X server's stacking is the windows' own; with one
    // it stacks frames, and keeps the order itself.
    const std::optional<QList<WId>> order = StackingOrder();
    const qsizetype mainAt = order && m_main->internalWinId() ? order->indexOf(m_main->internalWinId()) : -1;
    if (mainAt < 0) return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = mainAt + 1; i < order->size(); ++i)
        for (QWidget* w : windows)
            if (w != m_main && w->internalWinId() == order->at(i) && isStackedWindow(w)) m_keptUnder.append(w);
}

void IdlePart::windowComesUpWhileLocked(QWidget* w) {
    if (w == m_main || !isStackedWindow(w)) return;
    for (const QPointer<QWidget>& own : std::as_const(m_ownWindows))
        if (own == w) return;
    m_keptUnder.removeAll(QPointer<QWidget>(w));
    m_keptUnder.append(w);
    if (m_restackQueued) return;
    // After the event: the window is mapped (or raised) by then, and goes under again.
    m_restackQueued = true;
    QMetaObject::invokeMethod(this, [this] { keepMainWindowInView(); }, Qt::QueuedConnection);
}

void IdlePart::keepMainWindowInView() {
    m_restackQueued = false;
    if (!m_main || !m_lock->locked() || !m_main->isVisible()) return;
    // Where no window manager runs this is the stacking itself; with one, the request.
    m_main->raise();
    // The unlock dialog, the close question and what they opened stay over it.
    m_ownWindows.removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget>& own : std::as_const(m_ownWindows))
        if (own->isVisible()) own->raise();
}

// --- The lock's window side ---------------------------------------------------------------------

void IdlePart::setClientPanelEnabled(bool on) {
    if (!m_main) return;
    // The other windows are held by the event filter while locked, not disabled: they
    // keep their enabled state and focus for the unlock.
    m_main->AdvToolPanel->setEnabled(on);
    if (on) m_main->AdvToolPanel->setFocus();
}

void IdlePart::setFullScreen(bool on) {
    if (!m_main) return;
    m_main->BtnMax->setChecked(on);
    m_main->BtnMaxClick();
}

void IdlePart::toggleFullScreen() {
    if (!m_main) return;
    m_main->BtnMax->setChecked(!m_main->BtnMax->isChecked());
    m_main->BtnMaxClick();
}

void IdlePart::setCaption(const QString& caption) {
    if (!m_main) return;
    m_main->setWindowTitle(caption);
    static_cast<IdleStrip*>(ShapeIdle)->text = caption == m_main->OrigTitle ? QString() : IdleLock::LockCaption(QString()).trimmed();
    ShapeIdle->update();
}

QString IdlePart::originalCaption() const { return m_main ? m_main->OrigTitle : QString(); }

void IdlePart::showIdleStrip(bool on) {
    placeControls();
    ShapeIdle->setVisible(on);
}

std::optional<QString> IdlePart::askUnlockPassword(const QString& prefilled) {
    const QPointer<QWidget> hadKeys = m_keyWindow ? m_keyWindow.data() : QApplication::activeWindow();
    TForm_Pass dialog(m_main);
    dialog.setTitle(QStringLiteral("ورود رمز پروفایل"));
    dialog.onuser = QString::fromLatin1(kPassModeIdle);
    dialog.EditCPass->setText(prefilled);
    ++m_ownDialogs;
    const int answer = dialog.exec();
    --m_ownDialogs;
    // The keys go back to the window they came from (a dialog of the console, an
    // undocked page): where no window manager runs, nobody else would give them back
    // to a window that is not modal.
    if (hadKeys && hadKeys->isVisible()) hadKeys->activateWindow();
    if (answer != kAnswerYes) return std::nullopt;
    return dialog.EditCPass->text();
}

bool IdlePart::closeMainWindow() {
    if (!m_main) return false;
    // The close question (and what the close sequence asks) is the lock's own.
    ++m_ownDialogs;
    const bool closed = m_main->close();
    --m_ownDialogs;
    return closed;
}

// --- Main menu ---------------------------------------------------------------------------------

void IdlePart::BtnGoIdleClick() { m_lock->TimerIdleTimer(); }

void IdlePart::ActSysLogoutClick() {
    if (messages().dbPrsDlg(12102) == kAnswerYes) platform().ExitWindowsWithPrivilege(kExitLogOff);
}

void IdlePart::ActSysRestartClick() {
    if (messages().dbPrsDlg(12103) == kAnswerYes) platform().ExitWindowsWithPrivilege(kExitReboot);
}

void IdlePart::ActSysShutdownClick() {
    if (messages().dbPrsDlg(12104) == kAnswerYes) platform().ExitWindowsWithPrivilege(kExitPowerOff);
}

void IdlePart::ActTaskManClick() {
    if (!platform().startTaskManager()) messages().PrsDlg(TaskManagerFailedText(), 1, 1);
}

QString IdlePart::TaskManagerFailedText() {
    // The commands in left-to-right isolates, so that they read as typed.
    const auto ltr = [](const char* text) { return IsolatedPath(QString::fromLatin1(text)); };
    return QStringLiteral("مدیر برنامه باز نشد: فرمان آن روی این رایانه اجرا نمی شود. پیش فرض آن %1 و اگر نصب نباشد "
                          "%2 است؛ فرمانی را که نصب است در پرونده «vsc.conf»، بخش %3 و کلید %4 بنویسید.")
        .arg(ltr("gnome-system-monitor"), ltr("xterm -e top"), ltr("[platform]"), ltr("taskManagerCommand"));
}

QString IdlePart::ScreenSaverFailedText() {
    const auto ltr = [](const char* text) { return IsolatedPath(QString::fromLatin1(text)); };
    return QStringLiteral("محافظ نمایش اجرا نشد: فرمان آن روی این رایانه اجرا نمی شود. پیش فرض آن %1 است؛ فرمانی را "
                          "که نصب است در پرونده «vsc.conf»، بخش %2 و کلید %3 بنویسید.")
        .arg(ltr("xdg-screensaver activate"), ltr("[platform]"), ltr("screenSaverCommand"));
}

void IdlePart::ActScreenSaveClick() {
    if (!platform().startScreenSaver()) messages().PrsDlg(ScreenSaverFailedText(), 1, 1);
}

void IdlePart::ActProfilePassClick() {
    if (ProfilePart* profile = m_main ? m_main->part<ProfilePart>() : nullptr) profile->ActProfilePassClick();
}

void IdlePart::ActProfileSaveClick() {
    if (ProfilePart* profile = m_main ? m_main->part<ProfilePart>() : nullptr) profile->ActProfileSaveClick();
}

}  // namespace vsc::console
