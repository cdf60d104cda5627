// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <chrono>
#include <cstdlib>

#include "platform/ui/qt/ToolWidget.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelOperator.h"
#include "tests/panel/qt/PanelWidgets.h"

namespace {

using namespace std::chrono_literals;

// A panel that has polled a busy module for a while, a counter's replies missing for part of
// it; the trend and the traffic windows open.
void RunBusyPanel(const std::function<void(CIoPanelDlg&)>& look) {
    testsupport::LoopbackModule module("secret");
    ASSERT_TRUE(module.Start()) << module.Error();
    zr715sim::Simulator& sim = module.Sim();
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        testsupport::AimPanel(p, module.Port(), module.Password(), {.livePoll = true});
        p.SetPollInterval(200);
        p.OnConnect();
        ASSERT_TRUE(WaitUntilIdle(p));
        p.m_history.Names()[0] = "Door";
        p.m_history.Names()[2] = "Conveyor";
        PressControlKey(p, 'T');
        PressControlKey(p, 'L');
        for (int step = 0; step < 40; ++step) {
            sim.SetInput(1, step % 6 < 3);
            sim.SetInput(3, step % 10 < 5);
            sim.SetCounter(2, static_cast<std::uint32_t>(step * step));
            sim.SetCounter(4, static_cast<std::uint32_t>(400 + 10 * step));
            // Counter 4's replies come too late for a while: a gap.
            if (step == 18) {
                sim.SetReplyDelay("get_icnt4", 1500ms);
            } else if (step == 26) {
                sim.SetReplyDelay("get_icnt4", 0ms);
            }
            WaitUntil([] { return false; }, 250ms);
        }
        look(p);
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Writes pictures of the trend and the traffic windows to the PNG files that
// QUORVEL_TREND_PICTURE and QUORVEL_TRAFFIC_PICTURE name: the README's come from here.
TEST(WindowPicturesTest, GrabsTheTrendAndTheTraffic) {
    const char* trend = std::getenv("QUORVEL_TREND_PICTURE");
    const char* traffic = std::getenv("QUORVEL_TRAFFIC_PICTURE");
    if (trend == nullptr || traffic == nullptr) {
        GTEST_SKIP() << "set QUORVEL_TREND_PICTURE and QUORVEL_TRAFFIC_PICTURE to PNG files";
    }
    RunBusyPanel([&](CIoPanelDlg& p) {
        QWidget* trendWindow = platform::qt::WidgetOf(p.m_windows.Trend());
        QWidget* trafficWindow = platform::qt::WidgetOf(p.m_windows.Traffic());
        ASSERT_NE(trendWindow, nullptr);
        ASSERT_NE(trafficWindow, nullptr);
        p.m_windows.Refresh();
        EXPECT_TRUE(trendWindow->grab().toImage().save(QString::fromLocal8Bit(trend), "PNG"));
        EXPECT_TRUE(trafficWindow->grab().toImage().save(QString::fromLocal8Bit(traffic), "PNG"));
    });
}

// The real window, after a live poll in which counter 4's replies came too late for a while:
// its lines, and a grey band for the readings that did not come.
TEST(WindowPicturesTest, TrendShowsWhatTheModuleSaidAndAGapWhereItSaidNothing) {
    RunBusyPanel([&](CIoPanelDlg& p) {
        p.m_windows.Refresh();
        auto* trend = platform::qt::WidgetOf(p.m_windows.Trend());
        ASSERT_NE(trend, nullptr);
        const QImage drawn =
            trend->Drawing()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int grey = 0;
        int door = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                grey += drawn.pixel(x, y) == qRgb(200, 200, 200) ? 1 : 0;
                door += drawn.pixel(x, y) == qRgb(0, 90, 181) ? 1 : 0;
            }
        }
        EXPECT_GT(grey, 100);
        EXPECT_GT(door, 20);
    });
}

// What assistive technology hears: every control named, and the trend saying per visible
// channel what it shows.
TEST(WindowPicturesTest, EveryControlIsNamedAndTheTrendDescribesEachVisibleChannel) {
    RunBusyPanel([&](CIoPanelDlg& p) {
        p.m_windows.Refresh();
        for (platform::ToolWindow* window :
             {static_cast<platform::ToolWindow*>(&p.m_windows.Trend()),
              static_cast<platform::ToolWindow*>(&p.m_windows.Traffic())}) {
            QWidget* widget = platform::qt::WidgetOf(*window);
            ASSERT_NE(widget, nullptr);
            for (QWidget* child : widget->findChildren<QWidget*>()) {
                if (child->focusPolicy() == Qt::NoFocus || !child->isVisibleTo(widget) ||
                    child->parentWidget() != widget) {
                    continue;
                }
                EXPECT_FALSE(child->accessibleName().isEmpty())
                    << child->metaObject()->className() << " " << child->objectName().toStdString();
            }
        }
        auto* trend = platform::qt::WidgetOf(p.m_windows.Trend());
        const std::string description = trend->Drawing()->accessibleDescription().toStdString();
        EXPECT_NE(description.find("Channel 1 Door: input"), std::string::npos) << description;
        EXPECT_NE(description.find("Channel 3 Conveyor: input"), std::string::npos) << description;
        // A hidden channel is not described.
        auto* box = qobject_cast<QCheckBox*>(trend->Control(2));
        ASSERT_NE(box, nullptr);
        box->click();
        const std::string fewer = trend->Drawing()->accessibleDescription().toStdString();
        EXPECT_EQ(fewer.find("Channel 2"), std::string::npos) << fewer;
        EXPECT_NE(fewer.find("Channel 3"), std::string::npos) << fewer;
    });
}

}  // namespace
