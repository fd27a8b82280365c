#pragma once
// The profile's server list (CDSSvList) and what the operator does with it: connect
// one server, connect every server marked for automatic connection one after the
// other on the connect timer (connect all), and the rules of the entry editor.
//
// The list works on the table's current row, as the dialog's grid does: the grid's
// selection and a connect-all run share that row. An address may be listed more than
// once; each row is an entry of its own (a run connects such a server once per row,
// again through its connection slot).
//
//   ServerList list(dmvsc().CDSSvList, host);
//   list.BtnLoginClick();            // the dialog's connect button
//   list.chkVideoLoad = true;
//   list.BtnLoginAllClick();         // a run: one row now, the next after 3 s, ...
//
// Everything runs on the user-interface thread.

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace vsc {
class ClientDataSet;
}

namespace vsc::console {

// What the server list asks of the main window and of its dialog.
class ServerListHost {
public:
    virtual ~ServerListHost() = default;
    // True when the side list shows the server (its exact address).
    virtual bool CheckServerIsConnected(const QString& ip) = 0;
    // The main window's entry into the session (connect: start the connection).
    virtual bool AddServerUserPass2List(const QString& ip, const QString& pt, const QString& us, const QString& ps,
                                        const QString& hn, const QString& cn, bool connect) = 0;
    // Ends this client's session on the server (the sign-out request).
    virtual void SendTerminateSessionMsg(const QString& ip) = 0;
    // The dialog: whether it is shown, and closing it (ok: with the OK result, so that
    // the opener saves the list).
    virtual bool ListDialogShown() const { return false; }
    virtual void CloseListDialog(bool /*ok*/) {}
    // The end of a connect-all run, after the timer stopped and AutoCon was cleared:
    // enable the connect-all button again and, with loadVideo, load the saved panels.
    virtual void ConnectAllEnded(bool /*loadVideo*/) {}
};

// The connect timer of a run. The program uses a QTimer; tests drive their own clock.
class ConnectTimer {
public:
    virtual ~ConnectTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    // Called at each expiry while active.
    std::function<void()> onTimeout;
};

class QtConnectTimer final : public ConnectTimer {
public:
    QtConnectTimer();
    void start(int intervalMs) override;
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

class ServerList {
public:
    static constexpr int kConnectIntervalMs = 3000;

    // timer: null gives a QtConnectTimer.
    ServerList(ClientDataSet& table, ServerListHost& host, std::unique_ptr<ConnectTimer> timer = nullptr);
    ~ServerList();
    ServerList(const ServerList&) = delete;
    ServerList& operator=(const ServerList&) = delete;

    ClientDataSet& table() const { return m_table; }
    ConnectTimer& TimerConnect() const { return *m_timer; }

    bool AutoCon = false;       // a connect-all run is in progress
    bool chkVideoLoad = false;  // load the saved panels at the end of the run

    // Connects the current row's server (the dialog's connect button, and each tick
    // of a run).
    void BtnLoginClick();
    // Starts a connect-all run: from the first row, one row per tick, the first now.
    void BtnLoginAllClick();
    // One tick of the run.
    void TimerConnectTimer();

    // --- The entry editor's rules ---------------------------------------------------
    // Leaving the address field: false (after dialog 12108) when text is not a dotted
    // IPv4 address; the editor then puts the focus back into the field.
    static bool CheckAddress(const QString& text);
    // Appends a new row (port 9096, "****", no automatic connection) for the editor.
    void AddRow();
    // The editor's delete button: dialog 12214; Yes deletes the current row (true:
    // the editor closes).
    bool DeleteRow();
    // Closing the editor: a row still being edited or inserted is posted when the
    // address text is not empty and cancelled otherwise (an address already in the
    // list is listed again). False when the row cannot be stored, its port not being
    // 1 to 65535 (kPortRuleText shown): the row then stays in edit, nothing is saved
    // and the editor stays open.
    bool CloseEditor(const QString& addressText);
    // The current row's port is a number from 1 to 65535.
    bool RowPortIsValid() const;
    static constexpr int kMinPort = 1;
    static constexpr int kMaxPort = 65535;
    // What the operator is told when the port is out of range.
    static QString PortRuleText();

private:
    ClientDataSet& m_table;
    ServerListHost& m_host;
    std::unique_ptr<ConnectTimer> m_timer;
};

}  // namespace vsc::console
