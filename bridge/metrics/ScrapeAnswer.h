// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/metrics/ScrapeRequest.h"

namespace zr715bridge {

// The head of the answer with `status` to a body of `bodySize` bytes. Every answer closes its
// connection: a scraper asks once a while, so keeping connections open would only hold slots.
std::string ScrapeAnswerHead(HttpStatus status, std::size_t bodySize);
// The body of an answer other than the page: what went wrong, in a line.
std::string_view ScrapeAnswerBody(HttpStatus status);

}  // namespace zr715bridge
