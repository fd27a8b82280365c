#pragma once
// A connect timer on a clock of the test's own: fire() is one expiry, and now() the
// time it stands for (the interval times the expiries so far).

#include "console/serverlist/serverlist.h"

namespace vsc::test {

class ManualTimer final : public console::ConnectTimer {
public:
    void start(int intervalMs) override {
        m_interval = intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }

    // One expiry: the clock moves on by the interval.
    void fire() {
        if (!m_active) return;
        m_now += m_interval;
        if (onTimeout) onTimeout();
    }
    qint64 now() const { return m_now; }

private:
    bool m_active = false;
    int m_interval = 0;
    qint64 m_now = 0;
};

}  // namespace vsc::test
