#pragma once
// The server list dialog ("تنظیمات اتصال به سرورها"): the profile's servers in a
// read-only grid over CDSSvList, the connect, ping, stop-ping, add and edit buttons,
// and the ping console under them (shown by a ping run). Created once with the main
// window and reused: centred in the work area the first time, later where it was
// left. Esc closes it, Insert adds a server.

#include <QPointer>

#include "foundation/ui/secondarywindow.h"

namespace vsc {
class DataSetModel;
}

namespace vsc::ui {
class DBAdvGrid;
class GlowButton;
class Label;
class Memo;
class Panel;
}  // namespace vsc::ui

namespace vsc::console {

class PingConsole;
class ServerList;

class TForm_List : public vsc::ui::SecondaryWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 560;      // with the ping console
    static constexpr int kConsoleHeight = 224;

    TForm_List(ServerList& list, QWidget* parent = nullptr);
    ~TForm_List() override;

    ServerList& list() const { return m_list; }
    PingConsole& pingConsole() const { return *m_ping; }

    vsc::ui::Label* LabelTitle;
    vsc::ui::DBAdvGrid* GridServers;
    vsc::ui::GlowButton* BtnLogin;     // connect the selected server
    vsc::ui::GlowButton* BtnPing;
    vsc::ui::GlowButton* BtnStopPing;
    vsc::ui::GlowButton* BtnAdd;
    vsc::ui::GlowButton* BtnEdit;
    vsc::ui::Panel* PanelPing;  // the ping console
    vsc::ui::Memo* MemoPing;

    // The buttons' operations.
    void BtnLoginClick();
    void BtnPingClick();
    void BtnStopPingClick();
    void BtnAddClick();
    void BtnEditClick();

    // Whether the ping console is shown.
    bool consoleShown() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void skin() override;

private:
    void showConsole(bool on);
    void openEditor();
    void selectCurrentRow();

    ServerList& m_list;
    PingConsole* m_ping;
    DataSetModel* m_model;
    bool m_placedOnce = false;
};

}  // namespace vsc::console
