// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace zr715bridge {

// The statuses the metrics endpoint answers with; their values are the HTTP status codes.
enum class HttpStatus {
    Ok = 200,
    BadRequest = 400,
    NotFound = 404,
    MethodNotAllowed = 405,
    HeadTooLarge = 431,
    VersionNotSupported = 505,
};

struct ScrapeRequest {
    HttpStatus status;
    bool headOnly = false;  // HEAD: the answer without its body
};

// How a request head is answered: `head` is the request line and the header lines, each ended by
// LF or CR LF, without the empty line that closes the head. Only GET and HEAD of /metrics get
// the page; a query after '?' is ignored, and a target in absolute form ("http://host/metrics")
// counts by its path. Paths are compared byte for byte, never decoded or normalised.
ScrapeRequest ReadScrapeRequest(std::string_view head);
// Whether a request, whole or not, asks for its answer without the body: its method is HEAD.
// Whatever the answer, a HEAD gets no body.
bool AsksHeadOnly(std::string_view request);

}  // namespace zr715bridge
