#pragma once
// The camera editor's behaviour, without a window.
//
// The editor is bound to its own camera by key (server, shortName), never to "the
// current row" of the shared camera table, so the list window and other editors can
// move that row while it is open. It keeps the camera's values itself while the
// operator edits them; the table takes them when the operator confirms the save (then
// the request is sent). A new camera (GoInsertMode) starts with enabled, not hidden,
// type 4 ("Network") and URL number "1"; it has no row in the table until it is saved,
// so an editor closed before saving leaves nothing behind.

#include <QString>

#include "admin/cameras/camerajson.h"

namespace vsc {
class ClientDataSet;
}
namespace vsc::session {
class TForm_Oics;
}

namespace vsc::admin {

// Messages of the editor.
inline constexpr int kMsgCameraFieldsMissing = 12202;
inline constexpr int kMsgCameraAddAsk = 12203;
inline constexpr int kMsgCameraEditAsk = 12204;
inline constexpr int kMsgCameraDeleteAsk = 12205;
inline constexpr int kMsgCameraDeleteSure = 12206;

// The camera types of the radio group, by item: "Network", "Desktop", "USB".
inline constexpr int kCameraTypes[3] = {4, 0, 2};
// The item of a type (Network for an unknown one).
int CameraTypeItem(int cameraType);

class CameraEditor {
public:
    enum class Result {
        Refused,     // a required field is empty (12202 shown)
        Declined,    // the operator answered No
        NotSent,     // the request could not be handed to the server; the editor stays
        Sent,        // sent: the editor closes
        NoCamera,    // the camera is no longer in the table
    };

    // cams: the shared camera table (dmvsc().CDSCamsInfo).
    explicit CameraEditor(ClientDataSet& cams) : m_cams(cams) {}

    // The editor's server.
    QString sIP;

    // Prepares a new camera of sIP.
    void GoInsertMode();
    // Edits the camera (sIP, shortName); false when the table has no such row.
    bool Load(const QString& shortName);

    bool insertMode() const { return m_insert; }  // Save's tag 10
    // The values shown and edited.
    CameraRecord& record() { return m_record; }
    const CameraRecord& record() const { return m_record; }

    // Save: 12202 when the address, the URL path or the URL number is empty; then
    // 12203 (new) or 12204 (existing); on Yes the row is stored in the table and the
    // add or modify request is sent.
    Result Save(session::TForm_Oics& oics);
    // Delete: 12205, then 12206; on Yes to both the delete request for this camera.
    Result Delete(session::TForm_Oics& oics);

    // The window's title for the mode.
    QString title() const;

private:
    void store();  // the record into the pending row, posted

    ClientDataSet& m_cams;
    CameraRecord m_record;
    bool m_insert = false;
};

}  // namespace vsc::admin
