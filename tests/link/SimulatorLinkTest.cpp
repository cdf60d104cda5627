// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "link/CDeviceLink.h"
#include "link/ReplyBuffer.h"
#include "tests/loopback/LoopbackModule.h"

namespace linktest {
namespace {

using namespace std::chrono_literals;
using zr715::Command;

constexpr const char* kPassword = "pass word";

// The link against the simulated module over loopback, the way the panel drives it.
class SimulatorLink : public ::testing::Test {
  protected:
    // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void. The
    // port is read after Start(), because it comes from the running simulator.
    void StartModule(const zr715sim::SimulatorOptions& options = {}) {
        ASSERT_TRUE(m_module.Start(options)) << m_module.Error();
        ASSERT_TRUE(link.OpenLink("127.0.0.1", m_module.Port()));
    }

    zr715sim::Simulator& Module() { return m_module.Sim(); }

    // One read for each command keeps replies paired with their commands; a second send before the
    // read would shift later answers by one.
    std::string Exchange(Command command, int channel) {
        link.SendCommand(command, channel);
        return link.ReadReply();
    }

    // Declared before the link, so the link is destroyed first, while the simulator it talks to
    // still exists.
    testsupport::LoopbackModule m_module{kPassword};
    CDeviceLink link;
};

TEST_F(SimulatorLink, FullConversationMatchesTheWireExactly) {
    StartModule();
    Module().SetInput(3, true);
    Module().SetCounter(5, 42);
    ASSERT_TRUE(link.LogIn(kPassword));

    std::string expected = std::string(kPassword) + "\n";
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        EXPECT_EQ(Exchange(Command::GetInput, channel), channel == 3 ? "1" : "0");
        // Channel 3 expects a count of 1 although only its input was set: switching the input on
        // counts as one pulse.
        EXPECT_EQ(Exchange(Command::GetCounter, channel), channel == 5   ? "42"
                                                          : channel == 3 ? "1"
                                                                         : "0");
        // Built in the order of the exchanges above; channel 3 adds "get_input3\nget_icnt3\n".
        expected +=
            "get_input" + std::to_string(channel) + "\nget_icnt" + std::to_string(channel) + "\n";
    }
    EXPECT_EQ(Exchange(Command::OutputOn, 8), "OK");
    EXPECT_TRUE(Module().Output(8));
    EXPECT_EQ(Exchange(Command::ClearCounter, 5), "OK");
    EXPECT_EQ(Module().Counter(5), 0u);
    link.CloseLink();
    expected += "set_output8=1\nset_icnt5=0\nquit\n";

    // The simulator may still be reading the last bytes when CloseLink() returns, so the
    // transcript is awaited for up to two seconds.
    EXPECT_TRUE(Module().WaitForTranscript(
        [&](const std::string& transcript) { return transcript == expected; }, 2s))
        << Module().Transcript();
    EXPECT_FALSE(link.ConnectionLost());
}

TEST_F(SimulatorLink, WrongPasswordIsRefusedWithoutQuit) {
    StartModule();
    EXPECT_FALSE(link.LogIn("guess"));
    link.DropLink();
    EXPECT_TRUE(Module().WaitForOpenConnectionCount(0, 2s));
    // Compared once no connection is open, when nothing more can arrive; a "quit" line from
    // DropLink() would show here.
    EXPECT_EQ(Module().Transcript(), "guess\n");
}

TEST_F(SimulatorLink, CrLfRepliesKeepTheirCarriageReturn) {
    zr715sim::SimulatorOptions options;
    options.crlf = true;
    StartModule(options);
    Module().SetCounter(2, 42);
    ASSERT_TRUE(link.LogIn(kPassword));
    EXPECT_EQ(Exchange(Command::GetCounter, 2), "42\r");
}

TEST_F(SimulatorLink, DribbledRepliesArriveWhole) {
    zr715sim::SimulatorOptions options;
    options.faults.dribble = true;
    StartModule(options);
    Module().SetCounter(7, 123456);
    ASSERT_TRUE(link.LogIn(kPassword));
    EXPECT_EQ(Exchange(Command::GetCounter, 7), "123456");
    EXPECT_EQ(Exchange(Command::OutputOff, 7), "OK");
}

// Over-long replies are cut to 255 bytes and every exchange still gets its own reply promptly.
TEST_F(SimulatorLink, OversizeRepliesStayInStep) {
    StartModule();
    Module().SetInput(1, true);
    ASSERT_TRUE(link.LogIn(kPassword));
    // Set after the login, so that the password is still answered normally.
    zr715sim::Faults faults;
    faults.oversizeReply = true;
    Module().SetFaults(faults);
    // Input 1 is on and input 2 off, so bytes left over from one cut reply would give the next a
    // wrong first digit.
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const std::string input = Exchange(Command::GetInput, 1);
        const std::string other = Exchange(Command::GetInput, 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_EQ(input.size(), 255u);
        EXPECT_EQ(input.front(), '1');
        EXPECT_EQ(other.size(), 255u);
        EXPECT_EQ(other.front(), '0');
    }
}

class ModuleEndsConnection : public SimulatorLink, public ::testing::WithParamInterface<bool> {};

// The module ends the connection after one command: the next read returns at once and the
// link knows the connection is gone, whether it closed or reset.
TEST_P(ModuleEndsConnection, LinkNoticesAtOnce) {
    zr715sim::SimulatorOptions options;
    // The login does not count as a command: the first GetInput is still answered.
    options.faults.closeAfterCommands = 1;
    options.faults.resetInsteadOfClose = GetParam();
    StartModule(options);
    ASSERT_TRUE(link.LogIn(kPassword));
    EXPECT_EQ(Exchange(Command::GetInput, 1), "0");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(Command::GetInput, 2), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(link.ConnectionLost());
    link.CloseLink();
    EXPECT_FALSE(link.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(CloseOrReset, ModuleEndsConnection, ::testing::Bool());

}  // namespace
}  // namespace linktest
