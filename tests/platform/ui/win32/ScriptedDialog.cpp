// SPDX-License-Identifier: MIT
#include "tests/platform/ui/win32/ScriptedDialog.h"

#include <iterator>

#include "platform/ui/TemplateRegistry.h"
#include "res/PanelTemplate.h"
#include "res/ResourceIds.h"

namespace {

// Runs a test's steps inside a real modal dialog and records what the dialog is told meanwhile.
// OnInitDialog starts a timer, and OnTimer first settles a pending WaitUntil, then plays the next
// step, or ends the dialog when none is left. Steps work through the key helpers, while commands,
// edits and help requests pile up in public members that a test reads after DoModal.
constexpr unsigned kStepTimer = 77;
constexpr std::chrono::milliseconds kStepInterval{20};

}  // namespace

ScriptedDialog::ScriptedDialog(std::vector<Step> steps)
    : DialogWindow(res::IDD_IOPANEL_DIALOG), m_steps(std::move(steps)) {
    platform::RegisterDialogTemplate(res::kPanelTemplate);
}

void ScriptedDialog::PressKey(UINT key) const {
    const HWND target = GetFocus() != nullptr ? GetFocus() : Window();
    // The scan code belongs in bits 16 to 23 of a key message's lParam; the low word is the repeat
    // count, 1.
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(target, WM_KEYDOWN, key, 1 | scanCode);
    // Bits 30 and 31 mark the key as down before and now going up, as a real WM_KEYUP does.
    PostMessageA(target, WM_KEYUP, key, 1 | scanCode | (1LL << 30) | (1LL << 31));
}

void ScriptedDialog::TypeKey(WORD key) const {
    TypeKeys(Window(), {key});
}

void ScriptedDialog::TypeKeys(HWND window, std::initializer_list<WORD> keys) {
    std::vector<INPUT> strokes;
    for (const WORD key : keys) {
        INPUT stroke{};
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = key;
        strokes.push_back(stroke);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT stroke{};
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = *key;
        stroke.ki.dwFlags = KEYEVENTF_KEYUP;
        strokes.push_back(stroke);
    }
    SetForegroundWindow(window);
    SendInput(static_cast<UINT>(strokes.size()), strokes.data(), sizeof(INPUT));
}

void ScriptedDialog::WaitUntil(std::function<bool()> done, std::chrono::milliseconds timeout) {
    m_waitFor = std::move(done);
    m_waitEnd = std::chrono::steady_clock::now() + timeout;
}

bool ScriptedDialog::OnInitDialog() {
    SetIcons(platform::Icon::FromResource(res::IDR_MAINFRAME));
    SetTimer(kStepTimer, kStepInterval);
    return true;
}

void ScriptedDialog::OnTimer(unsigned timerId) {
    if (timerId != kStepTimer) {
        return;
    }
    if (m_waitFor) {
        // A wait that times out is dropped like one that held, so the next step still runs and the
        // test's own expectations show the failure.
        if (!m_waitFor() && std::chrono::steady_clock::now() < m_waitEnd) {
            return;
        }
        m_waitFor = {};
    }
    if (m_next == m_steps.size()) {
        KillTimer(kStepTimer);
        EndDialog(0);
        return;
    }
    // The index moves on before the call, so a tick arriving while a step pumps messages cannot
    // play that step twice.
    m_steps[m_next++](*this);
}

void ScriptedDialog::OnCommand(int controlId) {
    commands.push_back(controlId);
}

void ScriptedDialog::OnEditChanged(int controlId) {
    edits.push_back(controlId);
}

void ScriptedDialog::OnHelp() {
    ++helpRequests;
}
