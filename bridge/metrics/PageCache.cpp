// SPDX-License-Identifier: MIT
#include "bridge/metrics/PageCache.h"

namespace zr715bridge {

// Builds a new string instead of changing the old one, so earlier holders keep an intact page.
PageCache::Page PageCache::Get(Clock::time_point now) {
    if (!m_page || now - m_built >= kPageLifetime) {
        m_page = std::make_shared<const std::string>(m_render());
        m_built = now;
    }
    return m_page;
}

}  // namespace zr715bridge
