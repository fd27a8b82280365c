/*
 * Builds and runs the console's main window, which stays unmapped and fully transparent until a
 * login. Its own work is start-up (paths, required files, the local database, the date, the
 * machine identity, the session objects, the login window), the frame's layout and DPI scaling,
 * the hint handling and the close sequence. Most other calls go, in order, to each part in
 * m_parts, with a ProfilePart put first when the options brought none. The first setVisible runs
 * FormShow instead of mapping the window, and only showAfterLogin maps it. Ending the program is
 * only requested, through terminateRequest, at most once.
 */
#include "console/ui/tform_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QToolTip>
#include <QWindow>

#include <cmath>

#include "console/profile/passworddialoglogic.h"
#include "console/startup/closesequence.h"
#include "console/startup/startup.h"
#include "console/ui/profilepart.h"
#include "console/ui/splash.h"
#include "foundation/calendar/datetexts.h"
#include "foundation/core/programsettings.h"
#include "foundation/core/savefile.h"
#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/db/localdatabase.h"
#include "foundation/messages/operatormessages.h"
#include "foundation/platform/platform.h"
#include "foundation/platform/windowmanager.h"
#include "foundation/skin/skinrules.h"
#include "foundation/ui/buttons.h"
#include "foundation/ui/calendar/tform_calendar.h"
#include "foundation/ui/component.h"
#include "foundation/ui/formskin.h"
#include "foundation/ui/formstyler.h"
#include "foundation/ui/keyfocus.h"
#include "foundation/ui/labels.h"
#include "foundation/ui/misc.h"
#include "foundation/ui/pager.h"
#include "foundation/ui/panels.h"
#include "foundation/ui/secondarywindow.h"
#include "foundation/ui/textfit.h"
#include "foundation/ui/uifont.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/tform_oics.h"

namespace vsc::console {

using namespace vsc::ui;

namespace {
// The last TForm_Main built, cleared by its destructor; instance() answers it.
TForm_Main* g_instance = nullptr;

QScreen* primaryScreen() { return QGuiApplication::primaryScreen(); }

// Rounded logical vertical DPI, or 96 when there is no screen.
int dpiOf(const QScreen* s) { return s ? int(std::lround(s->logicalDotsPerInchY())) : 96; }

// Drawn at run time: a ring with a filled centre on a transparent square, its line a twelfth of
// the side wide.
QPixmap logoPicture(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2E, 0x5A, 0x9A), side / 12.0));
    p.setBrush(QColor(0xE8, 0xF0, 0xFA));
    p.drawEllipse(QRectF(side * 0.08, side * 0.08, side * 0.84, side * 0.84));
    p.setBrush(QColor(0x2E, 0x5A, 0x9A));
    p.drawEllipse(QRectF(side * 0.34, side * 0.34, side * 0.32, side * 0.32));
    return pm;
}
}  // namespace

// The application's hints, each shown once: while HintShow is on, as pop-ups (when the
// application's hints are on and the control shows its hint); while it is off, the
// hint of the control under the pointer goes to the hint strip, and no pop-up opens
// while the strip is in view (before a login it is not: the login's hints pop up).
class HintHandler : public QObject {
public:
    // Filters every object's events in the application from creation to destruction. The close
    // sequence deletes the handler and makes a new one, so only one filters at a time.
    explicit HintHandler(TForm_Main* main) : QObject(main), m_main(main) { qApp->installEventFilter(this); }
    ~HintHandler() override { qApp->removeEventFilter(this); }
    // Whether pop-ups may open; setApplicationHints sets it.
    bool popups = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::ToolTip) {
            // The strip counts as in view only with HintShow off and the hint label visible.
            const bool inStrip = !m_main->HintShow && m_main->LabelHint && m_main->LabelHint->isVisible();
            // Returning true eats the tool-tip event: with pop-ups off, with the strip in view, or
            // when showHint answers false.
            return !popups || inStrip || !showHint(w);
        }
        // On entering any widget with HintShow off, its tool tip goes to the strip; an empty tool
        // tip empties the strip.
        if (event->type() == QEvent::Enter && !m_main->HintShow && m_main->LabelHint) m_main->LabelHint->setText(w->toolTip());
        return false;
    }

