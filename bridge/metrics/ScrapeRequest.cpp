// SPDX-License-Identifier: MIT
#include "bridge/metrics/ScrapeRequest.h"

#include <algorithm>
#include <optional>

namespace zr715bridge {
namespace {

// Turns a complete request head into the status to answer with and whether to leave out the body.
// It works on views into the caller's text: the request line is split and checked first, then the
// version, then each header line for its form alone, and last the method and path. The first check
// that fails decides the status, so the order of the checks is part of the behaviour. Nothing is
// kept between calls.
constexpr std::string_view kMetricsPath = "/metrics";
constexpr std::string_view kAbsoluteScheme = "http://";

// A method or a header name: letters, digits and the few marks HTTP allows in a token.
bool IsToken(std::string_view text) {
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               kMarks.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// Bytes above ASCII fail too, as do spaces and control bytes, and so does an empty text.
bool IsVisible(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c > ' ' && c < 0x7f; });
}

// A header's value may hold tabs and bytes above ASCII, but no other control byte.
bool IsFieldValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return (c < ' ' && c != '\t') || c == 0x7f; });
}

// The name must touch its colon: "Host : x" fails because a space is no token character, and so
// does a folded line that begins with a space. An empty value passes.
bool IsHeaderLine(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && IsToken(line.substr(0, colon)) &&
           IsFieldValue(line.substr(colon + 1));
}

bool SameLetters(std::string_view a, std::string_view b) {
    // Setting bit 0x20 folds ASCII letters but also pairs some other bytes, such as 0x1A with ':'.
    // The target has passed IsVisible by then, so no control byte gets here.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// The path of an origin-form ("/metrics?x") or absolute-form target; nullopt for any other.
std::optional<std::string_view> TargetPath(std::string_view target) {
    if (target.size() > kAbsoluteScheme.size() &&
        SameLetters(target.substr(0, kAbsoluteScheme.size()), kAbsoluteScheme)) {
        const std::string_view rest = target.substr(kAbsoluteScheme.size());
        const std::size_t slash = rest.find_first_of("/?");
        target = slash == std::string_view::npos || rest[slash] == '?' ? std::string_view("/")
                                                                       : rest.substr(slash);
    }
    if (!target.starts_with('/')) {
        return std::nullopt;
    }
    // Without a '?' find gives npos, and substr then takes the whole target.
    return target.substr(0, target.find('?'));
}

}  // namespace

bool AsksHeadOnly(std::string_view request) {
    // The space keeps out longer methods that begin with the same letters; the case must match.
    return request.starts_with("HEAD ");
}

ScrapeRequest ReadScrapeRequest(std::string_view head) {
    // Read before any check, so that the early error returns carry it too.
    const bool headOnly = AsksHeadOnly(head);
    std::string_view lines = head;
    const auto nextLine = [&lines] {
        const std::size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        // A last line without an LF empties `lines`, which is what ends the header loop below.
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return line;
    };
    const std::string_view requestLine = nextLine();
    const std::size_t firstSpace = requestLine.find(' ');
    // When the first space is missing, npos + 1 wraps to 0 and this search is harmless; the check
    // below refuses the line.
    const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
        return {HttpStatus::BadRequest, headOnly};
    }
    const std::string_view method = requestLine.substr(0, firstSpace);
    const std::string_view target =
        requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(secondSpace + 1);
    // The version is all that follows the second space, so a further space makes it longer than 8
    // and the request is refused.
    const bool versionShaped = version.size() == 8 && version.starts_with("HTTP/") &&
                               version[5] >= '0' && version[5] <= '9' && version[6] == '.' &&
                               version[7] >= '0' && version[7] <= '9';
    if (!IsToken(method) || !IsVisible(target) || !versionShaped) {
        return {HttpStatus::BadRequest, headOnly};
    }
    // "HTTP/1.0" and "HTTP/1.1" go on; "HTTP/2.0" is well formed but gets VersionNotSupported
    // before its headers are looked at.
    if (version[5] != '1') {
        return {HttpStatus::VersionNotSupported, headOnly};
    }
    while (!lines.empty()) {
        if (!IsHeaderLine(nextLine())) {
            return {HttpStatus::BadRequest, headOnly};
        }
    }
    if (method != "GET" && method != "HEAD") {
        // The flag can stay false here, since a HEAD doesn't reach this line.
        return {HttpStatus::MethodNotAllowed};
    }
    const std::optional<std::string_view> path = TargetPath(target);
    if (!path) {
        return {HttpStatus::BadRequest, headOnly};
    }
    return {*path == kMetricsPath ? HttpStatus::Ok : HttpStatus::NotFound, headOnly};
}

}  // namespace zr715bridge
