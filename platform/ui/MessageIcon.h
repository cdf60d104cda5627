// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// The icon of a message box; every box has a single OK button.
enum class MessageIcon { None, Exclamation, Error };

}  // namespace platform
