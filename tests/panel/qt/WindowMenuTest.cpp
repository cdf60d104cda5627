// SPDX-License-Identifier: MIT
// On Linux the windows beyond the panel's own open from a menu on its window's background.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/PanelOperator.h"
#include "tests/panel/qt/PanelWidgets.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;

using WindowMenuTest = PanelModuleFixture;

// Opens the background's menu where a right click on the window's caption area would, and
// picks the entry `pick` from inside the menu's run; gives back every entry's text.
std::vector<std::string> PickFromMenu(CIoPanelDlg& panel, const std::string& pick,
                                      const QPoint& at) {
    std::vector<std::string> entries;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            entries.push_back(action->text().toStdString());
        }
        for (QAction* action : menu->actions()) {
            if (action->text().toStdString() == pick) {
                menu->setActiveAction(action);
                action->trigger();
                menu->close();
                return;
            }
        }
        menu->close();
    });
    emit Window(panel)->customContextMenuRequested(at);
    return entries;
}

TEST_F(WindowMenuTest, BackgroundMenuOpensTheTrendAndTheTraffic) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        const std::vector<std::string> expected = {"Trend\xE2\x80\xA6", "Traffic\xE2\x80\xA6",
                                                   "Channel names\xE2\x80\xA6"};
        EXPECT_EQ(Window(p)->contextMenuPolicy(), Qt::CustomContextMenu);
        EXPECT_EQ(PickFromMenu(p, expected[0], {5, 5}), expected);
        EXPECT_TRUE(WaitUntil([&] { return p.m_windows.Trend().IsOpen(); }, 5s));
        PickFromMenu(p, expected[1], {5, 5});
        EXPECT_TRUE(WaitUntil([&] { return p.m_windows.Traffic().IsOpen(); }, 5s));
    });
}

}  // namespace
}  // namespace commands_test
