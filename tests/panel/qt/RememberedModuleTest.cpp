// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <string>
#include <vector>

#include "link/ProtocolConstants.h"
#include "panel/PanelTexts.h"
#include "panel/RememberedModule.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

// Where the user's settings would be; the test main points XDG_CONFIG_HOME at a folder of
// its own and empties it before every test.
QString SettingsFile() {
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("quorvel/panel.conf");
}

// A file that cannot be opened gives an empty array, the same as an empty file. Tests that must
// tell the two apart ask QFile::exists instead, and the checks that a password is absent mean
// something only beside checks that the address is present.
QByteArray StoredSettings() {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder is made first because opening a QFile does not create missing directories. Truncate
// drops the previous case's text, and the local QFile closes on return, so the whole text is on
// disk before anything loads it. A failed ASSERT here ends only this helper, not the test that
// called it.
void WriteSettings(const QByteArray& text) {
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

struct SetupFields {
    std::string address;
    std::string port;
    std::string password;
};

// Builds a new panel for each call, so the fields hold what a fresh start loads. They are copied
// out inside the callback, while the window is up, because the panel is gone once this function
// returns.
SetupFields FieldsAtStart() {
    SetupFields fields;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        fields = {p.GetItemText(res::IDC_ADDRESS), p.GetItemText(res::IDC_PORT),
                  p.GetItemText(res::IDC_PASSWORD)};
    });
    return fields;
}

class RememberedModuleTest : public PanelModuleFixture {
  protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so no test gets as far
    // as writing when the configuration folder is not a temporary one.
    void SetUp() override {
        ASSERT_TRUE(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()))
            << "tests never read or write the user's settings";
        ASSERT_FALSE(QFile::exists(SettingsFile())) << "each test starts as on a first start";
    }
};

TEST_F(RememberedModuleTest, AFirstStartShowsTheFactoryAddressAndWritesNothing) {
    const SetupFields fields = FieldsAtStart();
    EXPECT_EQ(fields.address, panel_text::kFactoryAddress);
    EXPECT_EQ(fields.port, std::to_string(zr715::kDefaultPort));
    // Checked after the panel has been shown and closed, so neither opening nor closing it may
    // create the file.
    EXPECT_FALSE(QFile::exists(SettingsFile()));
}

TEST_F(RememberedModuleTest, ASuccessfulConnectIsShownAtTheNextStartWithoutItsPassword) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        EXPECT_TRUE(p.m_bOnline);
    });
    // Read only after RunPanel has returned, so it sees whatever the panel wrote during the
    // connect or while closing.
    const QByteArray stored = StoredSettings();
    EXPECT_TRUE(stored.contains("127.0.0.1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QByteArray::number(Port()))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(kPassword)) << stored.toStdString();
    EXPECT_FALSE(stored.toLower().contains("password")) << stored.toStdString();

    // A second panel in the same process stands for the next start; the settings file is what
    // carries the values over.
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
    EXPECT_FALSE(QFile::exists(SettingsFile())) << "password refused";

    // The first failure came from a module that was listening and refused the password. Stopping
    // it now gives the second kind of failure, with no answer at all.
    Module().Stop();
    CIoPanelDlg unreachable;
    RunPanel(unreachable, [&](CIoPanelDlg& p) {
        Connect(p);
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_FALSE(QFile::exists(SettingsFile())) << "nothing listens";
    // One recorder spans both panels, so the texts must come in this order and with no third box.
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"Password Error", "Unable to connect to server."}));
}

TEST_F(RememberedModuleTest, SavedAddressAndPortComeBackAsTheyWere) {
    // Addresses must come back as typed, not normalised: "127.1" stays "127.1". The last port is
    // the largest 32-bit value, so the store must neither cap ports at 65535 nor pass them through
    // a signed int.
    const struct {
        std::string address;
        std::uint32_t port;
    } cases[] = {
        {"127.0.0.1", 6000}, {"10.20.30.40", 1}, {"127.1", 65535}, {"0x7f.1", 4294967295u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        SaveRememberedModule(c.address, c.port);
        // Start values that match none of the cases, so a load that leaves its arguments alone
        // cannot pass.
        std::string address = "unchanged";
        std::uint32_t port = 7;
        LoadRememberedModule(address, port);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(port, c.port);
    }
}

// A settings file edited by hand, or written by scripts/run before it starts the panel.
TEST_F(RememberedModuleTest, AStoredModuleIsUsedOnlyWhenBothItsPartsAreUsable) {
    // In the last case the C++ literal puts a backslash and an n into the file, not a real line
    // break, so the address stays on one line of the file.
    const struct {
        const char* text;
        bool used;
    } cases[] = {
        {"[module]\naddress=127.0.0.1\nport=6001\n", true},
        {"[module]\naddress=127.0.0.1\nport=60x\n", false},
        {"[module]\naddress=127.0.0.1\nport=-1\n", false},
        {"[module]\naddress=127.0.0.1\n", false},
        {"[module]\nport=6001\n", false},
        {"[module]\naddress=\nport=6001\n", false},
        {"[module]\naddress=\"127.0.0.1\\n2\"\nport=6001\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSettings(c.text);
        std::string address = "unchanged";
        std::uint32_t port = 7;
        LoadRememberedModule(address, port);
        // Both values are taken or neither is. With port=60x the address alone would be usable,
        // yet it must stay "unchanged" and the port 7.
        EXPECT_EQ(address, c.used ? "127.0.0.1" : "unchanged");
        EXPECT_EQ(port, c.used ? 6001u : 7u);
    }
}

}  // namespace
}  // namespace commands_test