private:
    TForm_Main* m_main;
};

// CustomizeWindowHint with only the title hint leaves out the system's frame buttons, and
// BtnClose, BtnMax and BtnMin stand in for them. m_parts takes the parts out of m_options after
// m_options has been moved in, so m_options must be declared before m_parts.
TForm_Main::TForm_Main(MainWindowOptions options)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_options(std::move(options)),
      m_parts(std::move(m_options.parts)) {
    // The profile (login, save at close) is always part of the main window.
    if (!part<ProfilePart>()) m_parts.insert(m_parts.begin(), std::make_unique<ProfilePart>());
    // Set before the components and FormCreate, so instance() already answers during them.
    g_instance = this;
    setObjectName(QStringLiteral("Form_Main"));
    setMainWindow(this);
    // Where no window manager gives the input focus, the console's windows take it.
    new KeyFocusKeeper(this);
    buildComponents();
    // Built at the design client size, then centred on the primary screen's whole geometry rather
    // than its work area.
    resize(kDesignClient);
    if (const QScreen* s = primaryScreen()) move(s->geometry().center() - rect().center());
    // Fully transparent until a login fades it in.
    setWindowOpacity(0.0);
    // FormCreate runs inside the constructor, before any show; FormShow waits for the first
    // setVisible.
    FormCreate();
}

TForm_Main::~TForm_Main() {
    // The sender holds a guarded pointer to Form_Oics; an empty sender unhooks it.
    if (Form_Oics) console::setUserPassChangeSender({});
    killLeftoverPlayers(platform(), playerPrograms(m_options.folder));
    // Each part tears down before the hint handler goes.
    for (auto& p : m_parts) p->formDestroy(*this);
    delete m_hints;
    m_hints = nullptr;
    // Clears the global only while it still points here.
    if (g_instance == this) g_instance = nullptr;
}

TForm_Main* TForm_Main::instance() { return g_instance; }

void TForm_Main::buildComponents() {
    AdvToolPanel = new ToolPanel(this);
    AdvToolPanel->setObjectName(QStringLiteral("AdvToolPanel"));
    setTag(AdvToolPanel, 100);  // keeps its own caption options
    AdvToolPanel->setShowCaption(true);
    AdvToolPanel->setShowCaptionBorder(true);

    LabelTitle = makeTitleLabel(AdvToolPanel, titleLabelText(), 11);
    LabelTitle->setLayoutDirection(Qt::RightToLeft);
    // The title's double-clicks reach eventFilter, which toggles maximise.
    LabelTitle->installEventFilter(this);

    auto frameButton = [this](const QString& name, const QString& glyph) {
        auto* b = new GlowButton(AdvToolPanel);
        b->setObjectName(name);
        b->setGlyphText(glyph);
        // Frame buttons take no focus, so a click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        setTag(b, 100);
        b->resize(20, 20);
        return b;
    };
    BtnClose = frameButton(QStringLiteral("BtnClose"), QStringLiteral("✕"));
    BtnMax = frameButton(QStringLiteral("BtnMax"), QStringLiteral("□"));
    // The checked state is what BtnMaxClick reads as maximised or not.
    BtnMax->setCheckable(true);
    BtnMin = frameButton(QStringLiteral("BtnMin"), QStringLiteral("–"));
    connect(BtnClose, &QAbstractButton::clicked, this, &TForm_Main::BtnCloseClick);
    connect(BtnMax, &QAbstractButton::clicked, this, &TForm_Main::BtnMaxClick);
    connect(BtnMin, &QAbstractButton::clicked, this, &TForm_Main::BtnMinClick);

    PanelMainHint = new Panel(AdvToolPanel);
    PanelMainHint->setObjectName(QStringLiteral("PanelMainHint"));
    LabelHint = new Label(PanelMainHint);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    LabelHint->setLayoutDirection(Qt::RightToLeft);
    ImageLogo = new Image(PanelMainHint);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setPicture(logoPicture(64));

    PagerSide = new Pager(AdvToolPanel);
    PagerSide->setObjectName(QStringLiteral("PagerSide"));
    PagerSide->setTabPosition(Pager::tpRight);
    PagerSide->setTabSize(QSize(30, 110));
    PagerSide->setLayoutDirection(Qt::RightToLeft);

    AdvPagerView = new Pager(AdvToolPanel);
    AdvPagerView->setObjectName(QStringLiteral("AdvPagerView"));
    AdvPagerView->setTabPosition(Pager::tpLeft);
    AdvPagerView->setTabSize(QSize(30, 90));

    StatusBar1 = new StatusBar(AdvToolPanel);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Five panels; FormShow writes the date into index 4 and the machine identity into index 0.
    StatusBar1->setPanelWidths({330, 170, 70, 200, 0});

    AdvFormStyler = FormStyler::of(this, true);
}

