#pragma once
// The players' application object: an exception that a handler lets through (no
// memory for a picture, for instance) ends that event's handling with a line on the
// standard error instead of ending the player. The handlers catch what they expect
// themselves; this is the last guard, in every thread's event loop.

#include <QGuiApplication>

namespace vsc::players {

class PlayerApplication : public QGuiApplication {
public:
    PlayerApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vsc::players
