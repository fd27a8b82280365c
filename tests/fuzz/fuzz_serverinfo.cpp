// The server information a server sends: the information window's fill
// (ParsServerInfo), the server's row (UpdateServerInfoDataSet) and the keep-alive's load
// figures with the window's gauges. Any content fills, stops with a reason, or is
// refused; a fill without a reason shows every drive.

#include "admin/serverinfo/serverinfo.h"
#include "foundation/text/textcodec.h"
#include "session/transport/endreason.h"
#include "session/transport/jsonreader.h"
#include "tests/fuzz/fuzzsession.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    fuzz::FuzzSession& s = fuzz::FuzzSession::instance();
    s.reset();
    const QByteArray packed = fuzz::packedContentOf(data, size);
    QByteArray info;
    try {
        info = UnpackContent(packed);
    } catch (const DecompressError&) {
        return 0;
    }

    const admin::ServerInfoContent c =
        admin::ParsServerInfo(s.dm.CDSServerInfo, s.ip(), info, QStringLiteral("مشخصات سرور"));
    if (!c.hasServer) fuzz::failProperty("the server's row was not found");
    session::JsonIn parsed;
    if (session::JsonIn::parseBytes(info, &parsed)) {
        if (c.lines.size() != 14) fuzz::failProperty("an information object does not give its 14 lines");
        if (c.error.isEmpty() && c.drives.size() != parsed.array(QStringLiteral("drives")).size())
            fuzz::failProperty("a fill without a reason left out a drive");
    } else if (c.error.isEmpty()) {
        fuzz::failProperty("content that is not an object filled without a reason");
    }

    try {
        s.dispatcher.UpdateServerInfoDataSet(fuzz::FuzzSession::kSlot, s.ip(), packed);
    } catch (const session::ContentError&) {
        // the connection would end here
    } catch (const session::RowLimitError&) {
        // more drives than a reply may bring: so would it
    }
    // The same object as a keep-alive reply: its load figures, then the gauges.
    if (!parsed.isEmpty()) s.dispatcher.ProcessStatusMsg(s.ip(), parsed);
    const admin::GaugeFigures g = admin::ServerGauges(s.dm.CDSServerInfo, s.ip());
    if (!g.valid) fuzz::failProperty("the gauges found no row");
    return 0;
}
