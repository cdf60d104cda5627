// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace zr715ctl {

// What Windows says of `error` ("There is not enough space on the disk"), on one line and
// without the closing full stop, as strerror's texts come on POSIX systems.
std::string SystemText(DWORD error);

}  // namespace zr715ctl
