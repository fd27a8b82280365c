#pragma once
// Gives the offscreen platform of this test program a screen of a given size
// (before the application starts), unless the program runs on a real display.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace vsc::test {

struct OffscreenScreen {
    OffscreenScreen(int width, int height, int dpi = 96) {
        if (qEnvironmentVariableIsSet("VSC_TEST_X11") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
        static QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("screens.json"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(QStringLiteral(R"({"screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": %1,)"
                               R"( "height": %2, "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(width)
                    .arg(height)
                    .arg(dpi)
                    .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
    }
};

}  // namespace vsc::test
