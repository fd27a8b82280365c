/*
 * Moves one camera's values between the current row of the camera table, the CameraRecord the
 * editor holds, and the packed JSON object sent with the add and modify requests. ReadCameraRecord
 * and WriteCameraRecord copy the same eleven fields by their table names. CameraJsonText writes
 * those values as members in alphabetical order, with "server" taken from srvr_ip. BuildCameraJson
 * packs that text. Writing needs the table already in edit or insert state.
 */
#include "admin/cameras/camerajson.h"

#include "foundation/data/clientdataset.h"
#include "foundation/text/textcodec.h"
#include "session/transport/jsonwriter.h"

namespace vsc::admin {

CameraRecord ReadCameraRecord(const ClientDataSet& cams) {
    // Every text field is read through fieldByName and asString; the three non-text fields are
    // read with their own typed accessors below.
    const auto text = [&cams](const char* f) { return cams.fieldByName(QString::fromLatin1(f)).asString(); };
    CameraRecord r;
    r.srvr_ip = text("srvr_ip");
    r.shortName = text("shortName");
    r.address = text("address");
    r.displayName = text("displayName");
    r.username = text("username");
    r.password = text("password");
    r.urlPath = text("urlPath");
    r.urlCamNo = text("urlCamNo");
    r.cameraType = cams.fieldByName(QStringLiteral("cameraType")).asInteger();
    r.enabled = cams.fieldByName(QStringLiteral("enabled")).asBoolean();
    r.hidden = cams.fieldByName(QStringLiteral("hidden")).asBoolean();
    return r;
}

void WriteCameraRecord(ClientDataSet& cams, const CameraRecord& r) {
    // The int and bool members reach setValue through QVariant's implicit constructors, so one
    // helper serves every field.
    const auto set = [&cams](const char* f, const QVariant& v) { cams.fieldByName(QString::fromLatin1(f)).setValue(v); };
    set("srvr_ip", r.srvr_ip);
    set("shortName", r.shortName);
    set("address", r.address);
    set("displayName", r.displayName);
    set("username", r.username);
    set("password", r.password);
    set("urlPath", r.urlPath);
    set("urlCamNo", r.urlCamNo);
    set("cameraType", r.cameraType);
    set("enabled", r.enabled);
    set("hidden", r.hidden);
}

QString CameraJsonText(const CameraRecord& r) {
    session::JsonOut o;
    // Only displayName goes in as bytes from ToUtf8Text; every other text member is added as a
    // plain QString.
    o.add(QStringLiteral("address"), r.address)
        .add(QStringLiteral("cameraType"), r.cameraType)
        .addBytes(QStringLiteral("displayName"), ToUtf8Text(r.displayName))
        .add(QStringLiteral("enabled"), r.enabled)
        .add(QStringLiteral("hidden"), r.hidden)
        .add(QStringLiteral("password"), r.password)
        .add(QStringLiteral("server"), r.srvr_ip)
        .add(QStringLiteral("shortName"), r.shortName)
        .add(QStringLiteral("urlCamNo"), r.urlCamNo)
        .add(QStringLiteral("urlPath"), r.urlPath)
        .add(QStringLiteral("username"), r.username);
    return o.toJson();
}

// The request content is the JSON text run through PackContent.
QByteArray BuildCameraJson(const CameraRecord& r) { return PackContent(CameraJsonText(r)); }

// This overload reads whatever row is current, so the caller must position the table on the camera
// first.
QByteArray BuildCameraJson(const ClientDataSet& cams) { return BuildCameraJson(ReadCameraRecord(cams)); }

}  // namespace vsc::admin
