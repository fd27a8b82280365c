#pragma once
// Steps run inside a modal window's own loop: a window shown with exec() does not
// return to the test until it closes, so the test hands it what to do beforehand.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vsc::test {

// Runs steps once a modal window of type T is up; gives up after 10 s.
template <class T>
void whenModalOf(std::function<void(T&)> steps) {
    auto* watch = new QTimer;
    watch->setInterval(20);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, [watch, ticks, steps] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if ((!w || !w->isVisible()) && ++*ticks < 500) return;
        watch->stop();
        watch->deleteLater();
        if (w && w->isVisible()) steps(*w);
    });
    watch->start();
}

}  // namespace vsc::test