// --- Creation -----------------------------------------------------------------------------

void TForm_Main::FormCreate() {
    // Hints: the application's pop-ups in the UI font, and the hint strip.
    QFont hintFont(QString::fromLatin1(kUiFontFamily));
    // The tool-tip font is set for the whole application.
    hintFont.setPointSize(10);
    QToolTip::setFont(hintFont);
    m_hints = new HintHandler(this);
    setApplicationHints(true);

    MainState& state = mainState();
    pTry = 1;
    state.ClrM = 0xFFFFFF;
    state.ClrD = 0xFFFFFF;
    uiGlobals().UiLangCode = QStringLiteral("per");
    // The default pass phrase comes from the settings in the program folder and is kept both here
    // and in the shared main state.
    defPass = ProgramSettings(m_options.folder).defaultPassPhrase();
    state.defPass = defPass;
    DefaultFont = QString::fromLatin1(kUiFontFamily);
    clientIniVer = 1951;
    svStrings.clear();

    const QScreen* s = screen() ? screen() : primaryScreen();
    // The design caption plus the monitor text for this screen at PixelsPerInch; OrigTitle keeps
    // the result.
    setWindowTitle(designCaption() + monitorText(monitorIndex(), PixelsPerInch, s ? s->size() : QSize()));
    OrigTitle = windowTitle();

    vsc::ui::ClampFontAndSetRtl();

    if (m_options.splash) {
        // The splash runs to its end before the parts are created.
        TSplash splash;
        splash.run();
    }

    // Parts are created in order, so a ProfilePart the constructor added goes first.
    for (auto& p : m_parts) p->formCreate(*this);
    AdvFormStyler->setStyle(StylerStyle::tsWindows7);
    killLeftoverPlayers(platform(), playerPrograms(m_options.folder));
}

// --- First show -----------------------------------------------------------------------------

void TForm_Main::setVisible(bool visible) {
    // Every show before showAfterLogin lands here: the first runs FormShow once, and later ones do
    // nothing. Hiding always passes through.
    if (visible && !m_loginShown) {
        // Before a login: the first show runs, the window stays unmapped.
        if (m_shown) return;
        m_shown = true;
        winId();  // the native window exists (unmapped) for the screen it is on
        if (QWindow* w = windowHandle()) {
            // A move to another screen rescales the layout through dpiChanged with that screen's
            // DPI.
            connect(w, &QWindow::screenChanged, this, [this](QScreen* s) { dpiChanged(dpiOf(s), s); });
        }
        FormShow();
        return;
    }
    QWidget::setVisible(visible);
}

void TForm_Main::showAfterLogin() {
    // Set before show(), so that show's setVisible maps the window.
    m_loginShown = true;
    show();
    raise();
    activateWindow();
}

void TForm_Main::InitAppPaths() {
    MainState& state = mainState();
    state.folder = m_options.folder;
    state.exc_Name = m_options.programFile;
    exc_Path = m_options.folder.root();
    log_Path = m_options.folder.logDir();
    htm_Path = m_options.folder.helpDir();
    rpt_Path = m_options.folder.reportDir();
    tmp_Path = m_options.folder.tmpDir();
    // The log, report and temp folders go through MakeOwnerOnlyFolder; the help folder does not.
    for (const QString& dir : {log_Path, rpt_Path, tmp_Path}) MakeOwnerOnlyFolder(dir);
}

QString TForm_Main::CheckReqDlls() const { return console::CheckReqDlls(m_options.folder); }

