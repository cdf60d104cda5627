// SPDX-License-Identifier: MIT
#include "bridge/metrics/PageCache.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using zr715bridge::kPageLifetime;
using zr715bridge::PageCache;

// Every build gives a new page, so the pages tell how often the cache built one.
TEST(PageCacheTest, BuildsAtMostOncePerLifetime) {
    int builds = 0;
    PageCache cache([&builds] { return "build " + std::to_string(++builds) + "\n"; });
    const PageCache::Clock::time_point start{};

    const PageCache::Page first = cache.Get(start + 1h);
    EXPECT_EQ(*first, "build 1\n");
    for (auto at = 0ms; at < kPageLifetime; at += 50ms) {
        EXPECT_EQ(cache.Get(start + 1h + at), first);
    }
    const PageCache::Page second = cache.Get(start + 1h + kPageLifetime);
    EXPECT_EQ(*second, "build 2\n");
    // A connection still sending the first page keeps it whole.
    EXPECT_EQ(*first, "build 1\n");
    EXPECT_EQ(*cache.Get(start + 1h + kPageLifetime + 999ms), "build 2\n");
    EXPECT_EQ(*cache.Get(start + 5h), "build 3\n");
    EXPECT_EQ(builds, 3);
}

}  // namespace
