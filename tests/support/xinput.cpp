/*
 * Drives real input through xdotool child processes on the display named by VSC_TEST_DISPLAY, and
 * reads the X input focus back from xdotool's output. Each xdotool call is followed by a short
 * wait, so the event loop can dispatch what it caused. The focus checks compare that output with a
 * widget's native window id and are polled with QTest::qWaitFor.
 */
#include "tests/support/xinput.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QWidget>

namespace vsc::test {

namespace {
QProcessEnvironment displayEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DISPLAY is replaced by VSC_TEST_DISPLAY, whatever this process's own DISPLAY is.
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("VSC_TEST_DISPLAY"));
    return env;
}

bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.setProcessEnvironment(displayEnvironment());
    p.start(program, args);
    // False when the tool runs past 10 s, crashes or exits non-zero; the output is read in every
    // case.
    const bool ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out) *out = p.readAllStandardOutput();
    return ok;
}
}  // namespace

bool xdotool(const QStringList& args) {
    const bool ok = run(QStringLiteral("xdotool"), args);
    QTest::qWait(150);  // the X server delivers, the event loop dispatches
    return ok;
}

bool clickAt(const QWidget* w, int button) {
    const QPoint c = w->mapToGlobal(w->rect().center());
    // No --sync: it waits for a move that never comes when the pointer is there already.
    return xdotool({"mousemove", QString::number(c.x()), QString::number(c.y())}) &&
           xdotool({"click", QString::number(button)});
}

bool haveXInputTools() {
    // Exit code 0 only when the shell finds both tools.
    return QProcess::execute("sh", {"-c", "command -v xdotool >/dev/null && command -v xwininfo >/dev/null"}) == 0;
}

unsigned long xInputFocus() {
    QByteArray out;
    // Failure or output that is not a number both give 0.
    if (!run(QStringLiteral("xdotool"), {"getwindowfocus", "-f"}, &out)) return 0;
    return out.trimmed().toULong();
}

// Compares only with the native id of w's top-level window; a null w gives false.
bool hasXInputFocus(const QWidget* w) { return w && xInputFocus() == static_cast<unsigned long>(w->window()->winId()); }

bool waitForXInputFocus(const QWidget* w, int timeoutMs) {
    return QTest::qWaitFor([w] { return hasXInputFocus(w); }, timeoutMs);
}

bool parkPointerOff(const QWidget* w) {
    const QPoint corner(1595, 995);  // the test display is 1600 x 1000
    return xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y())}) &&
           !(w && w->frameGeometry().contains(corner));
}

}  // namespace vsc::test
