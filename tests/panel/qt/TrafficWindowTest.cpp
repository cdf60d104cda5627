// SPDX-License-Identifier: MIT
// The traffic window's list as the operator works it: filters, pause, clear and copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/qt/ToolWidget.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/PanelOperator.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;

using TrafficWindowTest = PanelModuleFixture;

// Reads the list's model, not the painted view, so rows scrolled out of sight count too. A
// filtered row must therefore be gone from the model for these tests to see it as hidden.
std::vector<std::string> Shown(platform::qt::ToolWidget& window) {
    std::vector<std::string> rows;
    QAbstractItemModel* model = window.List()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        rows.push_back(model->index(row, 0).data().toString().toStdString());
    }
    return rows;
}

// Lets the window's refresh come round.
void LetItRefresh() {
    // The condition is never true, so this waits out the full 600 ms while WaitUntil runs; the
    // false result is expected and dropped.
    WaitUntil([] { return false; }, 600ms);
}

bool AllHold(const std::vector<std::string>& rows, const std::string& part) {
    for (const std::string& row : rows) {
        if (row.find(part) == std::string::npos) {
            return false;
        }
    }
    // An empty list fails, so a filter that wrongly hides everything cannot pass as one whose rows
    // all match.
    return !rows.empty();
}

TEST_F(TrafficWindowTest, FiltersPauseClearAndCopyWorkOnWhatWentOverTheWire) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        PressControlKey(p, 'L');
        auto* window = platform::qt::WidgetOf(p.m_windows.Traffic());
        ASSERT_NE(window, nullptr);
        LetItRefresh();
        const std::vector<std::string> all = Shown(*window);
        // The connect ran before the window was opened, so a match in size shows that the list
        // also takes in lines captured earlier.
        ASSERT_EQ(all.size(), p.m_history.Traffic().Size());
        EXPECT_NE(all.front().find(" < ZR715"), std::string::npos) << all.front();

        // Sent lines only, then those about channel 3, then those holding a text.
        qobject_cast<QCheckBox*>(window->Control(TrafficWindow::kReceivedBox))->click();
        // Read straight after the click, with no LetItRefresh, so the filter has to act at once
        // and not at the next refresh. The same holds for the typed filters below.
        EXPECT_TRUE(AllHold(Shown(*window), " > "));
        auto* channel = qobject_cast<QLineEdit*>(window->Control(TrafficWindow::kChannelField));
        QTest::keyClicks(channel, "3");
        // The received box is still off, so the two filters work together: sent lines and channel
        // 3.
        EXPECT_EQ(Shown(*window).size(), 2u);  // get_input3 and get_icnt3
        EXPECT_TRUE(AllHold(Shown(*window), "3"));
        // A second click switches received lines back on while the channel filter stays, which
        // doubles the count from 2 to 4.
        qobject_cast<QCheckBox*>(window->Control(TrafficWindow::kReceivedBox))->click();
        EXPECT_EQ(Shown(*window).size(), 4u);  // with their replies
        // The field is emptied by keys, as an operator would do it. The text filter is then tested
        // alone, without the 3 narrowing it.
        channel->selectAll();
        QTest::keyClick(channel, Qt::Key_Backspace);
        auto* text = qobject_cast<QLineEdit*>(window->Control(TrafficWindow::kTextField));
        QTest::keyClicks(text, "ICNT");
        // Typed in capitals but found in get_icnt, so case does not matter. The 8 lines are the
        // requests of one poll, one for each channel; their replies do not hold the text.
        EXPECT_EQ(Shown(*window).size(), 8u);
        EXPECT_TRUE(AllHold(Shown(*window), "get_icnt"));
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Backspace);
        EXPECT_EQ(Shown(*window).size(), p.m_history.Traffic().Size());

        // Paused, the list stays as it is while the capture goes on.
        qobject_cast<QCheckBox*>(window->Control(TrafficWindow::kPauseBox))->click();
        // The rows themselves are kept, not just their number, so a paused list that swapped old
        // lines for new ones would be noticed.
        const std::vector<std::string> before = Shown(*window);
        ClickAndWait(p, res::IDC_REFRESH);
        LetItRefresh();
        EXPECT_EQ(Shown(*window), before);
        // Without this the comparison above would also pass if the refresh had sent nothing.
        EXPECT_GT(p.m_history.Traffic().Size(), before.size());
        qobject_cast<QCheckBox*>(window->Control(TrafficWindow::kPauseBox))->click();
        // Lines captured during the pause are not lost: after the next refresh the list is as long
        // as the capture again.
        LetItRefresh();
        EXPECT_EQ(Shown(*window).size(), p.m_history.Traffic().Size());

        // Copy takes the selected lines, in order.
        window->List()->selectionModel()->select(
            QItemSelection(window->List()->model()->index(1, 0),
                           window->List()->model()->index(3, 0)),
            QItemSelectionModel::Select);
        qobject_cast<QPushButton*>(window->Control(TrafficWindow::kCopyButton))->click();
        // Rows 1 to 3 are selected, so the first row must stay out of the clipboard. Each copied
        // line ends in a newline, the last one too.
        const std::vector<std::string> shown = Shown(*window);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
                  shown[1] + "\n" + shown[2] + "\n" + shown[3] + "\n");

        // Clear empties the list; what comes after shows.
        qobject_cast<QPushButton*>(window->Control(TrafficWindow::kClearButton))->click();
        // Checked without waiting, so the button empties the list itself.
        EXPECT_TRUE(Shown(*window).empty());
        ClickAndWait(p, res::IDC_REFRESH);
        LetItRefresh();
        const std::vector<std::string> after = Shown(*window);
        // Exactly one poll's lines, so the cleared ones did not come back with the refresh. It is
        // an ASSERT because front() on an empty vector is undefined.
        ASSERT_EQ(after.size(), 32u);  // one full poll: 16 lines out, 16 replies
        EXPECT_NE(after.front().find(" > get_input1"), std::string::npos) << after.front();
    });
}

}  // namespace
}  // namespace commands_test
