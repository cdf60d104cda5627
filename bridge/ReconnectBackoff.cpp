// SPDX-License-Identifier: MIT
#include "bridge/ReconnectBackoff.h"

#include <algorithm>

namespace zr715bridge {
namespace {

// Draws each wait at random from 80 to 100 % of a step that doubles with every call.
constexpr double kLowestShare = 0.8;

}  // namespace

std::chrono::milliseconds ReconnectBackoff::Next(std::mt19937& random) {
    const std::chrono::milliseconds step = m_step;
    // The step after 32 s is 60 s, not 64 s.
    m_step = std::min(m_step * 2, kLongest);
    std::uniform_real_distribution<double> share(kLowestShare, 1.0);
    return std::chrono::milliseconds(static_cast<long long>(step.count() * share(random)));
}

}  // namespace zr715bridge
