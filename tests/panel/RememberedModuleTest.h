// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "tests/panel/PanelModuleFixture.h"

// Where the panel remembers its module differs by window system (a settings file, the registry);
// each has its half of these in the folder named for it.
namespace commands_test {

// Fails the test unless the store is this run's own and holds nothing yet.
void ExpectAFirstStartStore();
// Whether the panel has stored anything.
bool ModuleStored();
// Fails the test unless the store holds 127.0.0.1 and `port`, and not the password.
void ExpectStoredAddressAndPortOnly(std::uint16_t port, const std::string& password);

// Loads the remembered module over "unchanged" and port 7: fails the test unless the store gave
// 127.0.0.1 and 6001 when `used`, and nothing otherwise.
void ExpectStoredModuleUsed(bool used);

class RememberedModuleTest : public PanelModuleFixture {
  protected:
    void SetUp() override { ExpectAFirstStartStore(); }
};

}  // namespace commands_test
