// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "link/Session.h"

namespace zr715ctl {

// A trace that writes "> line" for every line sent and "< reply" for every reply read to
// `stream`, control characters escaped (see TerminalText); a reply that did not come, or whose
// shape fits no answer to its line, says so. The password line shows as a fixed mask, so not even
// its length leaks.
zr715::Session::TraceFunction MakeVerboseTrace(std::ostream& stream);

}  // namespace zr715ctl
