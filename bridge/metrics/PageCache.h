// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace zr715bridge {

// A page is built again only once it is this old: scrapes, however many, then cost the loop
// one build a second, and the figures a scraper sees are never older than this.
inline constexpr std::chrono::seconds kPageLifetime{1};

// The metrics page, built on demand and served from that copy for kPageLifetime.
class PageCache {
  public:
    using Clock = std::chrono::steady_clock;
    using Render = std::function<std::string()>;
    using Page = std::shared_ptr<const std::string>;

    explicit PageCache(Render render) : m_render(std::move(render)) {}

    // The page as built at most kPageLifetime before `now`; connections still sending an older
    // one keep it while they need it.
    Page Get(Clock::time_point now);

  private:
    Render m_render;
    Page m_page;
    Clock::time_point m_built{};
};

}  // namespace zr715bridge