bool TForm_Main::openLocalDatabase() {
    LocalDatabase& db = dmvsc().LocalDb;
    OpenOutcome outcome = db.OpenLocalDatabase(m_options.folder);
    // Each Yes moves one thing aside: the database and the three files beside it at most.
    for (int asked = 0; outcome == OpenOutcome::Damaged || outcome == OpenOutcome::NotAFile; ++asked) {
        // A fifth round is not asked: the open counts as failed.
        if (asked == 4) {
            outcome = OpenOutcome::Failed;
            break;
        }
        // Nothing is written to a damaged file, nor through a link, a folder or a device
        // in its place or in place of its journal: the operator chooses to go on (the
        // old kept aside as it is) or ends the program with the files as they are.
        const bool damaged = outcome == OpenOutcome::Damaged;
        // A not-a-file outcome is about either a side file or the database node itself;
        // nodeIsSideFile picks the question and the remedy.
        const bool sideFile = !damaged && db.nodeIsSideFile();
        QTextStream(stderr) << "vsc: " << (damaged ? QStringLiteral("the local database %1 is damaged").arg(db.fileName())
                                                   : db.lastError())
                            << '\n';
        const QString question = damaged    ? DamagedDatabaseQuestion(db.fileName())
                                 : sideFile ? NotAFileSideFileQuestion(db.nodePath(), db.nodeKind())
                                            : NotAFileDatabaseQuestion(db.fileName(), db.nodeKind());
        // Any answer but Yes ends start-up and leaves the files untouched.
        if (messages().PrsDlg(question, 2, 2) != kAnswerYes) {
            requestTerminate();
            return false;
        }
        // A side file is moved aside and the whole open is tried again, which may meet the next
        // problem. The database itself is started afresh and taken as ready.
        if (sideFile)
            outcome = db.KeepSideFileAside() ? db.OpenLocalDatabase(m_options.folder) : OpenOutcome::Failed;
        else
            outcome = db.StartAfresh() ? OpenOutcome::Ready : OpenOutcome::Failed;
    }
    if (outcome == OpenOutcome::Failed) {
        // The log keeps the account; the operator reads the file and the reason.
        QTextStream(stderr) << "vsc: " << db.lastError() << '\n';
        showPlainMessage(db.failureText());
        requestTerminate();
        return false;
    }
    // When needsRestart says so (the log names created tables or a written message catalogue), a
    // new copy starts and this one asks to end, yet true is still returned.
    if (needsRestart(outcome)) {
        QTextStream(stderr) << (outcome == OpenOutcome::CreatedTables ? "vsc: database tables created"
                                                                       : "vsc: message catalogue written")
                            << "; restarting\n";
        restartProgram();
    }
    return true;
}

