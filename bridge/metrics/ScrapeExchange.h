// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/metrics/ScrapeRequest.h"

namespace zr715bridge {

// The longest request head read, the empty line that ends it included; a scraper's is a few
// hundred bytes.
inline constexpr std::size_t kScrapeHeadLimit = 8192;
// A scraper sends its request at once and reads the answer as it comes; a client slower than
// this at either is let go, so no client holds a connection slot for longer.
inline constexpr std::chrono::seconds kScrapeRequestTime{5};
inline constexpr std::chrono::seconds kScrapeAnswerTime{5};

// One connection to the metrics endpoint, without any I/O: the request head comes in, one
// answer goes out, then the connection is done. Bytes and time in; bytes out, what it waits for,
// and its deadline.
class ScrapeExchange {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Page = std::shared_ptr<const std::string>;

    enum class Phase {
        Reading,         // the request head is still coming
        WantsPage,       // the page was asked for: Answer() with it
        Sending,         // the answer is going out
        Sent,            // all of it is out: the connection can close
        RequestExpired,  // the head did not come in time
        AnswerExpired,   // the answer was not taken in time
    };

    explicit ScrapeExchange(TimePoint accepted) : m_accepted(accepted) {}

    // At most Room() bytes, while Reading; bytes after the head are never looked at.
    void Received(std::string_view bytes, TimePoint now);
    // While WantsPage.
    void Answer(Page page, TimePoint now);
    // Ends the phase whose deadline has come.
    void Tick(TimePoint now);

    std::string_view Outgoing() const;
    void Wrote(std::size_t count);

    Phase State() const { return m_phase; }
    // How many bytes may be received now; 0 once the head is in.
    std::size_t Room() const;
    TimePoint Accepted() const { return m_accepted; }
    TimePoint Deadline() const;

  private:
    void StartAnswer(HttpStatus status, std::string_view body, TimePoint now);

    const TimePoint m_accepted;
    Phase m_phase = Phase::Reading;
    std::string m_input;
    ScrapeRequest m_request{HttpStatus::Ok};
    TimePoint m_answered{};
    std::string m_head;
    std::size_t m_headSent = 0;
    std::string_view m_body;
    std::size_t m_bodySent = 0;
    Page m_page;  // holds the page m_body points into
};

}  // namespace zr715bridge
