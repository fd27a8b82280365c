#pragma once
// What the snapshot tests give the wall: a camera's picture and a port nobody serves.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTcpServer>

namespace vsc::test {

// A JPEG picture of the given width (4:3), as a server sends it.
inline QByteArray jpeg(int width) {
    QImage img(width, width * 3 / 4, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 95);
    return bytes;
}

// A port of this machine nobody listens on.
inline quint16 deadPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

}  // namespace vsc::test
