#pragma once
// The main window: its creation, first show, frame (own close, maximise and minimise
// buttons, 960 x 600 minimum, title centring, DPI change), close sequence and
// destruction, and the restart of the program. The other parts of the console hook
// in through MainWindowPart (mainwindowpart.h) and fill the containers it offers:
// the side pager PagerSide, the pages pager AdvPagerView, the status bar.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "console/ui/mainwindowpart.h"
#include "foundation/core/programfolder.h"
#include "session/dispatch/dispatchcallbacks.h"

class QScreen;

namespace vsc::ui {
class FormStyler;
class GlowButton;
class Image;
class Label;
class Pager;
class Panel;
class StatusBar;
class TForm_Calendar;
class ToolPanel;
}  // namespace vsc::ui

namespace vsc::session {
class ReplyDispatcher;
class TForm_Oics;
}

namespace vsc::console {

class HintHandler;

struct MainWindowOptions {
    ProgramFolder folder;  // the program folder (exc_Path)
    QString programFile;   // the program started by a restart (exc_Name)
    bool splash = true;    // false: no splash (automated runs)
    bool quitAtLogin = false;  // automated runs: end once the login window is shown
    // Shows a plain message box (the start-up checks); the default is a modal box.
    std::function<void(const QString& text)> showPlainMessage;
    // The parts of the console, in the order their hooks run.
    std::vector<std::unique_ptr<MainWindowPart>> parts;
};

class TForm_Main : public QWidget, public session::ConsoleCallbacks {
    Q_OBJECT
public:
    static constexpr int kDesignDpi = 120;
    static constexpr QSize kDesignClient{1020, 741};
    // The top strip's least height: the toolbar's 24-pixel buttons, 3 pixels down.
    static constexpr int kToolbarRoom = 28;

    explicit TForm_Main(MainWindowOptions options);
    ~TForm_Main() override;

    // The main window (the one created last that still exists).
    static TForm_Main* instance();

    // The part of type T, or null.
    template <typename T>
    T* part() const {
        for (const auto& p : m_parts)
            if (auto* t = dynamic_cast<T*>(p.get())) return t;
        return nullptr;
    }
    // Every part of type T, in their order.
    template <typename T>
    std::vector<T*> parts() const {
        std::vector<T*> found;
        for (const auto& p : m_parts)
            if (auto* t = dynamic_cast<T*>(p.get())) found.push_back(t);
        return found;
    }

    // --- Fields (the shared ones are vsc::mainState()) ----------------------------
    int pTry = 1;
    QString defPass;
    QString DefaultFont;
    int clientIniVer = 0;
    QStringList svStrings;
    QString OrigTitle;
    bool ForceClose = false;
    QString exc_Path, log_Path, htm_Path, rpt_Path, tmp_Path;
    bool HintShow = false;
    int PixelsPerInch = kDesignDpi;  // the window's recorded resolution

    // --- Components ----------------------------------------------------------------
    vsc::ui::ToolPanel* AdvToolPanel;  // the client panel holding everything
    vsc::ui::Label* LabelTitle;
    vsc::ui::GlowButton* BtnClose;
    vsc::ui::GlowButton* BtnMax;  // a toggle: down while maximised
    vsc::ui::GlowButton* BtnMin;
    vsc::ui::Panel* PanelMainHint;  // the hint strip
    vsc::ui::Label* LabelHint;
    vsc::ui::Image* ImageLogo;
    vsc::ui::Pager* PagerSide;    // the side pager (tabs on the right)
    vsc::ui::Pager* AdvPagerView;  // the pages (tabs on the left)
    vsc::ui::StatusBar* StatusBar1;  // panels 0 to 4
    vsc::ui::FormStyler* AdvFormStyler;
    vsc::ui::TForm_Calendar* Form_Calendar = nullptr;
    QPointer<QWidget> Form_Lgin;  // the login window in use
    session::TForm_Oics* Form_Oics = nullptr;  // the session form, from the first show
    // The session's reply dispatcher (its console is this window), from the first show.
    std::unique_ptr<session::ReplyDispatcher> Dispatcher;

