// SPDX-License-Identifier: MIT
#include "bridge/metrics/ScrapeRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zr715bridge::HttpStatus;

// One request head with the verdict expected for it. The reader works on text alone, so no socket
// or clock is involved.
struct RequestCase {
    const char* name;
    std::string head;  // without the empty line that ends it
    HttpStatus status;
    // Rows leave this out unless the method is HEAD.
    bool headOnly = false;
};

const RequestCase kRequestCases[] = {
    {"scrape", "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1:9715\r\nAccept: */*\r\n", HttpStatus::Ok},
    {"bare line ends", "GET /metrics HTTP/1.1\nHost: x\n", HttpStatus::Ok},
    {"no headers, 1.0", "GET /metrics HTTP/1.0\r\n", HttpStatus::Ok},
    {"head", "HEAD /metrics HTTP/1.1\r\n", HttpStatus::Ok, true},
    {"query ignored", "GET /metrics?name[]=up HTTP/1.1\r\n", HttpStatus::Ok},
    {"absolute form", "GET http://127.0.0.1:9715/metrics HTTP/1.1\r\n", HttpStatus::Ok},
    {"absolute form, scheme in capitals", "GET HTTP://host/metrics?a HTTP/1.1\r\n", HttpStatus::Ok},
    {"absolute form without a path", "GET http://host HTTP/1.1\r\n", HttpStatus::NotFound},
    {"absolute form, query only", "GET http://host?/metrics HTTP/1.1\r\n", HttpStatus::NotFound},
    {"header value with tab and high bytes", "GET /metrics HTTP/1.1\r\nX-A: \t\xc3\xa9\r\n",
     HttpStatus::Ok},
    {"root", "GET / HTTP/1.1\r\n", HttpStatus::NotFound},
    {"trailing slash", "GET /metrics/ HTTP/1.1\r\n", HttpStatus::NotFound},
    {"double slash", "GET //metrics HTTP/1.1\r\n", HttpStatus::NotFound},
    {"dot segments", "GET /metrics/../x HTTP/1.1\r\n", HttpStatus::NotFound},
    {"dot segments back", "GET /x/../metrics HTTP/1.1\r\n", HttpStatus::NotFound},
    {"percent encoded", "GET /%6detrics HTTP/1.1\r\n", HttpStatus::NotFound},
    {"encoded dots", "GET /%2e%2e/metrics HTTP/1.1\r\n", HttpStatus::NotFound},
    {"other case", "GET /Metrics HTTP/1.1\r\n", HttpStatus::NotFound},
    {"not found for head too", "HEAD /x HTTP/1.1\r\n", HttpStatus::NotFound, true},
    {"post", "POST /metrics HTTP/1.1\r\nContent-Length: 5\r\n", HttpStatus::MethodNotAllowed},
    {"options asterisk", "OPTIONS * HTTP/1.1\r\n", HttpStatus::MethodNotAllowed},
    {"method in small letters", "get /metrics HTTP/1.1\r\n", HttpStatus::MethodNotAllowed},
    {"http 2", "GET /metrics HTTP/2.0\r\n", HttpStatus::VersionNotSupported},
    {"http 0.9", "GET /metrics\r\n", HttpStatus::BadRequest},
    {"empty request line", "\r\n", HttpStatus::BadRequest},
    {"version lower case", "GET /metrics http/1.1\r\n", HttpStatus::BadRequest},
    {"version with two digits", "GET /metrics HTTP/1.10\r\n", HttpStatus::BadRequest},
    {"two spaces", "GET  /metrics HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"space in the target", "GET /met rics HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"tab for space", "GET\t/metrics HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"byte above ascii in the target", "GET /m\xe9trics HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"bare CR in the line", "GET /metrics\rX HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"binary garbage", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\n", 12),
     HttpStatus::BadRequest},
    {"nul in the method", std::string("G\0T /metrics HTTP/1.1\r\n", 23), HttpStatus::BadRequest},
    {"target neither origin nor absolute", "GET metrics HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"other scheme", "GET ftp://host/metrics HTTP/1.1\r\n", HttpStatus::BadRequest},
    {"bad target of a head", "HEAD metrics HTTP/1.1\r\n", HttpStatus::BadRequest, true},
    {"head without a version", "HEAD /metrics\r\n", HttpStatus::BadRequest, true},
    {"head of http 2", "HEAD /metrics HTTP/2.0\r\n", HttpStatus::VersionNotSupported, true},
    {"header without colon", "GET /metrics HTTP/1.1\r\nHost x\r\n", HttpStatus::BadRequest},
    {"space before the colon", "GET /metrics HTTP/1.1\r\nHost : x\r\n", HttpStatus::BadRequest},
    {"folded header", "GET /metrics HTTP/1.1\r\nX-A: b\r\n c\r\n", HttpStatus::BadRequest},
    {"control byte in a value", "GET /metrics HTTP/1.1\r\nX-A: b\x01\r\n", HttpStatus::BadRequest},
    {"bare CR in a value", "GET /metrics HTTP/1.1\r\nX-A: b\rc\r\n", HttpStatus::BadRequest},
};

// Each row is read on its own and nothing carries over, so rows can be added or moved freely.
TEST(ScrapeRequestTest, OnlyGetAndHeadOfTheMetricsPathGetThePage) {
    for (const RequestCase& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        const zr715bridge::ScrapeRequest request = zr715bridge::ReadScrapeRequest(c.head);
        // Compared as integers so that a failure prints the status codes as plain numbers.
        EXPECT_EQ(static_cast<int>(request.status), static_cast<int>(c.status));
        // Checked for refused requests too: "HEAD metrics" is a 400 that still has to be marked,
        // or the answer to it would carry a body.
        EXPECT_EQ(request.headOnly, c.headOnly);
    }
}

}  // namespace
