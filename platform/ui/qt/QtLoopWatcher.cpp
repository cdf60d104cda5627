// SPDX-License-Identifier: MIT
#include "platform/ui/qt/QtLoopWatcher.h"

#include <QSocketNotifier>
#include <algorithm>

namespace platform::qt {

QtLoopWatcher::QtLoopWatcher() {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_client->OnDeadline(); });
}

QtLoopWatcher::~QtLoopWatcher() = default;

void QtLoopWatcher::Watch(SocketHandle socket, bool readable, bool writable) {
    if (socket != m_socket) {
        RetireNotifiers();
        m_socket = socket;
        if (socket != kNoSocket) {
            m_readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
            m_writable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
            connect(m_readable.get(), &QSocketNotifier::activated, this,
                    [this] { m_client->OnReadable(); });
            connect(m_writable.get(), &QSocketNotifier::activated, this,
                    [this] { m_client->OnWritable(); });
        }
    }
    if (m_readable) {
        m_readable->setEnabled(readable);
        m_writable->setEnabled(writable);
    }
}

// Every exchange brings a later deadline; setting the timer again for each would cost more than
// the exchange. A timer due no later than `when` is left to run: when it fires early the client
// finds nothing due and asks for what is left.
void QtLoopWatcher::WakeAt(std::optional<TimePoint> when) {
    if (!when) {
        m_timer.stop();
        return;
    }
    if (m_timer.isActive() && m_armedFor <= *when) {
        return;
    }
    m_armedFor = *when;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*when - Clock::now());
    m_timer.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
}

// A notifier may be dropped from inside its own signal: it goes once that has returned.
void QtLoopWatcher::RetireNotifiers() {
    for (std::unique_ptr<QSocketNotifier>* notifier : {&m_readable, &m_writable}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->disconnect();
            notifier->release()->deleteLater();
        }
    }
}

}  // namespace platform::qt
