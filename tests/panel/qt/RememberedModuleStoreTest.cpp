// SPDX-License-Identifier: MIT
// The remembered module on Linux: a settings file in the user's configuration folder.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/panel/RememberedModuleTest.h"

namespace commands_test {
namespace {

// Where the user's settings would be; the test main points XDG_CONFIG_HOME at a folder of
// its own and empties it before every test.
QString SettingsFile() {
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("quorvel/panel.conf");
}

QByteArray StoredSettings() {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSettings(const QByteArray& text) {
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

}  // namespace

void ExpectAFirstStartStore() {
    ASSERT_TRUE(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QDir::tempPath()))
        << "tests never read or write the user's settings";
    ASSERT_FALSE(QFile::exists(SettingsFile())) << "each test starts as on a first start";
}

bool ModuleStored() {
    return QFile::exists(SettingsFile());
}

void ExpectStoredAddressAndPortOnly(std::uint16_t port, const std::string& password) {
    const QByteArray stored = StoredSettings();
    EXPECT_TRUE(stored.contains("127.0.0.1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QByteArray::number(port))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(password.c_str())) << stored.toStdString();
    EXPECT_FALSE(stored.toLower().contains("password")) << stored.toStdString();
}

namespace {

// A settings file edited by hand, or written by scripts/run before it starts the panel.
TEST_F(RememberedModuleTest, AStoredModuleIsUsedOnlyWhenBothItsPartsAreUsable) {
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
        ExpectStoredModuleUsed(c.used);
    }
}

}  // namespace
}  // namespace commands_test
