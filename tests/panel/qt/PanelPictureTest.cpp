// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "panel/PanelTexts.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"

namespace {

// Writes a picture of the panel connected to a simulated module to the PNG file that
// QUORVEL_PANEL_PICTURE names: the one in the README comes from here.
TEST(PanelPictureTest, GrabsThePanelConnectedToASimulatedModule) {
    const char* output = std::getenv("QUORVEL_PANEL_PICTURE");
    if (output == nullptr || *output == '\0') {
        GTEST_SKIP() << "set QUORVEL_PANEL_PICTURE to the PNG file to write";
    }
    testsupport::LoopbackModule module("secret");
    ASSERT_TRUE(module.Start()) << module.Error();
    zr715sim::Simulator& sim = module.Sim();
    const bool inputs[8] = {true, false, true, true, false, false, true, false};
    const std::uint32_t counters[8] = {12, 0, 4711, 385, 7, 65535, 1203, 98};
    for (int n = 1; n <= 8; ++n) {
        sim.SetInput(n, inputs[n - 1]);  // a rising edge counts, so the counter comes after
        sim.SetCounter(n, counters[n - 1]);
    }

    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    QImage picture;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        testsupport::AimPanel(p, module.Port(), module.Password(), {.livePoll = true});
        p.OnConnect();
        ASSERT_TRUE(WaitUntilIdle(p));
        picture = Window(p)->grab().toImage();
    });
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(output), "PNG")) << output;
}

}  // namespace
