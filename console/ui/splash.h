#pragma once
// The start-up splash: a 500 x 366 picture with a progress bar, the version and a
// short list of steps, shown for about three seconds while the main window is created.

#include <QStringList>
#include <QWidget>

namespace vsc::console {

class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(const QString& version = QStringLiteral("1.0.1"));

    // Shows the splash and runs its steps, blocking (about 3 seconds); the splash is
    // hidden afterwards.
    void run();

    int progress() const { return m_progress; }
    QStringList items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step(int milliseconds);
    QString m_version;
    QStringList m_items;
    int m_progress = 0;
};

}  // namespace vsc::console