// Runs once, at the first setVisible. It works through paths, leftovers of killed saves, required
// files, the local database, the date, the machine identity, the session objects and the login
// window, then the main window's scaling.
void TForm_Main::FormShow() {
    MainState& state = mainState();
    InitAppPaths();
    console::RemoveSaveLeftovers(m_options.folder);  // of saves killed before their end

    const QString missing = CheckReqDlls();
    // Missing files only request termination: the steps below still run, with the database open
    // skipped.
    if (!missing.isEmpty()) {
        const QString text = requiredFilesMessage(missing);
        // The stderr copy turns CRLF into plain newlines.
        QTextStream(stderr) << "vsc: " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
        showPlainMessage(text);
        requestTerminate();
    } else {
        if (!openLocalDatabase()) return;  // start-up goes no further
        state.ExcelInstalled = platform().IsExcelInstalled();
    }

    console::ClearLogFolder(m_options.folder);

    // Today in the Persian calendar, and the time-zone bias.
    Form_Calendar = new TForm_Calendar(this);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    // Year, month and day are cut from fixed places of the yyyy/MM/dd text: characters 0–3, 5–6
    // and 8–9.
    Form_Calendar->Y = today.mid(0, 4).toInt();
    Form_Calendar->M = today.mid(5, 2).toInt();
    Form_Calendar->D = today.mid(8, 2).toInt();
    Form_Calendar->SetBaseDate(1);
    state.CurDate = Form_Calendar->CDay();
    setStatusPanel(4, state.CurDate);
    state.clzone = GetTimeZone();

    FormResize(this);  // centres the title

    Platform& os = platform();
    state.gmcad = os.GetMacAddress();
    state.gmyip = os.GetLocalIPv4();
    state.gmynm = os.GetComputerNameText();
    state.gappn = QString::fromLatin1(kApplicationTitle);
    uiGlobals().RegistryWow64 = true;
    setStatusPanel(0, identityText(state.gmynm, state.gmyip, state.gmcad));

    Form_Oics = new session::TForm_Oics(this);
    Form_Oics->setCallbacks(this);
    // Form_Oics is parented to this window; the dispatcher is built over it and owned through the
    // unique_ptr.
    Dispatcher = std::make_unique<session::ReplyDispatcher>(*Form_Oics);
    Dispatcher->setConsole(this);
    // The password dialog's server mode sends its change through the session.
    console::setUserPassChangeSender([oics = QPointer<session::TForm_Oics>(Form_Oics)](
                                         const QString& ip, const QString& user, const QString& current,
                                         const QString& password) {
        // The QPointer turns a change after Form_Oics is gone into nothing.
        if (oics) oics->SendUserPassChangeMsg(ip, user, current, password);
    });
    // Each part makes its session forms before the login window is asked for.
    for (auto& p : m_parts) p->createSessionForms(*this);
    QWidget* login = createLogin();
    login->show();
    os.ForceForegroundWindow(login->winId());
    emit loginShown(login);
    // In this run mode termination is only requested, so PrepareMainWindow still runs after the
    // log line.
    if (m_options.quitAtLogin) {
        QTextStream(stderr) << "vsc: login window shown\n";
        requestTerminate();
    }

    PrepareMainWindow();
}

QWidget* TForm_Main::createLogin() {
    QWidget* login = nullptr;
    // The first part that answers a non-null window supplies the login.
    for (auto& p : m_parts)
        if ((login = p->createLoginWindow(*this))) break;
    // An earlier login window other than the new one is deleted later; the same window kept again
    // is not.
    if (Form_Lgin && Form_Lgin != login) Form_Lgin->deleteLater();
    Form_Lgin = login;
    return login;
}

void TForm_Main::PrepareMainWindow() {
    const QScreen* s = screen() ? screen() : primaryScreen();
    const int dpi = dpiOf(s);
    // Scales the design size when the screen's DPI differs from PixelsPerInch. For example, 144
    // against 96 gives 1.5, an 800×600 client becomes 1200×900, and m_layoutDpi becomes 144 for
    // later changes.
    if (dpi != PixelsPerInch) {
        const double f = double(dpi) / PixelsPerInch;
        m_scale = f;
        m_layoutDpi = dpi;
        resize(qRound(width() * f), qRound(height() * f));
    }
    LabelTitle->setText(titleLabelText() + GetFileVersionText());
    layoutAreas();
    MainState& state = mainState();
    // The top margin is the hint strip's height plus 56. The right margin is half the room beside
    // the window, e.g. (1920 − 1200) / 2 = 360.
    state.TopMrgn = PanelMainHint->height() + 56;
    state.RgtMrgn = ((s ? s->size().width() : width()) - width()) / 2;
    InstallUiFont();
    // Without the font file on disk, the screen size is not checked.
    if (!QFile::exists(m_options.folder.filePath(QString::fromLatin1(kUiFontFileName)))) return;
    if (s && !screenLargeEnough(s->size())) {
        showPlainMessage(screenTooSmallMessage());
        requestTerminate();
    }
}

void TForm_Main::InstallUiFont() {
    const QString file = m_options.folder.filePath(QString::fromLatin1(kUiFontFileName));
    // An existing file is used as it is. Otherwise the embedded font is written atomically; an
    // empty font or a failed write leaves the font unregistered.
    if (!QFile::exists(file)) {
        const QByteArray font = uiFontData();
        QString error;
        if (font.isEmpty() || !SaveFileAtomically(file, font, &error)) {
            QTextStream(stderr) << "vsc: cannot write " << file << '\n';
            // A message appears only when the save gave a reason; an empty font is only logged.
            if (!error.isEmpty()) showPlainMessage(SaveFailureText(file, error));
            return;
        }
    }
    Platform& os = platform();
    os.registerFont(file);
    os.copyFontToFontsFolder(file);
}

