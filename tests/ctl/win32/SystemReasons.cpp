// SPDX-License-Identifier: MIT
#include "SystemReasons.h"

#include <windows.h>

namespace {

// The system's own text for `error`, up to its closing full stop: Windows and Wine word the same
// error differently ("There is not enough space on the disk", "Disk full").
std::string SystemText(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    return message.substr(0, message.find_last_not_of("\r\n .") + 1);
}

}  // namespace

const std::string kDiskFullReason = SystemText(ERROR_DISK_FULL);
// What writing to a pipe whose reader has gone fails with.
const std::string kClosedPipeReason = SystemText(ERROR_NO_DATA);
