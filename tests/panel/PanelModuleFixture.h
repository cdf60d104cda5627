// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "panel/CIoPanelDlg.h"
#include "res/ResourceIds.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"

namespace commands_test {

inline constexpr char kPassword[] = "open sesame";

// The display of one channel column.
struct ChannelDisplay {
    int state;
    int counter;
};

inline constexpr std::array<ChannelDisplay, 8> kChannelDisplays{{
    {res::IDC_INPUT1_STATE, res::IDC_INPUT1_COUNTER},
    {res::IDC_INPUT2_STATE, res::IDC_INPUT2_COUNTER},
    {res::IDC_INPUT3_STATE, res::IDC_INPUT3_COUNTER},
    {res::IDC_INPUT4_STATE, res::IDC_INPUT4_COUNTER},
    {res::IDC_INPUT5_STATE, res::IDC_INPUT5_COUNTER},
    {res::IDC_INPUT6_STATE, res::IDC_INPUT6_COUNTER},
    {res::IDC_INPUT7_STATE, res::IDC_INPUT7_COUNTER},
    {res::IDC_INPUT8_STATE, res::IDC_INPUT8_COUNTER},
}};

inline const ChannelDisplay& Display(int channel) {
    return kChannelDisplays.at(static_cast<std::size_t>(channel - 1));
}

// The wire lines of one channel's poll and of a full poll.
std::string PollLines(int channel);
std::string FullPollLines();

// What the window shows: every field the commands write, and the setup fields.
std::vector<std::string> ScreenTexts(const CIoPanelDlg& panel);

// Click, then lets the events run until the command it gave, and any before it, has ended.
void ClickAndWait(CIoPanelDlg& panel, int controlId);

// A simulated module on a free loopback port, and the panel set up to reach it.
class PanelModuleFixture : public ::testing::Test {
  protected:
    void StartModule(const zr715sim::SimulatorOptions& options = {});
    zr715sim::Simulator& Module() { return m_module.Sim(); }
    std::uint16_t Port() const { return m_module.Port(); }

    // Address 127.0.0.1, the module's port and `password` into their controls, and the
    // address and port into the record. Call it before anything that can connect. Unless the
    // test asked for the live poll, it is put off far enough not to run.
    void TypeSetup(CIoPanelDlg& panel, const std::string& password = kPassword);
    // TypeSetup, then the Connect button, and waits until the Connect has ended.
    void Connect(CIoPanelDlg& panel, const std::string& password = kPassword);
    // The panel polls live at its own interval, as it does for the operator.
    void KeepLivePoll() { m_livePoll = true; }

    // Waits until the module has received exactly `expected` in all.
    ::testing::AssertionResult ModuleReceived(const std::string& expected);

    // Answers every message box, so that none can stop a test.
    MessageBoxRecorder boxes;

  private:
    testsupport::LoopbackModule m_module{kPassword};
    bool m_livePoll = false;
};

}  // namespace commands_test
