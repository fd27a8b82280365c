#pragma once
// Drags from the side lists to the camera wall. A camera item carries
// "application/x-vsc-camera": the UTF-8 text "<server address>\n<camera shortName>";
// a server item carries "application/x-vsc-server": the UTF-8 server address (drop
// every camera of the server, in the order of the side camera list).

#include <QMimeData>
#include <QString>

namespace vsc::console {

inline constexpr const char* kCameraMimeType = "application/x-vsc-camera";
inline constexpr const char* kServerMimeType = "application/x-vsc-server";

inline QMimeData* MakeCameraDrag(const QString& ip, const QString& shortName) {
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(kCameraMimeType), (ip + QLatin1Char('\n') + shortName).toUtf8());
    return m;
}

inline QMimeData* MakeServerDrag(const QString& ip) {
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(kServerMimeType), ip.toUtf8());
    return m;
}

// The server and camera of a camera drag; false when data carries none.
inline bool ReadCameraDrag(const QMimeData* data, QString* ip, QString* shortName) {
    if (!data || !data->hasFormat(QString::fromLatin1(kCameraMimeType))) return false;
    const QString text = QString::fromUtf8(data->data(QString::fromLatin1(kCameraMimeType)));
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    if (nl < 0) return false;
    *ip = text.left(nl);
    *shortName = text.mid(nl + 1);
    return true;
}

// The server of a server drag; false when data carries none.
inline bool ReadServerDrag(const QMimeData* data, QString* ip) {
    if (!data || !data->hasFormat(QString::fromLatin1(kServerMimeType))) return false;
    *ip = QString::fromUtf8(data->data(QString::fromLatin1(kServerMimeType)));
    return true;
}

}  // namespace vsc::console
