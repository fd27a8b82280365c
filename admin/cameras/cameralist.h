#pragma once
// The camera list window's behaviour, without a window: which rows of the shared
// camera table it shows, and its requests.
//
// The list shows the cameras of its own server only: with an empty search text the
// table is restricted to srvr_ip = sIP, otherwise also to a shortName equal to the text.
// Replies of the session (a new camera list) and the side panel clear the table's
// filter; the list puts its own back once control returns to the event loop, so it
// stays restricted to its server after a refresh. Ending the list leaves the table
// without a filter.

#include <QObject>
#include <QString>

namespace vsc {
class ClientDataSet;
}
namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin {

class CameraList : public QObject {
    Q_OBJECT
public:
    CameraList(ClientDataSet& cams, const QString& ip, QObject* parent = nullptr);
    ~CameraList() override;

    QString sIP() const { return m_ip; }
    QString searchText() const { return m_search; }

    // The filter for a search text (edtCamIPChange); applied at once.
    void setSearchText(const QString& text);
    void applyFilter();
    // Enter in the search box: moves the current row to (sIP, text); false when none.
    bool locate(const QString& text);
    // Asks the server for its camera list again.
    bool refresh(session::TForm_Oics& oics);
    // True while the table shows exactly this list's rows.
    bool isRestricted() const;

private:
    void tableChanged();

    ClientDataSet& m_cams;
    QString m_ip;
    QString m_search;
    bool m_applying = false;
    bool m_pending = false;
    bool m_active = true;
};

}  // namespace vsc::admin