// --- Frame ---------------------------------------------------------------------------------

bool TForm_Main::event(QEvent* event) {
    // Each activation lays out the frame again through FormResize.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QWidget::event(event);
}

bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelTitle && event->type() == QEvent::MouseButtonDblClick) {
        LabelTitleDblClick();
        // The double-click is eaten, so the label never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_Main::FormActivate() { FormResize(this); }

void TForm_Main::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The skin's font: the strips take the height it needs.
    if (event->type() == QEvent::FontChange) FormResize(this);
}

void TForm_Main::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize(this);
}

// Places the top strip, the hint strip and the pagers from the top down, and the status bar at the
// bottom. Each height is the larger of the scaled design value and what the font needs; at scale
// 1.5 the top strip is 45 unless kToolbarRoom is more.
void TForm_Main::layoutAreas() {
    const double s = m_scale;
    const int w = width(), h = height();
    AdvToolPanel->setGeometry(rect());
    // The top strip holds the toolbar's 24-pixel buttons 3 pixels down; the hint strip
    // and the status bar the letters of their font.
    const int strip = qMax(qRound(30 * s), kToolbarRoom);
    AdvToolPanel->setCaptionHeight(strip);
    const int hintHeight = qMax(qRound(28 * s), vsc::ui::lineHeightForLetters(LabelHint->font()));
    const int statusHeight = qMax(qRound(24 * s), vsc::ui::lineHeightForLetters(StatusBar1->font()) + 2);
    int top = strip;
    PanelMainHint->setGeometry(0, strip, w, hintHeight);
    LabelHint->setGeometry(8, 0, w - 16, hintHeight);
    // A hidden hint strip gives its room to the pagers.
    if (PanelMainHint->isVisibleTo(this)) top += hintHeight;
    StatusBar1->setGeometry(0, h - statusHeight, w, statusHeight);
    const int bottom = h - statusHeight;
    int right = w;
    if (PagerSide->isVisibleTo(this)) {
        // The side pager takes 300 design px on the right and the view pager the rest: 1200 wide
        // at scale 1 leaves 900.
        const int side = qRound(300 * s);
        PagerSide->setGeometry(w - side, top, side, bottom - top);
        right = w - side;
    }
    AdvPagerView->setGeometry(0, top, right, bottom - top);
}

void TForm_Main::FormResize(QWidget* sender) {
    try {
        // A minimised window of any sender loses its stay-on-top flag.
        if (sender && sender->isWindow() && sender->isMinimized() &&
            (sender->windowFlags() & Qt::WindowStaysOnTopHint)) {
            // Not through setWindowFlag: a new native window would destroy the players'
            // windows embedded in the old one.
            const Qt::WindowFlags flags = sender->windowFlags() & ~Qt::WindowStaysOnTopHint;
            sender->overrideWindowFlags(flags);
            if (QWindow* window = sender->windowHandle()) window->setFlags(flags);
        }
        if (sender == this) {
            const int cw = width();
            // Buttons from the right edge: Close 27 px in, Max and Min 21 and 42 px left of Close;
            // 1200 wide gives 1173, 1152 and 1131.
            BtnClose->move(cw - 27, 5);
            BtnMax->move(BtnClose->x() - 21, 5);
            BtnMin->move(BtnClose->x() - 42, 5);
            mainState().RgtMrgn = 0;
            // A client below the minimum is resized to kMinimumClient and the layout waits for the
            // resize that follows.
            if (belowMinimumClient(size())) {
                resize(kMinimumClient);
                return;
            }
            layoutAreas();
        }
        // Parts lay out their pages again only when the view pager has at least one.
        if (AdvPagerView->pageCount() >= 1)
            for (auto& p : m_parts) p->relayoutPages(*this);
        // Centre the title and the logo.
        const int labelWidth = width() - 40;
        LabelTitle->setGeometry((width() - labelWidth) / 2, 0, labelWidth, AdvToolPanel->captionHeight());
        // A square 4 px shorter than the strip, at least 8 px, centred and 2 px down.
        const int side = qMax(8, PanelMainHint->height() - 4);
        ImageLogo->setGeometry((PanelMainHint->width() - side) / 2, 2, side, side);
    } catch (...) {
        // The layout stays as it was.
    }
}

