#pragma once
// The session and its reply dispatcher against simulated servers, for the
// administration logic: the frames a server received, read back as JSON.

#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/text/codepage.h"
#include "foundation/text/textcodec.h"
#include "tests/session/dispatch/dispatchfixture.h"

namespace vsc::test {

class RequestFixture : public DispatchFixture {
protected:
    // The last request of that command server n received ({} when none).
    QJsonObject lastRequest(const QString& cmd, int serverIndex = 0) const {
        QJsonObject found;
        for (const QByteArray& frame : host.framesOf(serverIndex)) {
            QByteArray bytes = frame;
            if (bytes.endsWith('\0')) bytes.chop(1);
            const QJsonDocument doc = QJsonDocument::fromJson(codepage::toUnicode(bytes).toUtf8());
            if (doc.isObject() && doc.object().value("cmd").toString() == cmd) found = doc.object();
        }
        return found;
    }
    // The unpacked content of a request, as its bytes.
    static QByteArray contentOf(const QJsonObject& request) {
        return UnpackContent(codepage::fromUnicode(request.value("content").toString()));
    }
};

}  // namespace vsc::test
