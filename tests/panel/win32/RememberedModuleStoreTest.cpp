// SPDX-License-Identifier: MIT
// The remembered module on Windows: two values of HKEY_CURRENT_USER\Software\Quorvel. The test
// main has made HKEY_CURRENT_USER a key of this run's own, empty at every test's start.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/panel/RememberedModuleTest.h"

namespace commands_test {
namespace {

constexpr char kKey[] = "Software\\Quorvel";

bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Every value of the key, as name=data (a number in decimal), in the order the key lists them.
std::vector<std::string> StoredValues() {
    std::vector<std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return values;
    }
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        DWORD nameLength = sizeof name;
        DWORD type = 0;
        BYTE data[512] = {};
        DWORD dataLength = sizeof data;
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength) !=
            ERROR_SUCCESS) {
            break;
        }
        std::string value = std::string(name) + "=";
        if (type == REG_DWORD) {
            value += std::to_string(*reinterpret_cast<const DWORD*>(data));
        } else if (type == REG_SZ) {
            value += reinterpret_cast<const char*>(data);
        } else {
            value += "(type " + std::to_string(type) + ")";
        }
        values.push_back(value);
    }
    RegCloseKey(key);
    return values;
}

void Store(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void StoreText(const char* name, const std::string& text) {
    Store(name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void StoreNumber(const char* name, DWORD number) {
    Store(name, REG_DWORD, &number, sizeof number);
}

}  // namespace

void ExpectAFirstStartStore() {
    ASSERT_FALSE(KeyExists()) << "each test starts as on a first start";
}

bool ModuleStored() {
    return KeyExists();
}

void ExpectStoredAddressAndPortOnly(std::uint16_t port, const std::string&) {
    EXPECT_EQ(StoredValues(),
              (std::vector<std::string>{"address=127.0.0.1", "port=" + std::to_string(port)}));
}

namespace {

// Values written by hand with regedit, or by an installer: only a text address that is no empty
// line and a DWORD port are used.
TEST_F(RememberedModuleTest, AStoredModuleIsUsedOnlyWhenBothItsPartsAreUsable) {
    const struct {
        const char* what;
        std::optional<std::string> address;
        std::optional<DWORD> port;
        const char* portAsText;
        bool used;
    } cases[] = {
        {"both", "127.0.0.1", 6001, nullptr, true},
        {"the port as text", "127.0.0.1", std::nullopt, "6001", false},
        {"no port", "127.0.0.1", std::nullopt, nullptr, false},
        {"no address", std::nullopt, 6001, nullptr, false},
        {"an empty address", "", 6001, nullptr, false},
        {"an address with a line break", "127.0.0.1\n2", 6001, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
        if (c.address) {
            StoreText("address", *c.address);
        }
        if (c.port) {
            StoreNumber("port", *c.port);
        }
        if (c.portAsText != nullptr) {
            StoreText("port", c.portAsText);
        }
        ExpectStoredModuleUsed(c.used);
    }
}

}  // namespace
}  // namespace commands_test
