// SPDX-License-Identifier: MIT
#include "tests/platform/ui/StepDialog.h"

#include "platform/ui/TemplateRegistry.h"

namespace ui_shared_test {
namespace {

using platform::ControlKind;

constexpr int kTemplateId = 9201;
constexpr unsigned kStepTimer = 77;
constexpr std::chrono::milliseconds kStepInterval{20};

constexpr platform::ControlTemplate kControls[] = {
    {101, ControlKind::Edit, "", 7, 7, 100, 12,
     platform::kTabStop | platform::kBorder | platform::kAutoHScroll, 0},
    {102, ControlKind::PushButton, "Close", 120, 7, 50, 14, platform::kTabStop, 0},
};
constexpr platform::DialogTemplate kTemplate{kTemplateId,     180, 28,       "Owner",
                                             "MS Sans Serif", 8,   kControls};

}  // namespace

// The base class gets only the id; the template behind it is registered here, before a caller can
// run the dialog.
StepDialog::StepDialog(std::vector<Step> steps)
    : DialogWindow(kTemplateId), m_steps(std::move(steps)) {
    platform::RegisterDialogTemplate(kTemplate);
}

void StepDialog::WaitUntil(std::function<bool()> done, std::chrono::milliseconds timeout) {
    m_waitFor = std::move(done);
    m_waitEnd = std::chrono::steady_clock::now() + timeout;
}

bool StepDialog::OnInitDialog() {
    SetTimer(kStepTimer, kStepInterval);
    return true;
}

void StepDialog::OnTimer(unsigned timerId) {
    if (timerId != kStepTimer) {
        return;
    }
    if (m_waitFor) {
        // A timeout reports nothing and merely lets the next step run, so that step must check for
        // itself what was waited for.
        if (!m_waitFor() && std::chrono::steady_clock::now() < m_waitEnd) {
            return;
        }
        // Cleared before the step runs, so that a wait the step asks for stays in force for the
        // next tick.
        m_waitFor = {};
    }
    if (m_next == m_steps.size()) {
        KillTimer(kStepTimer);
        EndDialog(0);
        return;
    }
    // The index moves on before the call, so a tick arriving while the step is still running would
    // take the following step, not this one again.
    m_steps[m_next++](*this);
}

}  // namespace ui_shared_test
