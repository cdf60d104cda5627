// SPDX-License-Identifier: MIT
#include "bridge/metrics/ScrapeExchange.h"

#include <algorithm>
#include <optional>

#include "bridge/metrics/ScrapeAnswer.h"

namespace zr715bridge {
namespace {

// The length of the head without the empty line (LF or CR LF) that ends it, once that line is
// in; looks for it from `from` on.
std::optional<std::size_t> HeadLength(std::string_view input, std::size_t from) {
    for (std::size_t at = input.find('\n', from); at != std::string_view::npos;
         at = input.find('\n', at + 1)) {
        // The LF at `at` ends a line; an LF or CR LF right after it is the empty line. If the
        // input stops after a lone CR, the head isn't over yet.
        const std::string_view after = input.substr(at + 1);
        if (after.starts_with('\n') || after.starts_with("\r\n")) {
            // The LF that ends the last line is kept: "GET / HTTP/1.1\r\n\r\n" has its first LF at
            // 15, so the length is 16.
            return at + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

void ScrapeExchange::Received(std::string_view bytes, TimePoint now) {
    if (m_phase != Phase::Reading) {
        return;
    }
    // The empty line may have begun in the bytes before these.
    const std::size_t from = m_input.size() < 2 ? 0 : m_input.size() - 2;
    // Cut to Room(), so m_input can't grow past kScrapeHeadLimit, and bytes beyond it are dropped.
    m_input.append(bytes.substr(0, Room()));
    if (const std::optional<std::size_t> length = HeadLength(m_input, from)) {
        // The result holds a status and a flag but no view into m_input, so StartAnswer can clear
        // the input.
        m_request = ReadScrapeRequest(std::string_view(m_input).substr(0, *length));
        if (m_request.status == HttpStatus::Ok) {
            m_phase = Phase::WantsPage;
        } else {
            StartAnswer(m_request.status, ScrapeAnswerBody(m_request.status), now);
        }
    } else if (m_input.size() == kScrapeHeadLimit) {
        // The buffer is full and no empty line is in it. AsksHeadOnly works on the unfinished
        // head, so a HEAD is still answered without a body.
        m_request = {HttpStatus::HeadTooLarge, AsksHeadOnly(m_input)};
        StartAnswer(HttpStatus::HeadTooLarge, ScrapeAnswerBody(HttpStatus::HeadTooLarge), now);
    }
}

void ScrapeExchange::Answer(Page page, TimePoint now) {
    if (m_phase != Phase::WantsPage) {
        return;
    }
    // Stored before StartAnswer because m_body will be a view into this string; the page must not
    // be null.
    m_page = std::move(page);
    StartAnswer(HttpStatus::Ok, *m_page, now);
}

void ScrapeExchange::StartAnswer(HttpStatus status, std::string_view body, TimePoint now) {
    // The head is given the full body size even for a HEAD, whose body is then left out.
    m_head = ScrapeAnswerHead(status, body.size());
    m_body = m_request.headOnly ? std::string_view() : body;
    m_answered = now;
    m_input.clear();
    m_input.shrink_to_fit();
    m_phase = Phase::Sending;
}

void ScrapeExchange::Tick(TimePoint now) {
    if (m_phase == Phase::Reading && now >= Deadline()) {
        m_phase = Phase::RequestExpired;
    } else if (m_phase == Phase::Sending && now >= Deadline()) {
        m_phase = Phase::AnswerExpired;
    }
}

std::string_view ScrapeExchange::Outgoing() const {
    if (m_phase != Phase::Sending) {
        return {};
    }
    if (m_headSent < m_head.size()) {
        return std::string_view(m_head).substr(m_headSent);
    }
    return m_body.substr(m_bodySent);
}

void ScrapeExchange::Wrote(std::size_t count) {
    // With 10 bytes of the head left, a count of 30 gives 10 to the head and 20 to the body. The
    // count must not exceed what is left, or the sizes below never match.
    const std::size_t fromHead = std::min(count, m_head.size() - m_headSent);
    m_headSent += fromHead;
    m_bodySent += count - fromHead;
    if (m_phase == Phase::Sending && m_headSent == m_head.size() && m_bodySent == m_body.size()) {
        m_phase = Phase::Sent;
    }
}

std::size_t ScrapeExchange::Room() const {
    return m_phase == Phase::Reading ? kScrapeHeadLimit - m_input.size() : 0;
}

ScrapeExchange::TimePoint ScrapeExchange::Deadline() const {
    // The request's time runs from the accept, not from the last byte, so a slow trickle of bytes
    // doesn't extend it.
    return m_phase == Phase::Reading || m_phase == Phase::WantsPage
               ? m_accepted + kScrapeRequestTime
               : m_answered + kScrapeAnswerTime;
}

}  // namespace zr715bridge
