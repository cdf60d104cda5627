// SPDX-License-Identifier: MIT
#pragma once

// How every client of the module shows what a channel reports: an input's state is one of two
// words, and a counter just cleared reads zero without the module being asked.
namespace zr715 {

inline constexpr char kInputOnWord[] = "ON";
inline constexpr char kInputOffWord[] = "OFF";
inline constexpr char kClearedCounterText[] = "0";

}  // namespace zr715
