// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/ui/DialogWindow.h"

namespace ui_shared_test {

// A small dialog run modally through the toolkit-free face alone, with a test's steps played
// from its timer once it is up: one step a tick, the event loop running in between. After the
// last step it ends with result 0.
class StepDialog : public platform::DialogWindow {
  public:
    using Step = std::function<void(StepDialog&)>;

    explicit StepDialog(std::vector<Step> steps);
    // The next step waits until `done` holds, or `timeout` has passed.
    void WaitUntil(std::function<bool()> done,
                   std::chrono::milliseconds timeout = std::chrono::seconds{5});

  protected:
    bool OnInitDialog() override;
    void OnTimer(unsigned timerId) override;

  private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    std::function<bool()> m_waitFor;
    std::chrono::steady_clock::time_point m_waitEnd;
};

}  // namespace ui_shared_test