    // --- The session's callbacks (handed on to the parts) ----------------------------
    void ShutdownVideoProcessSrvr(const QString& sv) override;
    void DispalySignout(const QString& ip) override;
    void AddServerToSidePanel(const QString& ip, const QString& us, const QByteArray& cont) override;
    void AddCameraToSidePanel(const QString& ip) override;
    void UpdateServerSidePanel(const QString& ip, const QString& name) override;
    void ShowServerInfo(session::ServerInfoWindow* window) override;
    void AllowChangePassOnly() override;

    // --- Events ----------------------------------------------------------------------
    void FormActivate();
    // The layout routine (sender: the main window or another form of the console).
    void FormResize(QWidget* sender);
    void BtnCloseClick();
    void BtnMinClick();
    void BtnMaxClick();
    void LabelTitleDblClick();
    // The screen's resolution changed under the window.
    void dpiChanged(int dpi, QScreen* screen);
    // After a login: the client area fills the work area (less margins).
    void FitToWorkArea();

    // Until a profile is opened the window shows nothing and takes no input: show()
    // runs the first show but leaves the window unmapped (a window that is merely
    // transparent is opaque without a compositor and still takes clicks).
    // showAfterLogin maps it; the login's fade-in then raises its opacity.
    void setVisible(bool visible) override;
    void showAfterLogin();
    bool shownAfterLogin() const { return m_loginShown; }

    // --- Start-up steps (run by the first show) ----------------------------------------
    QString CheckReqDlls() const;
    void PrepareMainWindow();
    void InstallUiFont();

    // --- Restart and termination ---------------------------------------------------------
    // Starts a new copy of the program and asks this one to terminate.
    void restartProgram();
    // The restart after settings or a panel reorder (the caller saved the profile):
    // closes without the close sequence, then restarts.
    void RestartForced();
    // The restart after the page editor: the full close sequence; restarts only when
    // the window closed (false: the operator kept it open).
    bool RestartWithClose();
    // Ends the program when the message loop runs (the current handler runs to its end).
    void requestTerminate();
    bool terminateRequested() const { return m_terminate; }

    // --- Steps of a successful profile login, run by the parts (mainwindowpart.h) ---------
    void ApplyThemeColors(int theme);
    void LoadPages();
    void RestartIdleTimer();
    void BtnLoginAllClick();
    void StartCpuMeter();

    void setStatusPanel(int index, const QString& text);
    QString statusPanel(int index) const;
    // The window's caption as designed followed by the monitor text.
    static QString designCaption() { return QStringLiteral("Morvane Quorin client"); }
    // The application's pop-up hints.
    void setApplicationHints(bool on);
    bool applicationHints() const;

signals:
    // The login window was shown at the end of the first show.
    void loginShown(QWidget* login);
    // The window closed (the program ends).
    void closed();
    // The program is asked to terminate (the program block ends its message loop).
    void terminateRequest();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildComponents();
    void layoutAreas();
    void InitAppPaths();
    bool openLocalDatabase();
    void showPlainMessage(const QString& text);
    QWidget* createLogin();
    int monitorIndex() const;

    MainWindowOptions m_options;
    std::vector<std::unique_ptr<MainWindowPart>> m_parts;
    HintHandler* m_hints = nullptr;
    double m_scale = 1.0;      // design pixels to screen pixels
    int m_layoutDpi = kDesignDpi;
    bool m_shown = false;
    bool m_loginShown = false;  // a profile login has mapped the window
    bool m_terminate = false;
    bool m_closing = false;
    bool m_ownMaximised = false;  // maximised by its own geometry (no window manager)
    QRect m_normalGeometry;       // the geometry that comes back then
};

}  // namespace vsc::console
