// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QSize>
#include <string>

#include "panel/PanelTexts.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"
#include "tests/panel/qt/RecordSteps.h"

namespace {

using namespace record_test;

// Checks both directions of the exchange between the panel's record and its edit fields:
// RefreshDisplay carries the record to the controls, ReadBackFields carries the controls to the
// record. The tests fill one side with FillRecord or FillControls, run one direction and compare
// the other side step by step along kRecordSteps. A step without a field accessor is the port,
// which is a number and is compared apart from the texts. Edit yields null for a control that is
// not a QLineEdit, so it is meant for the ids of those steps.
QLineEdit* Edit(CIoPanelDlg& panel, int controlId) {
    return qobject_cast<QLineEdit*>(Control(panel, controlId));
}

TEST(FieldExchangeTest, FreshRecordHoldsItsConstructionValuesAndShowsThem) {
    CIoPanelDlg panel;
    // These checks come before RunPanel, so they see what the constructor alone has set.
    for (const std::string& counter : panel.m_strCounter) {
        EXPECT_EQ(counter, "");
    }
    for (const std::string& input : panel.m_strInput) {
        EXPECT_EQ(input, "");
    }
    EXPECT_EQ(panel.m_strAddress, panel_text::kFactoryAddress);
    EXPECT_EQ(panel.m_strStatus, "");
    EXPECT_EQ(panel.m_nPort, 6000u);
    EXPECT_EQ(panel.m_strPassword, "");
    EXPECT_FALSE(panel.m_hIcon.IsNull());
    EXPECT_TRUE(platform::qt::QIconOf(panel.m_hIcon).availableSizes().contains(QSize(32, 32)));
    EXPECT_FALSE(panel.m_link.IsOpen());
    EXPECT_FALSE(panel.m_bOnline);
    EXPECT_FALSE(panel.m_bPolling);

    RunPanel(panel, [](CIoPanelDlg& p) {
        for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
            SCOPED_TRACE(step + 1);
            const int id = kRecordSteps[step].controlId;
            // Only the address and the port start with a text; the other controls, the password
            // among them, start empty.
            const char* shown = id == res::IDC_ADDRESS ? panel_text::kFactoryAddress
                                : id == res::IDC_PORT  ? "6000"
                                                       : "";
            EXPECT_EQ(p.GetItemText(id), shown);
        }
    });
}

TEST(FieldExchangeTest, EachFieldTravelsToAndFromItsOwnControl) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        FillRecord(p, 1234);
        EXPECT_TRUE(p.RefreshDisplay());
        for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
            SCOPED_TRACE(step + 1);
            EXPECT_EQ(p.GetItemText(kRecordSteps[step].controlId),
                      kRecordSteps[step].field != nullptr ? RecordText(step) : "1234");
        }

        // The controls now hold other values than the record, so the fields can match below only
        // if they were really read.
        FillControls(p, "4321");
        EXPECT_TRUE(p.ReadBackFields());
        for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
            SCOPED_TRACE(step + 1);
            // The port has no accessor here; it is checked as a number after the loop.
            if (kRecordSteps[step].field != nullptr) {
                EXPECT_EQ(kRecordSteps[step].field(p), ControlText(step));
            }
        }
        EXPECT_EQ(p.m_nPort, 4321u);
    });
}

// The display follows what the controls show, not what it last wrote: text the operator
// typed but that was not read back yet is replaced, an unchanged control is not touched.
TEST(FieldExchangeTest, RefreshWritesOnlyControlsWhoseTextDiffers) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        FillRecord(p, 1234);
        p.RefreshDisplay();
        for (const RecordStep& step : kRecordSteps) {
            // The selection serves as a marker: setting the text of a QLineEdit clears it, so it
            // survives only where nothing was written. Three characters from position 1 need a
            // text of at least four, which "1234" just meets.
            Edit(p, step.controlId)->setSelection(1, 3);
        }
        p.RefreshDisplay();
        for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
            SCOPED_TRACE(step + 1);
            QLineEdit* edit = Edit(p, kRecordSteps[step].controlId);
            EXPECT_EQ(edit->selectionStart(), 1);
            EXPECT_EQ(edit->selectionLength(), 3);
        }

        // Changes the controls but not the record, so every text now differs from what the next
        // refresh has to show.
        FillControls(p, "7000");
        p.RefreshDisplay();
        for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
            SCOPED_TRACE(step + 1);
            QLineEdit* edit = Edit(p, kRecordSteps[step].controlId);
            EXPECT_EQ(edit->text().toStdString(),
                      kRecordSteps[step].field != nullptr ? RecordText(step) : "1234");
            // The rewritten control has lost any selection, the opposite of the untouched ones
            // above.
            EXPECT_FALSE(edit->hasSelectedText());
        }
    });
}

TEST(FieldExchangeTest, NoTextChangeIsHeardWhileEitherDirectionRuns) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        int changes = 0;
        for (const RecordStep& step : kRecordSteps) {
            QObject::connect(Edit(p, step.controlId), &QLineEdit::textChanged, [&] { ++changes; });
        }
        FillRecord(p, 1234);
        p.RefreshDisplay();
        // Step 19, counted from zero, is the password. Its new text shows that the refresh did
        // write, so the count of zero means silence and not a skipped update.
        EXPECT_EQ(p.GetItemText(res::IDC_PASSWORD), RecordText(19));
        EXPECT_EQ(changes, 0);

        FillControls(p, "4321");
        // The same listeners hear one change for each control when the texts are set from outside,
        // which proves that they are connected.
        EXPECT_EQ(changes, static_cast<int>(kRecordSteps.size()));
        changes = 0;
        p.ReadBackFields();
        // The new port shows that the reading took place, so the zero below is not that of a call
        // that did nothing.
        EXPECT_EQ(p.m_nPort, 4321u);
        EXPECT_EQ(changes, 0);
    });
}

TEST(FieldExchangeTest, LongTextsStayWholeAndAreComparedWhole) {
    CIoPanelDlg panel;
    RunPanel(panel, [](CIoPanelDlg& p) {
        std::string longText;
        for (int i = 0; i < 300; ++i) {
            // The letters run through the alphabet, so a text that was cut or shifted would not
            // compare equal.
            longText += static_cast<char>('a' + i % 26);
        }
        p.m_strCounter[0] = longText;
        p.RefreshDisplay();
        EXPECT_EQ(p.GetItemText(res::IDC_INPUT1_COUNTER), longText);

        // Emptied in the record only; the control still shows the long text, so the field can get
        // it back only by being read.
        p.m_strCounter[0].clear();
        p.SetItemText(res::IDC_PASSWORD, longText);
        ASSERT_TRUE(p.ReadBackFields());
        EXPECT_EQ(p.m_strCounter[0], longText);
        EXPECT_EQ(p.m_strPassword, longText);

        // Same first 255 characters, but the control holds more: it must be rewritten.
        p.m_strCounter[0] = longText.substr(0, 255);
        p.RefreshDisplay();
        // A comparison limited to 255 characters would have found both texts equal and left all
        // 300 in the control.
        EXPECT_EQ(p.GetItemText(res::IDC_INPUT1_COUNTER), longText.substr(0, 255));
    });
}

}  // namespace
