// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <new>
#include <vector>

#include "platform/ui/MessageBox.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"
#include "tests/panel/qt/RecordSteps.h"

namespace {

using namespace record_test;

// Differs from the 7000 typed below, so a port that was left alone can be told from one that was
// read back.
constexpr std::uint32_t kEarlierPort = 4242;

// The window system activates a newly shown window a little later; only an active window
// has the application's keyboard focus.
bool WaitUntilActive(QWidget& window) {
    const QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != &window && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // Asks for the active window again instead of the deadline, so an activation in the last pass
    // still counts.
    return QApplication::activeWindow() == &window;
}

void ExpectOneExclamation(const MessageBoxRecorder& boxes, const CIoPanelDlg& panel,
                          const char* text) {
    // Guards front() below. A failure leaves this helper only, and the calling test body goes on.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const platform::MessageBoxRequest& box = boxes.Boxes().front();
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, platform::ApplicationName());
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(box.owner, &panel);
}

// Steps before `stopStep` hold their control's text, the others their earlier record text.
void ExpectStoppedAt(CIoPanelDlg& panel, std::size_t stopStep, std::uint32_t newPort) {
    for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
        SCOPED_TRACE(step + 1);
        // The port is a number and has no text field, so it is compared by itself. It is step 10:
        // a stop at 11 expects the new port, a stop at 9 the earlier one.
        if (kRecordSteps[step].field == nullptr) {
            EXPECT_EQ(panel.m_nPort, step < stopStep ? newPort : kEarlierPort);
        } else {
            EXPECT_EQ(kRecordSteps[step].field(panel),
                      step < stopStep ? ControlText(step) : RecordText(step));
        }
    }
}

TEST(ReadBackFailureTest, RejectedPortKeepsLaterFieldsAndSelectsThePortText) {
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks below need this wait.
        ASSERT_TRUE(WaitUntilActive(*Window(p)));
        FillRecord(p, kEarlierPort);
        // The space inside "60 00" keeps it from being an integer, so the read-back stops at the
        // port step.
        FillControls(p, "60 00");
        // Puts the focus away from the port, so that finding it there afterwards shows that the
        // read-back moved it.
        p.SetFocusToItem(res::IDC_PASSWORD);
        QWidget* focusWhileBoxUp = nullptr;
        boxes.OnShow([&](const auto&) { focusWhileBoxUp = QApplication::focusWidget(); });

        EXPECT_FALSE(p.ReadBackFields());

        // The stop is at the port step itself, so the earlier port is expected and the 0 passed as
        // the new port is not compared with anything.
        ExpectStoppedAt(p, kPortStep, 0);
        ExpectOneExclamation(boxes, p, "Please enter a positive integer.");
        // The focus was still on the password while the box was up; it moves to the port only
        // afterwards.
        EXPECT_EQ(focusWhileBoxUp, Control(p, res::IDC_PASSWORD));
        auto* port = qobject_cast<QLineEdit*>(Control(p, res::IDC_PORT));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), port);
        EXPECT_EQ(port->text(), "60 00");
        // A selection that starts at 0 and holds the whole text means the next key typed replaces
        // the rejected port.
        EXPECT_EQ(port->selectionStart(), 0);
        EXPECT_EQ(port->selectedText(), "60 00");
    });
}

// Copying a control's text runs out of memory at one chosen control.
class StarvedPanel : public CIoPanelDlg {
  public:
    explicit StarvedPanel(int failingControlId) : m_failingControlId(failingControlId) {}
    // Mutable because CopyControlText is const and still has to record its calls.
    mutable std::vector<int> copied;  // control ids, in the order their text was asked for

  protected:
    std::string CopyControlText(int controlId) const override {
        // Recorded before the throw, so the failing control is the last id in the list.
        copied.push_back(controlId);
        if (controlId == m_failingControlId) {
            throw std::bad_alloc();
        }
        return CIoPanelDlg::CopyControlText(controlId);
    }

  private:
    int m_failingControlId;
};

TEST(ReadBackFailureTest, OutOfMemoryStopsAtTheFailingStep) {
    constexpr std::uint32_t kTypedPort = 7000;
    // The first and last steps, and the steps on either side of the port at 10. With 9 the port
    // must keep 4242, with 11 it must already be 7000.
    for (const std::size_t failingStep :
         {std::size_t{0}, std::size_t{9}, std::size_t{11}, std::size_t{19}}) {
        SCOPED_TRACE(failingStep + 1);
        MessageBoxRecorder boxes;
        StarvedPanel panel(kRecordSteps[failingStep].controlId);
        RunPanel(panel, [&](CIoPanelDlg& p) {
            FillRecord(p, kEarlierPort);
            FillControls(p, QString::number(kTypedPort));

            EXPECT_FALSE(p.ReadBackFields());

            ExpectStoppedAt(p, failingStep, kTypedPort);
            ExpectOneExclamation(boxes, p, "Out of memory.");
            std::vector<int> expectedCopies;
            // Includes the failing step, whose copy was attempted, and leaves out the port, which
            // is not read through CopyControlText. A failure at step 11 thus expects eleven ids:
            // steps 0 to 9 and step 11.
            for (std::size_t step = 0; step <= failingStep; ++step) {
                if (kRecordSteps[step].field != nullptr) {
                    expectedCopies.push_back(kRecordSteps[step].controlId);
                }
            }
            // Comparing the whole list also shows that nothing was copied before the read-back or
            // after the failing step.
            EXPECT_EQ(panel.copied, expectedCopies);
        });
    }
}

}  // namespace
