// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/net/LoopWatcher.h"

class QSocketNotifier;

namespace platform::qt {

// Qt's event loop watching one socket (socket notifiers) and one single-shot timer.
class QtLoopWatcher : public QObject, public LoopWatcher {
  public:
    QtLoopWatcher();
    ~QtLoopWatcher() override;

    void Attach(LoopClient& client) override { m_client = &client; }
    void Watch(SocketHandle socket, bool readable, bool writable) override;
    void WakeAt(std::optional<TimePoint> when) override;

  private:
    void RetireNotifiers();

    LoopClient* m_client = nullptr;
    SocketHandle m_socket = kNoSocket;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    QTimer m_timer;
    TimePoint m_armedFor{};
};

}  // namespace platform::qt
