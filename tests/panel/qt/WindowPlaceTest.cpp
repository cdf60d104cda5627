// SPDX-License-Identifier: MIT
// The trend and traffic windows open where the operator last left them, in a later run too.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/qt/ToolWidget.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/PanelOperator.h"

namespace commands_test {
namespace {

using WindowPlaceTest = PanelModuleFixture;

TEST_F(WindowPlaceTest, EachWindowKeepsItsPlaceAndSizeBetweenRuns) {
    StartModule();
    const QRect trendPlace(10, 50, 770, 330);  // no narrower than its row of controls
    const QRect trafficPlace(20, 30, 700, 280);
    {
        CIoPanelDlg panel;
        RunPanel(panel, [&](CIoPanelDlg& p) {
            TypeSetup(p);
            PressControlKey(p, 'T');
            PressControlKey(p, 'L');
            platform::qt::WidgetOf(p.m_windows.Trend())->setGeometry(trendPlace);
            platform::qt::WidgetOf(p.m_windows.Traffic())->setGeometry(trafficPlace);
            // The trend closed by its close box, the traffic by the panel's end.
            PressCloseBox(p.m_windows.Trend());
            PressControlKey(p, 'T');
            EXPECT_EQ(platform::qt::WidgetOf(p.m_windows.Trend())->geometry(), trendPlace);
        });
    }
    CIoPanelDlg again;
    RunPanel(again, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        PressControlKey(p, 'T');
        PressControlKey(p, 'L');
        EXPECT_EQ(platform::qt::WidgetOf(p.m_windows.Trend())->geometry(), trendPlace);
        EXPECT_EQ(platform::qt::WidgetOf(p.m_windows.Traffic())->geometry(), trafficPlace);
    });
}

}  // namespace
}  // namespace commands_test
