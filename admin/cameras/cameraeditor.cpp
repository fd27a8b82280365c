#include "admin/cameras/cameraeditor.h"

#include "foundation/data/clientdataset.h"
#include "foundation/messages/operatormessages.h"
#include "session/transport/tform_oics.h"

namespace vsc::admin {

int CameraTypeItem(int cameraType) {
    for (int i = 0; i < 3; ++i)
        if (kCameraTypes[i] == cameraType) return i;
    return 0;
}

void CameraEditor::GoInsertMode() {
    m_insert = true;
    m_record = CameraRecord();
    m_record.srvr_ip = sIP;
    m_record.enabled = true;
    m_record.hidden = false;
    m_record.cameraType = 4;
    m_record.urlCamNo = QStringLiteral("1");
}

bool CameraEditor::Load(const QString& shortName) {
    m_insert = false;
    if (!m_cams.findKey({sIP, shortName})) return false;
    m_record = ReadCameraRecord(m_cams);
    return true;
}

QString CameraEditor::title() const {
    return m_insert ? QStringLiteral("ایجاد دوربین جدید") : QStringLiteral("مشروح خصایص دوربین");
}

void CameraEditor::store() {
    WriteCameraRecord(m_cams, m_record);
    try {
        m_cams.post();
    } catch (const KeyViolation&) {
        m_cams.cancel();  // a row of that key is hidden by another filter: the request still goes
    }
}

CameraEditor::Result CameraEditor::Save(session::TForm_Oics& oics) {
    if (m_record.address.trimmed().isEmpty() || m_record.urlPath.trimmed().isEmpty() ||
        m_record.urlCamNo.trimmed().isEmpty()) {
        messages().dbPrsDlg(kMsgCameraFieldsMissing);
        return Result::Refused;
    }
    m_record.srvr_ip = sIP;
    if (m_insert) {
        if (messages().dbPrsDlg(kMsgCameraAddAsk) != kAnswerYes) return Result::Declined;
        // A new camera has no unique name yet: it is stored under (server, ""), which
        // the next camera list replaces by the name the server gave it.
        if (m_cams.findKey({sIP, m_record.shortName}))
            m_cams.edit();
        else
            m_cams.append();
        store();
        return oics.SendCamAddMsg(sIP, BuildCameraJson(m_record)) ? Result::Sent : Result::NotSent;
    }
    if (messages().dbPrsDlg(kMsgCameraEditAsk) != kAnswerYes) return Result::Declined;
    if (m_cams.findKey({sIP, m_record.shortName}))
        m_cams.edit();
    else
        m_cams.append();  // the list was refreshed without it meanwhile
    store();
    return oics.SendCamEditMsg(sIP, BuildCameraJson(m_record), m_record.shortName) ? Result::Sent
                                                                                  : Result::NotSent;
}

CameraEditor::Result CameraEditor::Delete(session::TForm_Oics& oics) {
    if (m_insert) return Result::NoCamera;  // nothing on the server yet
    if (messages().dbPrsDlg(kMsgCameraDeleteAsk) != kAnswerYes) return Result::Declined;
    if (messages().dbPrsDlg(kMsgCameraDeleteSure) != kAnswerYes) return Result::Declined;
    // The request names the current row's camera: put the row on this editor's camera.
    if (!m_cams.findKey({sIP, m_record.shortName})) return Result::NoCamera;
    return oics.SendCamDeleteMsg(sIP) ? Result::Sent : Result::NotSent;
}

}  // namespace vsc::admin
