// SPDX-License-Identifier: MIT
#pragma once

namespace zr715ctl {

// What the process needs of the system before anything else runs: one implementation per
// system, in the folder named for it.
void PrepareProcess();

}  // namespace zr715ctl
