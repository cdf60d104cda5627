// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QAccessible>
#include <QMap>
#include <QString>
#include <QStringList>

#include "panel/ChannelControls.h"
#include "res/ResourceIds.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"

// What a screen reader finds in the panel, asked the way it asks: through QAccessible.
namespace {

// Asks the widgets of a running panel for the names and descriptions they give to assistive tools.
// One test walks the accessible children of the window and looks for names that are blank or borne
// twice; the other compares the names of channel and setup controls with fixed wording. Text
// returns an empty string for a widget without an accessible interface, so a comparison with an
// expected name fails instead of following a null pointer.
QString Text(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(kind) : QString();
}

TEST(AccessibilityTest, EveryControlHasANameOfItsOwnAndADescription) {
    CIoPanelDlg panel;
    QStringList names;
    // Object names of the controls with a blank name, collected so that one failure message lists
    // them together.
    QStringList nameless;
    QMap<QString, QStringList> holders;  // name -> the controls that bear it
    RunPanel(panel, [&](CIoPanelDlg& p) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window(p));
        ASSERT_NE(window, nullptr);
        // A different count ends the lambda here, and the checks after RunPanel then see empty
        // lists; this failure is the one to read.
        ASSERT_EQ(window->childCount(), 77) << "every control of the window is reachable";
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* control = window->child(i);
            ASSERT_NE(control, nullptr);
            // The object name tells the controls apart in a failure message even when the
            // accessible name is blank or shared.
            const QString object = control->object()->objectName();
            const QString name = control->text(QAccessible::Name);
            if (name.trimmed().isEmpty()) {
                nameless.append(object);
            }
            EXPECT_FALSE(control->text(QAccessible::Description).trimmed().isEmpty())
                << object.toStdString();
            // Blank names are entered too, so two controls without any name also fail the check
            // for single holders.
            holders[name].append(object);
        }
    });
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(' ').toStdString();
    // Only strings were collected, so this can run after the window has closed.
    for (auto holder = holders.cbegin(); holder != holders.cend(); ++holder) {
        EXPECT_EQ(holder.value().size(), 1) << "\"" << holder.key().toStdString() << "\" names "
                                            << holder.value().join(' ').toStdString();
    }
}

// A name must say which channel a control belongs to, and the right one.
TEST(AccessibilityTest, ChannelControlsAreNamedForTheirChannel) {
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(n);
            // Channels count from 1 and the table from 0: channel 8 is at index 7.
            const ChannelControlIds& ids = kChannelControls[n - 1];
            const QString channel = QString::number(n);
            EXPECT_EQ(Text(Control(p, ids.state), QAccessible::Name),
                      "Input " + channel + " state");
            EXPECT_EQ(Text(Control(p, ids.counter), QAccessible::Name),
                      "Input " + channel + " counter");
            EXPECT_EQ(Text(Control(p, ids.clear), QAccessible::Name), "Clear counter " + channel);
            EXPECT_EQ(Text(Control(p, ids.on), QAccessible::Name), "Output " + channel + " on");
            EXPECT_EQ(Text(Control(p, ids.off), QAccessible::Name), "Output " + channel + " off");
            // The wording of the description is left open; it only has to contain the channel
            // number.
            EXPECT_TRUE(Text(Control(p, ids.clear), QAccessible::Description).contains(channel));
        }
        const struct {
            int id;
            const char* name;
        } setup[] = {
            {res::IDC_ADDRESS, "Module address"},   {res::IDC_PORT, "Module port"},
            {res::IDC_PASSWORD, "Module password"}, {res::IDC_STATUS, "Link status"},
            {res::IDC_REFRESH, "Refresh"},  // the caption reads "Rfresh"
        };
        for (const auto& control : setup) {
            EXPECT_EQ(Text(Control(p, control.id), QAccessible::Name), control.name);
        }
    });
}

}  // namespace
