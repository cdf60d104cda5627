// SPDX-License-Identifier: MIT
// The remembered module, on whichever store the window system has.
#include "tests/panel/RememberedModuleTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/ProtocolConstants.h"
#include "panel/PanelTexts.h"
#include "panel/RememberedModule.h"
#include "tests/panel/PanelHarness.h"

namespace commands_test {

// Checks which module the panel remembers from one start to the next. The store is exercised both
// through whole panel runs, where a successful Connect writes it and the next panel's fields show
// it, and directly through SaveRememberedModule and LoadRememberedModule. The direct loads begin
// with "unchanged" and port 7, so a load that finds nothing shows as those values left in place.
void ExpectStoredModuleUsed(bool used) {
    std::string address = "unchanged";
    std::uint32_t port = 7;
    LoadRememberedModule(address, port);
    EXPECT_EQ(address, used ? "127.0.0.1" : "unchanged");
    EXPECT_EQ(port, used ? 6001u : 7u);
}

namespace {

struct SetupFields {
    std::string address;
    std::string port;
    std::string password;
};

// Runs a fresh panel that gives no command and copies its fields out before it is destroyed, so
// they show what a start alone puts there.
SetupFields FieldsAtStart() {
    SetupFields fields;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        fields = {p.GetItemText(res::IDC_ADDRESS), p.GetItemText(res::IDC_PORT),
                  p.GetItemText(res::IDC_PASSWORD)};
    });
    return fields;
}

TEST_F(RememberedModuleTest, AFirstStartShowsTheFactoryAddressAndWritesNothing) {
    const SetupFields fields = FieldsAtStart();
    EXPECT_EQ(fields.address, panel_text::kFactoryAddress);
    EXPECT_EQ(fields.port, std::to_string(zr715::kDefaultPort));
    // Showing the factory address and closing again must not count as remembering it.
    EXPECT_FALSE(ModuleStored());
}

TEST_F(RememberedModuleTest, ASuccessfulConnectIsStoredWithoutItsPasswordAndShownAtTheNextStart) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        EXPECT_TRUE(p.m_bOnline);
    });
    ExpectStoredAddressAndPortOnly(Port(), kPassword);

    // A second panel object, so the values can only have come from the store.
    const SetupFields fields = FieldsAtStart();
    EXPECT_EQ(fields.address, "127.0.0.1");
    EXPECT_EQ(fields.port, std::to_string(Port()));
    EXPECT_EQ(fields.password, "");
}

TEST_F(RememberedModuleTest, AFailedConnectIsNotRemembered) {
    StartModule();
    CIoPanelDlg refused;
    RunPanel(refused, [&](CIoPanelDlg& p) {
        Connect(p, "not the password");
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_FALSE(ModuleStored()) << "password refused";

    // The module's port stays typed in but nobody listens there any more, so this Connect fails
    // before any login.
    Module().Stop();
    CIoPanelDlg unreachable;
    RunPanel(unreachable, [&](CIoPanelDlg& p) {
        Connect(p);
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_FALSE(ModuleStored()) << "nothing listens";
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"Password Error", "Unable to connect to server."}));
}

TEST_F(RememberedModuleTest, SavedAddressAndPortComeBackAsTheyWere) {
    const struct {
        std::string address;
        std::uint32_t port;
    } cases[] = {
        {"127.0.0.1", 6000}, {"10.20.30.40", 1}, {"127.1", 65535}, {"0x7f.1", 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        SaveRememberedModule(c.address, c.port);
        std::string address = "unchanged";
        std::uint32_t port = 7;
        LoadRememberedModule(address, port);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(port, c.port);
    }
}

}  // namespace
}  // namespace commands_test
