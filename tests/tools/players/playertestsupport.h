#pragma once
// Shared pieces of the player tests: starting a player on the test display and
// waiting while the in-process simulated server keeps serving.

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <functional>
#include <memory>

#include "tests/support/testsupport.h"

namespace vsc::test {

// Runs the event loop (the simulated server lives in this thread) until `done` is
// true or `ms` milliseconds have passed. Answers done().
inline bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

inline void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

// A small JPEG picture (under a kilobyte of data) whose header declares `declared`:
// a decoder that believes it allocates the whole declared picture.
inline QByteArray jpegDeclaring(QSize declared) {
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(qRgb(0x30, 0x60, 0x90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPG");
    const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));  // baseline frame header
    if (sof < 0) return {};
    bytes[sof + 5] = char(declared.height() >> 8);
    bytes[sof + 6] = char(declared.height());
    bytes[sof + 7] = char(declared.width() >> 8);
    bytes[sof + 8] = char(declared.width());
    return bytes;
}

// Starts a player of the program folder on the test display (never offscreen), with
// `environment` ("NAME=VALUE") added to its environment.
inline std::unique_ptr<QProcess> startPlayer(const QString& name, const QStringList& args,
                                             const QStringList& environment = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString& e : environment) env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    const QString display = env.value(QStringLiteral("VSC_TEST_DISPLAY"));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    p->setProcessEnvironment(env);
    p->start(builtAppDir() + QLatin1Char('/') + name, args);
    p->waitForStarted(5000);
    return p;
}

// Ends a player this test started, if it still runs.
inline void endPlayer(QProcess* p) {
    if (!p || p->state() == QProcess::NotRunning) return;
    p->kill();
    p->waitForFinished(5000);
}

}  // namespace vsc::test
