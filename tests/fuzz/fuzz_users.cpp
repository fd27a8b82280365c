// The users list a server sends (the unpacked content of the "users" reply): any
// bytes are read into CDSUsersInfo or refused; every row read builds the user content
// sent back with "userModify", which must be one JSON object naming the row's user.
// Text members go back as the server's own bytes, so a list that is not UTF-8 may
// come back as content that is not UTF-8 either; only a UTF-8 list is held to JSON.

#include <QJsonDocument>
#include <QJsonObject>

#include "admin/users/userslogic.h"
#include "foundation/data/tdmvsc.h"
#include "foundation/text/codepage.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vsc::fuzz::ensureApp();
    static vsc::Tdmvsc dm;
    vsc::ClientDataSet& users = dm.CDSUsersInfo;
    users.clearFilter();
    users.emptyDataSet();
    const QString ip = QStringLiteral("127.0.0.1");
    // A row of another server, which the list must leave alone.
    users.append();
    users.fieldByName(QStringLiteral("srvr_ip")).setValue(QStringLiteral("127.0.0.2"));
    users.fieldByName(QStringLiteral("username")).setValue(QStringLiteral("other"));
    users.post();

    const QByteArray list = vsc::fuzz::bytesOf(data, size);
    if (!vsc::admin::AddUserList(users, ip, list)) return 0;
    const bool utf8 = QString::fromUtf8(list).toUtf8() == list;
    for (users.first(); !users.eof(); users.next()) {
        if (users.fieldByName(QStringLiteral("srvr_ip")).asString() != ip)
            vsc::fuzz::failProperty("the list shows a row of another server");
        const QString name = users.fieldByName(QStringLiteral("username")).asString();
        for (const bool newUser : {false, true}) {
            const QByteArray json = vsc::codepage::fromUnicode(vsc::admin::UserContentText(users, name, newUser));
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
            if (!doc.isObject() && (utf8 || error.error != QJsonParseError::IllegalUTF8String))
                vsc::fuzz::failProperty("a user content is not a JSON object");
            if (doc.isObject() && doc.object().size() != 13) vsc::fuzz::failProperty("a user content does not have its 13 members");
        }
    }
    users.clearFilter();
    if (!users.findKey({QStringLiteral("127.0.0.2"), QStringLiteral("other")}))
        vsc::fuzz::failProperty("the list removed a row of another server");
    return 0;
}
