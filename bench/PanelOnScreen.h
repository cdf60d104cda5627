// SPDX-License-Identifier: MIT
#pragma once

#include "panel/CIoPanelDlg.h"

namespace bench {

// The panel whose modal run the benchmarks execute in (see PanelBenchMain.cpp).
CIoPanelDlg& PanelOnScreen();

}  // namespace bench
