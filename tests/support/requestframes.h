#pragma once
// What a simulated server received, read back as JSON requests.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vsc::test {

// The requests among frames with this "cmd" (and "action" when given), in order.
inline QList<QJsonObject> requestsIn(const QList<QByteArray>& frames, const QString& cmd,
                                     const QString& action = QString()) {
    QList<QJsonObject> out;
    for (QByteArray f : frames) {
        while (f.endsWith('\0')) f.chop(1);
        const QJsonObject o = QJsonDocument::fromJson(f).object();
        if (o.value("cmd").toString() == cmd && (action.isEmpty() || o.value("action").toString() == action))
            out.append(o);
    }
    return out;
}

}  // namespace vsc::test
