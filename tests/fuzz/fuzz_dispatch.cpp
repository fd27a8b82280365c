// The reply dispatcher with its table stores: any sequence of messages (NUL between
// them) on one connection, each read as the session reads it and handed to the
// dispatcher with a users and a policy window open. What a handler cannot take ends
// the connection, as the session does; nothing else may escape.

#include <QTemporaryDir>

#include "foundation/core/sharedstate.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "session/dispatch/replydispatcher.h"
#include "session/transport/endreason.h"
#include "session/transport/jsonreader.h"
#include "session/transport/tform_oics.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace vsc;
using namespace vsc::session;

namespace {

struct UsersWindow : UsersWindowCallbacks {
    void AddUserList() override {}
};
struct PolicyWindow : PolicyWindowCallbacks {
    void UpdateComplexity(const QByteArray&) override {}
    void UpdateBanlimit(const QByteArray&) override {}
    void UpdateTimelimit(const QByteArray&) override {}
    void UpdateUserlimit(const QByteArray&) override {}
    void UpdateBlacklist(const QByteArray&, bool) override {}
    void UpdateFailedlist(const QByteArray&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ensureApp();
    static QTemporaryDir dir;
    static Tdmvsc dm;
    resetSharedState();
    mainState().folder = ProgramFolder(dir.path());
    mainState().PacketTm = 10;
    for (ClientDataSet* t : {&dm.CDSServerInfo, &dm.CDSUsersInfo, &dm.CDSCamsInfo}) t->emptyDataSet();

    TForm_Oics oics;
    ReplyDispatcher dispatcher(oics);
    ConsoleCallbacks console;
    UsersWindow users;
    PolicyWindow policy;
    dispatcher.setConsole(&console);
    dispatcher.setUsersWindow(&users);
    dispatcher.setPolicyWindow(&policy);
    constexpr int kSlot = 1;
    SessionSlot& slot = oics.slot(kSlot);
    slot.sv = QStringLiteral("127.0.0.1");
    slot.pt = QStringLiteral("9096");
    slot.us = QStringLiteral("admin");
    slot.ps = QStringLiteral("pw");

    const QList<QByteArray> frames = fuzz::bytesOf(data, size).split('\0');
    for (const QByteArray& frame : frames) {
        const QString text = codepage::toUnicode(frame);
        JsonIn message;
        if (!JsonIn::parse(text, &message)) break;  // a reply that is not JSON ends the connection
        oics.slot(kSlot).sslJsonin = message;
        const QString key =
            message.text(QStringLiteral("cmd")) + QLatin1Char('#') + message.text(QStringLiteral("type"));
        try {
            dispatcher.handleReply(oics, kSlot, key, message, text);
        } catch (const ContentError&) {
            break;
        } catch (const std::exception&) {
            break;  // the session ends the connection for any exception as well
        }
    }
    return 0;
}
