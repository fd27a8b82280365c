#include "console/idle/idlelock.h"

#include <limits>

#include "foundation/core/sharedstate.h"

namespace vsc::console {

IdleLock::IdleLock(IdleLockHost& host, QObject* parent) : QObject(parent), m_host(host) {
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &IdleLock::TimerIdleTimer);
}

QString IdleLock::LockCaption(const QString& original) {
    return original + QStringLiteral(" *** ورود به وضعیت قفل نمایش : برای فعال سازی یک کلید را فشار دهید ***");
}

int IdleLock::IntervalMs(int minutes, int msPerMinute) {
    const qint64 ms = qint64(qMax(0, minutes)) * msPerMinute;
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

void IdleLock::RestartIdleTimer() {
    // While locked only the unlock starts the count again: a restart from elsewhere
    // (the settings dialog closing over a locked window) keeps the lock.
    if (locked()) return;
    MainState& s = mainState();
    if (s.IdleTime == 0) s.IdleTime = kDefaultMinutes;
    m_timer.stop();
    m_timer.setInterval(IntervalMs(s.IdleTime, m_msPerMinute));
    m_timer.start();
    m_tag = 0;
}

void IdleLock::TimerIdleTimer() {
    m_timer.stop();
    if (locked()) return;
    m_host.setClientPanelEnabled(false);
    m_host.setFullScreen(true);
    m_host.setCaption(LockCaption(m_host.originalCaption()));
    m_host.showIdleStrip(true);
    m_tag = kLockTag;
    emit lockedChanged(true);
}

bool IdleLock::IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

bool IdleLock::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // A modifier pressed alone is the start of a shortcut (Ctrl, then Q): it counts as
    // activity but opens no unlock dialog, which would take the key that follows.
    if (IsModifierKey(key)) {
        if (!locked() && m_timer.isActive()) RestartIdleTimer();
        return false;
    }
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    bool swallowed = false;
    if ((key == Qt::Key_Q || key == Qt::Key_F2) && mods == Qt::ControlModifier) {
        if (m_host.closeMainWindow()) {
            m_timer.stop();
            return false;
        }
    }
    if (key == Qt::Key_F4) swallowed = true;
    if (key == Qt::Key_F11) m_host.toggleFullScreen();
    if (!locked()) {
        // Only a running count starts again (before a login there is none).
        if (m_timer.isActive()) RestartIdleTimer();
    } else {
        Unlock();
    }
    return swallowed;
}

void IdleLock::Unlock() {
    if (m_unlocking) return;
    m_unlocking = true;
    const MainState& s = mainState();
    const std::optional<QString> typed = m_host.askUnlockPassword(s.defPass);
    m_unlocking = false;
    if (!typed || *typed != s.lgnPASS || !locked()) return;
    m_host.setClientPanelEnabled(true);
    m_host.setCaption(m_host.originalCaption());
    m_timer.setInterval(IntervalMs(s.IdleTime, m_msPerMinute));
    m_timer.start();
    m_tag = 0;
    m_host.showIdleStrip(false);
    m_host.setFullScreen(false);
    emit lockedChanged(false);
}

}  // namespace vsc::console