void TForm_Main::BtnCloseClick() { close(); }

void TForm_Main::BtnMinClick() { showMinimized(); }

void TForm_Main::BtnMaxClick() {
    const bool down = BtnMax->isChecked();
    if (!WindowManagerRunning()) {
        // On a bare X server (a kiosk session) nobody acts on a window state: the window
        // takes the work area itself and gets its own geometry back.
        if (down && !m_ownMaximised) {
            m_normalGeometry = geometry();
            m_ownMaximised = true;
            // The stacking stays: the windows opened over this one stay over it.
            if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
        } else if (!down && m_ownMaximised) {
            m_ownMaximised = false;
            setGeometry(m_normalGeometry);
        }
    } else if (down) {
        showMaximized();
    } else {
        showNormal();
    }
    // Maximised hides the side pager and the hint strip, so HintShow turns on and hints go back to
    // pop-ups.
    PagerSide->setVisible(!down);
    PanelMainHint->setVisible(!down);
    HintShow = true;
    setApplicationHints(true);
    FormResize(this);
}

void TForm_Main::LabelTitleDblClick() {
    // Flips the button first, since BtnMaxClick reads the checked state.
    BtnMax->setChecked(!BtnMax->isChecked());
    BtnMaxClick();
}

void TForm_Main::dpiChanged(int dpi, QScreen* screen) {
    // A non-positive or unchanged DPI does nothing. The factor is relative to the last layout DPI,
    // so m_scale accumulates: 96→144 multiplies by 1.5, and 144→96 brings it back to 1.
    if (dpi <= 0 || dpi == m_layoutDpi) return;
    const double f = double(dpi) / m_layoutDpi;
    m_scale *= f;
    m_layoutDpi = dpi;
    PixelsPerInch = dpi;
    resize(qRound(width() * f), qRound(height() * f));
    layoutAreas();
    const int index = screen ? int(QGuiApplication::screens().indexOf(screen)) : monitorIndex();
    setWindowTitle(monitorText(index, dpi, screen ? screen->size() : QSize()));
}

void TForm_Main::FitToWorkArea() {
    const QScreen* s = screen() ? screen() : primaryScreen();
    if (!s) return;
    QRect taskbar;
    // The taskbar height is zero when the platform gives no taskbar rectangle.
    const int taskbarHeight = platform().GetTaskbarRect(taskbar) ? taskbar.height() : 0;
    setGeometry(fitToWorkArea(s->availableGeometry(), taskbarHeight));
}

int TForm_Main::monitorIndex() const {
    const QScreen* s = screen() ? screen() : primaryScreen();
    // indexOf gives -1 for a screen not in the list, and qMax turns that into 0.
    return qMax(0, int(QGuiApplication::screens().indexOf(const_cast<QScreen*>(s))));
}

void TForm_Main::ApplyThemeColors(int theme) {
    // This and the forwarders below call every part in m_parts order.
    for (auto& p : m_parts) p->applyThemeColors(*this, theme);
}

void TForm_Main::LoadPages() {
    for (auto& p : m_parts) p->loadPages(*this);
}

void TForm_Main::RestartIdleTimer() {
    for (auto& p : m_parts) p->restartIdleTimer(*this);
}

void TForm_Main::BtnLoginAllClick() {
    for (auto& p : m_parts) p->connectAll(*this);
}

void TForm_Main::StartCpuMeter() {
    for (auto& p : m_parts) p->startCpuMeter(*this);
}

void TForm_Main::setStatusPanel(int index, const QString& text) { StatusBar1->setPanelText(index, text); }

QString TForm_Main::statusPanel(int index) const { return StatusBar1->panelText(index); }

void TForm_Main::setApplicationHints(bool on) {
    // Before the handler exists, or while the close sequence has removed it, the setting is lost
    // and applicationHints answers false.
    if (m_hints) m_hints->popups = on;
}

