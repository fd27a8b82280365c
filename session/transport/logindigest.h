#pragma once
// The login digest a client answers the server's hello with.

#include <QByteArray>
#include <QString>

namespace vsc::session {

// Base64 (28 characters) of the SHA-1 digest of the password's 8-bit bytes.
QByteArray PassToBase64(const QString& password);
// Base64 of SHA-1 over the 8-bit bytes of nonce + ":" + server text of user + ":" +
// PassToBase64(password).
QByteArray MakeSessnStr(const QString& nonce, const QString& user, const QString& password);

}  // namespace vsc::session
