// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "link/CDeviceLink.h"

namespace zr715ctl {

// A link trace that writes "> line" for every line sent and "< reply" for every reply read to
// `stream`, control characters escaped (see TerminalText); the password line shows as a fixed
// mask, so not even its length leaks.
CDeviceLink::TraceFunction MakeVerboseTrace(std::ostream& stream);

}  // namespace zr715ctl
