/*
 * Makes the login digests: SHA-1 of the password's code-page bytes in base64, then SHA-1 of nonce,
 * user and that digest.
 */
#include "session/transport/logindigest.h"

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"

namespace vsc::session {

QByteArray PassToBase64(const QString& password) {
    return Sha1Digest(codepage::fromUnicode(password)).toBase64();
}

QByteArray MakeSessnStr(const QString& nonce, const QString& user, const QString& password) {
    // Only the user goes through ToUtf8Text; nonce and password use the code page.
    const QByteArray joined = codepage::fromUnicode(nonce) + ':' + ToUtf8Text(user) + ':' + PassToBase64(password);
    return Sha1Digest(joined).toBase64();
}

}  // namespace vsc::session
