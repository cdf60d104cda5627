// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "panel/CIoPanelDlg.h"

namespace testsupport {

struct AimOptions {
    // The panel polls at its own interval; otherwise the live poll is put off for an hour, so
    // that only what the test does talks to the module.
    bool livePoll = false;
    // The address and port go into the panel's record as well. Every refresh writes the record
    // back into the fields, so a test that refreshes before its first Connect needs this; the
    // others leave it out, so that a Connect that reads the record instead of the fields fails.
    bool intoRecord = false;
};

// Types 127.0.0.1, `port` and `password` into the panel's setup fields. Call it before anything
// that can connect.
void AimPanel(CIoPanelDlg& panel, std::uint16_t port, const std::string& password,
              AimOptions options = {});

}  // namespace testsupport
