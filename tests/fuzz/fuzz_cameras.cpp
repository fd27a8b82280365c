// The camera list a server sends, and the access list of a user's camera rights: any
// content is stored in CDSCamsInfo or refused (the connection ends). Every camera
// stored builds the camera object the editor sends, which reads back to the same
// camera (its display name as server text; strings without their line breaks, which
// the writer leaves out).

#include "admin/cameras/camerajson.h"
#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "session/transport/endreason.h"
#include "session/transport/jsonreader.h"
#include "tests/fuzz/fuzzsession.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;

namespace {
// The JSON writer leaves line breaks out of strings, as the platform's writer does.
QString withoutLineBreaks(QString text) { return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    fuzz::FuzzSession& s = fuzz::FuzzSession::instance();
    s.reset();
    ClientDataSet& cams = s.dm.CDSCamsInfo;
    // A camera of another server, which the list must leave alone.
    cams.append();
    cams.fieldByName(QStringLiteral("srvr_ip")).setValue(QStringLiteral("127.0.0.2"));
    cams.fieldByName(QStringLiteral("shortName")).setValue(QStringLiteral("other"));
    cams.post();

    const session::JsonIn reply = fuzz::FuzzSession::replyWith(fuzz::packedContentOf(data, size));
    try {
        s.dispatcher.SaveCamInfoToDataSet(s.ip(), reply);
    } catch (const session::ContentError&) {
        return 0;
    }
    cams.clearFilter();
    if (!cams.findKey({QStringLiteral("127.0.0.2"), QStringLiteral("other")}))
        fuzz::failProperty("a camera list removed a camera of another server");
    cams.setFilter({{QStringLiteral("srvr_ip"), s.ip()}});
    for (cams.first(); !cams.eof(); cams.next()) {
        const admin::CameraRecord r = admin::ReadCameraRecord(cams);
        session::JsonIn back;
        if (!session::JsonIn::parseBytes(codepage::fromUnicode(admin::CameraJsonText(r)), &back))
            fuzz::failProperty("a camera object is not JSON");
        const auto same = [&](const char* member, const QString& value) {
            return back.text(QString::fromLatin1(member)) == withoutLineBreaks(value);
        };
        if (!same("address", r.address) || !same("shortName", r.shortName) ||
            back.decoded(QStringLiteral("displayName")) != withoutLineBreaks(QString::fromUtf8(ToUtf8Text(r.displayName))) ||
            !same("username", r.username) || !same("password", r.password) || !same("urlPath", r.urlPath) ||
            !same("urlCamNo", r.urlCamNo) ||
            back.integer(QStringLiteral("cameraType")) != r.cameraType ||
            back.boolean(QStringLiteral("enabled")) != r.enabled || back.boolean(QStringLiteral("hidden")) != r.hidden)
            fuzz::failProperty("a camera object does not read back to its camera");
    }
    // The same content as the access list of a user's rights on these cameras.
    try {
        s.dispatcher.UpdateUsersCamInfo(s.ip(), reply);
    } catch (const session::ContentError&) {
    }
    return 0;
}
