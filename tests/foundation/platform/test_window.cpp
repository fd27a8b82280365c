// A foreign top-level window for the window tests: shows one window titled with its
// first argument and ends when the window is closed (WM_DELETE_WINDOW).
// usage: vsc-test-window TITLE [WIDTH HEIGHT]

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class Window final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(QPoint(0, 0), size()), QColor(0x20, 0x80, 0x40));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    Window w;
    w.setTitle(args[1]);
    const int width = args.size() > 3 ? args[2].toInt() : 320;
    const int height = args.size() > 3 ? args[3].toInt() : 240;
    w.resize(width > 0 ? width : 320, height > 0 ? height : 240);
    w.show();
    return app.exec();
}
