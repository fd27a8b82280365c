#pragma once
// The console's application object: an exception that a handler lets escape while an
// event is delivered is caught here, written to the error output and dropped, so it
// never unwinds through the event loop and ends the program. The session ends the one
// connection a bad message came on before this is ever needed; this is the last guard.

#include <QApplication>

namespace vsc::console {

class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

    // Exceptions caught so far.
    int caughtCount() const { return m_caught; }

private:
    int m_caught = 0;
};

}  // namespace vsc::console