bool TForm_Main::applicationHints() const { return m_hints && m_hints->popups; }

// --- Close, restart, termination -------------------------------------------------------------

void TForm_Main::closeEvent(QCloseEvent* event) {
    if (m_closing) {  // a second request while the confirmation is open
        event->ignore();
        return;
    }
    m_closing = true;
    // The hooks let runCloseSequence stop the parts' timers and the hint handler, save each part's
    // configuration with the login password, resume them, and flush the traffic log.
    CloseHooks hooks;
    hooks.stopTimers = [this] {
        for (auto& p : m_parts) p->stopTimers(*this);
        delete m_hints;  // the application hint handler goes
        m_hints = nullptr;
    };
    hooks.saveProfile = [this](const QString& password, QString* failure) {
        bool saved = true;
        // Every part saves even after one has failed, since saved is combined after the call.
        for (auto& p : m_parts) saved = p->saveUserConfig(*this, password, failure) && saved;
        return saved;
    };
    hooks.resumeTimers = [this] {
        m_hints = new HintHandler(this);
        // The new handler's pop-ups follow HintShow, unlike at creation, where they start on.
        setApplicationHints(HintShow);
        for (auto& p : m_parts) p->resumeTimers(*this);
    };
    // No session window counts as a flushed log.
    hooks.flushTrafficLog = [this](QString* failure) { return !Form_Oics || Form_Oics->flushLog(failure); };
    const CloseOutcome outcome =
        runCloseSequence(ForceClose, mainState().lgnPASS, hooks, log_Path + QStringLiteral("__allmsg.log"));
    // Cleared before acting on the outcome, so a later close can run the sequence again.
    m_closing = false;
    if (outcome == CloseOutcome::Cancelled) {
        event->ignore();
        return;
    }
    event->accept();
    // closed is emitted only for an accepted close.
    emit closed();
}

void TForm_Main::ShutdownVideoProcessSrvr(const QString& sv) {
    for (auto& p : m_parts) p->ShutdownVideoProcessSrvr(*this, sv);
}

void TForm_Main::DispalySignout(const QString& ip) {
    for (auto& p : m_parts) p->DispalySignout(*this, ip);
}

void TForm_Main::AddServerToSidePanel(const QString& ip, const QString& us, const QByteArray& cont) {
    for (auto& p : m_parts) p->AddServerToSidePanel(*this, ip, us, cont);
}

void TForm_Main::AddCameraToSidePanel(const QString& ip) {
    for (auto& p : m_parts) p->AddCameraToSidePanel(*this, ip);
}

void TForm_Main::UpdateServerSidePanel(const QString& ip, const QString& name) {
    for (auto& p : m_parts) p->UpdateServerSidePanel(*this, ip, name);
}

void TForm_Main::ShowServerInfo(session::ServerInfoWindow* window) {
    for (auto& p : m_parts) p->ShowServerInfo(*this, window);
}

void TForm_Main::AllowChangePassOnly() {
    for (auto& p : m_parts) p->AllowChangePassOnly(*this);
}

void TForm_Main::restartProgram() {
    // A failed start is only logged; this copy ends anyway.
    if (!platform().startDetached(m_options.programFile, {}))
        QTextStream(stderr) << "vsc: cannot start a new copy of " << m_options.programFile << '\n';
    requestTerminate();
}

void TForm_Main::RestartForced() {
    // ForceClose is set first so the close runs in forced mode; the restart follows whatever the
    // close did.
    ForceClose = true;
    BtnCloseClick();
    restartProgram();
}

bool TForm_Main::RestartWithClose() {
    // A refused close starts no new copy and answers false.
    if (!close()) return false;
    restartProgram();
    return true;
}

void TForm_Main::requestTerminate() {
    // Only the first request emits; later calls do nothing.
    if (m_terminate) return;
    m_terminate = true;
    emit terminateRequest();
}

void TForm_Main::showPlainMessage(const QString& text) {
    // The options' handler, when set, takes the text instead of the modal box.
    if (m_options.showPlainMessage) {
        m_options.showPlainMessage(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok);
    box.exec();
}

}  // namespace vsc::console
