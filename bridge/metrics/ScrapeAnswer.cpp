// SPDX-License-Identifier: MIT
#include "bridge/metrics/ScrapeAnswer.h"

#include <algorithm>
#include <array>

namespace zr715bridge {
namespace {

// Supplies the head and the fixed one-line body of an HTTP answer, both looked up by status in one
// table, so that a status's reason, body and extra headers stay together. The two are made
// separately: the head only states a length, which must be that of the body sent with it.
struct StatusText {
    HttpStatus status;
    std::string_view reason;
    std::string_view body;
    std::string_view extraHeaders;  // each ended by CR LF
};

// The body for Ok is empty because the page itself is the body there.
constexpr std::array kStatusTexts{
    StatusText{HttpStatus::Ok, "OK", "", ""},
    StatusText{HttpStatus::BadRequest, "Bad Request", "not a request this server can read\n", ""},
    StatusText{HttpStatus::NotFound, "Not Found", "the figures are at /metrics\n", ""},
    StatusText{HttpStatus::MethodNotAllowed, "Method Not Allowed", "only GET and HEAD\n",
               "Allow: GET, HEAD\r\n"},
    StatusText{HttpStatus::HeadTooLarge, "Request Header Fields Too Large",
               "the request head is too large\n", ""},
    StatusText{HttpStatus::VersionNotSupported, "HTTP Version Not Supported", "only HTTP/1.x\n",
               ""},
};

constexpr std::string_view kContentType = "text/plain; version=0.0.4; charset=utf-8";

// A new status needs a row in the table before it is passed here, as the search counts on finding
// one.
const StatusText& TextOf(HttpStatus status) {
    return *std::find_if(kStatusTexts.begin(), kStatusTexts.end(),
                         [status](const StatusText& text) { return text.status == status; });
}

}  // namespace

std::string ScrapeAnswerHead(HttpStatus status, std::size_t bodySize) {
    const StatusText& text = TextOf(status);
    std::string head = "HTTP/1.1 " + std::to_string(static_cast<int>(status)) + " ";
    head.append(text.reason).append("\r\nContent-Type: ").append(kContentType);
    head.append("\r\nContent-Length: ").append(std::to_string(bodySize));
    // The extra headers bring their own line ends, so the last CR LF is the blank line that closes
    // the head, with or without them.
    head.append("\r\nConnection: close\r\n").append(text.extraHeaders).append("\r\n");
    return head;
}

std::string_view ScrapeAnswerBody(HttpStatus status) {
    return TextOf(status).body;
}

}  // namespace zr715bridge
