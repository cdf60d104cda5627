// SPDX-License-Identifier: MIT
#include "bridge/metrics/ScrapeExchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/metrics/ScrapeAnswer.h"

namespace {

using namespace std::chrono_literals;
using zr715bridge::kScrapeAnswerTime;
using zr715bridge::kScrapeHeadLimit;
using zr715bridge::kScrapeRequestTime;
using zr715bridge::ScrapeExchange;
using Phase = ScrapeExchange::Phase;

// An arbitrary origin: the tests only add offsets to it and never read a real clock.
const ScrapeExchange::TimePoint kAccepted{};
const std::string kPage = "zr715_module_up{module=\"press-3\"} 1\n";

// Everything the exchange has to send now, taken as if the socket took it all.
std::string TakeOutgoing(ScrapeExchange& exchange) {
    // Chunks are taken until an empty one comes, since the answer need not be offered in one
    // piece. Each chunk is copied before Wrote reports it, as it is only a view.
    std::string sent;
    for (std::string_view chunk; !(chunk = exchange.Outgoing()).empty();) {
        sent += chunk;
        exchange.Wrote(chunk.size());
    }
    return sent;
}

// An exchange fed `segments` in turn, each no larger than its room, and given the page if it
// wants it.
ScrapeExchange Exchange(const std::vector<std::string>& segments) {
    ScrapeExchange exchange(kAccepted);
    for (const std::string& segment : segments) {
        // Room is the most that Received may be handed at once. It falls to 0 when the head is
        // complete, so a further segment would fail here.
        EXPECT_LE(segment.size(), exchange.Room());
        exchange.Received(segment, kAccepted + 1s);
    }
    // Only a request that earned the page stops to wait for one. A refused request is already in
    // Sending with its own text, and a cut-off one is still in Reading.
    if (exchange.State() == Phase::WantsPage) {
        exchange.Answer(std::make_shared<const std::string>(kPage), kAccepted + 1s);
    }
    return exchange;
}

// The same request, however the network cut it, gets the page once its empty line is in.
TEST(ScrapeExchangeTest, AnswersOnceTheHeadIsInHoweverItIsCut) {
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n";
    // Three ways to cut the same 34 bytes: whole, byte by byte, and in two at each inner position.
    // The last includes cuts between a CR and its LF and inside the empty line.
    std::vector<std::vector<std::string>> cuts{{request}};
    std::vector<std::string> bytes;
    for (const char c : request) {
        bytes.emplace_back(1, c);
    }
    cuts.push_back(bytes);
    // Starting at 1 and stopping short of the size keeps both halves non-empty, which gives 33
    // pairs.
    for (std::size_t at = 1; at < request.size(); ++at) {
        cuts.push_back({request.substr(0, at), request.substr(at)});
    }
    for (const std::vector<std::string>& cut : cuts) {
        SCOPED_TRACE("first segment " + std::to_string(cut.front().size()) + " bytes");
        ScrapeExchange exchange = Exchange(cut);
        ASSERT_EQ(exchange.State(), Phase::Sending);
        EXPECT_EQ(TakeOutgoing(exchange),
                  "HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4; charset=utf-8\r\n"
                  "Content-Length: " +
                      std::to_string(kPage.size()) + "\r\nConnection: close\r\n\r\n" + kPage);
        EXPECT_EQ(exchange.State(), Phase::Sent);
    }
    // Up to the last byte of its empty line it waits for more.
    EXPECT_EQ(Exchange({request.substr(0, request.size() - 1)}).State(), Phase::Reading);
}

TEST(ScrapeExchangeTest, EachAnswerSaysWhatWentWrongAndHowLongItIs) {
    struct Case {
        const char* name;
        std::string request;
        std::string statusLine;
        std::string extraHeader;  // empty: none
        // Whether body bytes are expected after the head. It is false for the HEAD requests,
        // refused ones included.
        bool body;
    };
    // With one more byte in its header line, the head's last byte is past the limit.
    const auto head = [](std::size_t size) {
        // The fixed parts take 30 bytes: 23 for the request line with its CRLF, 3 for "X: " and 4
        // for the final CRLF pair. The rest is filled with 'a', so size must be at least 30 or the
        // unsigned subtraction wraps.
        return "GET /metrics HTTP/1.1\r\nX: " + std::string(size - 30, 'a') + "\r\n\r\n";
    };
    const std::string fullHead = head(kScrapeHeadLimit);
    // Guards the arithmetic in the lambda: the cases at the limit prove nothing if the built head
    // is a byte off.
    ASSERT_EQ(fullHead.size(), kScrapeHeadLimit);
    // The requests over the limit are cut to exactly kScrapeHeadLimit bytes, since Exchange may
    // not send more than Room. They fill the room without completing the head, and that brings the
    // 431. The HEAD variant swaps the 3 bytes of "GET" for 4, so it takes limit - 4 bytes of the
    // rest to reach the same size.
    const Case cases[] = {
        {"page", "GET /metrics HTTP/1.1\n\n", "HTTP/1.1 200 OK", "", true},
        {"head of the page", "HEAD /metrics HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK", "", false},
        {"head exactly at the limit", fullHead, "HTTP/1.1 200 OK", "", true},
        {"not found", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", "", true},
        {"head not found", "HEAD / HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", "", false},
        {"wrong method", "DELETE /metrics HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed",
         "Allow: GET, HEAD\r\n", true},
        {"malformed", "GET\r\n\r\n", "HTTP/1.1 400 Bad Request", "", true},
        {"version", "GET /metrics HTTP/3.0\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported", "",
         true},
        {"head a byte over the limit", head(kScrapeHeadLimit + 1).substr(0, kScrapeHeadLimit),
         "HTTP/1.1 431 Request Header Fields Too Large", "", true},
        {"line over the limit", std::string(kScrapeHeadLimit, 'G'),
         "HTTP/1.1 431 Request Header Fields Too Large", "", true},
        {"head of a head over the limit",
         "HEAD" + head(kScrapeHeadLimit + 1).substr(3, kScrapeHeadLimit - 4),
         "HTTP/1.1 431 Request Header Fields Too Large", "", false},
        {"head of a malformed line", "HEAD /metrics\r\n\r\n", "HTTP/1.1 400 Bad Request", "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrapeExchange exchange = Exchange({c.request});
        // Refusals get here without a call to Answer; only the rows with status 200 went through
        // WantsPage.
        ASSERT_EQ(exchange.State(), Phase::Sending);
        // No more input is taken once the answer is settled, also when the head never ended.
        EXPECT_EQ(exchange.Room(), 0u);
        const std::string answer = TakeOutgoing(exchange);
        // The 4 bytes of the separator stay with the head, so that the last header line still ends
        // in CRLF for the searches below and the body starts right behind.
        const std::size_t headEnd = answer.find("\r\n\r\n") + 4;
        const std::string head = answer.substr(0, headEnd);
        const std::string body = answer.substr(headEnd);
        EXPECT_TRUE(head.starts_with(c.statusLine + "\r\n")) << head;
        // The leading CRLF ties the match to the start of a header line.
        EXPECT_NE(head.find("\r\nConnection: close\r\n"), std::string::npos) << head;
        EXPECT_NE(head.find("\r\nContent-Type: text/plain; version=0.0.4; charset=utf-8\r\n"),
                  std::string::npos)
            << head;
        if (!c.extraHeader.empty()) {
            EXPECT_NE(head.find("\r\n" + c.extraHeader), std::string::npos) << head;
        }
        const std::size_t length = head.find("\r\nContent-Length: ");
        ASSERT_NE(length, std::string::npos) << head;
        // 18 is the length of the searched text: 2 for the CRLF and 16 for the name, colon and
        // space. stoul stops at the CR after the digits.
        const std::size_t declared = std::stoul(head.substr(length + 18));
        // A HEAD answer gives the length of the body it leaves out.
        const auto status = static_cast<zr715bridge::HttpStatus>(std::stoi(answer.substr(9, 3)));
        EXPECT_EQ(declared, status == zr715bridge::HttpStatus::Ok
                                ? kPage.size()
                                : zr715bridge::ScrapeAnswerBody(status).size());
        // For HEAD nothing may follow the head, although the declared length is that of the full
        // body.
        EXPECT_EQ(body.size(), c.body ? declared : 0u);
        EXPECT_EQ(exchange.State(), Phase::Sent);
    }
}

// Bytes after the head (a body, a second request) are neither read nor answered.
TEST(ScrapeExchangeTest, OneRequestPerConnection) {
    // Both requests arrive in a single segment, so the exchange itself has to stop at the first
    // empty line.
    ScrapeExchange exchange = Exchange({"GET /metrics HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n"});
    EXPECT_EQ(exchange.Room(), 0u);
    const std::string answer = TakeOutgoing(exchange);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(answer.ends_with(kPage));
    // Searching from index 1 skips the answer's own status line; a second answer would bring
    // another one.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos);
    EXPECT_EQ(exchange.State(), Phase::Sent);
}

// The request's time counts from the accept, whatever trickles in; the answer's from when it
// was ready, however much of it the client takes.
TEST(ScrapeExchangeTest, SlowClientsAreLetGoAtTheirDeadlines) {
    ScrapeExchange trickling(kAccepted);
    trickling.Received("GET /metrics HTTP/1.1\r\n", kAccepted);
    // Every step delivers a whole new header line, so a deadline that moved with each arrival
    // would never pass.
    for (auto at = 1s; at < kScrapeRequestTime; at += 1s) {
        trickling.Received("X-Trickle: 1\r\n", kAccepted + at);
        trickling.Tick(kAccepted + at);
        ASSERT_EQ(trickling.State(), Phase::Reading);
    }
    EXPECT_EQ(trickling.Deadline(), kAccepted + kScrapeRequestTime);
    trickling.Tick(kAccepted + kScrapeRequestTime - 1ms);
    EXPECT_EQ(trickling.State(), Phase::Reading);
    // The deadline itself already counts as too late: 1 ms before it the exchange still reads.
    trickling.Tick(kAccepted + kScrapeRequestTime);
    EXPECT_EQ(trickling.State(), Phase::RequestExpired);

    // The answer is ready 3 s after the accept, so a deadline counted from the accept would differ
    // from the one expected.
    const auto asked = kAccepted + 3s;
    ScrapeExchange slowReader(kAccepted);
    slowReader.Received("GET /metrics HTTP/1.1\r\n\r\n", asked);
    slowReader.Answer(std::make_shared<const std::string>(kPage), asked);
    EXPECT_EQ(slowReader.Deadline(), asked + kScrapeAnswerTime);
    for (auto at = asked; at < asked + kScrapeAnswerTime; at += 1s) {
        // One byte per step is progress, yet it neither moves the deadline nor finishes the
        // answer, which is far longer than the number of steps.
        slowReader.Wrote(1);
        slowReader.Tick(at);
        ASSERT_EQ(slowReader.State(), Phase::Sending);
    }
    slowReader.Tick(asked + kScrapeAnswerTime);
    EXPECT_EQ(slowReader.State(), Phase::AnswerExpired);
    // What was left of the answer is withdrawn on expiry, so a caller that still asks has nothing
    // to send.
    EXPECT_TRUE(slowReader.Outgoing().empty());

    // Done in time: a deadline passing later changes nothing.
    ScrapeExchange prompt = Exchange({"GET /metrics HTTP/1.1\r\n\r\n"});
    TakeOutgoing(prompt);
    prompt.Tick(kAccepted + 1h);
    EXPECT_EQ(prompt.State(), Phase::Sent);
}

}  // namespace
