// SPDX-License-Identifier: MIT
// Feeds the metrics endpoint's exchange arbitrary bytes, cut into arbitrary pieces, and checks
// that the cut never matters and that whatever it answers is a whole answer: a status line, a
// Content-Length that its body (or, for HEAD, the body its GET gets) has, and the connection
// closing after it. It reads no more than its head limit.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/metrics/ScrapeAnswer.h"
#include "bridge/metrics/ScrapeExchange.h"

namespace {

using zr715bridge::ScrapeExchange;
using Phase = ScrapeExchange::Phase;

const ScrapeExchange::TimePoint kAccepted{};
const auto kPage = std::make_shared<const std::string>("zr715_bridge_broker_connected 1\n");

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

struct Outcome {
    Phase phase;
    std::string answer;

    bool operator==(const Outcome&) const = default;
};

// Feeds `bytes` in pieces of the given sizes (the rest at once) as far as the exchange takes
// them, answers with the page when it wants it, and takes everything it has to send.
Outcome Run(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    ScrapeExchange exchange(kAccepted);
    std::size_t at = 0;
    std::size_t cut = 0;
    while (at < bytes.size() && exchange.Room() > 0) {
        const std::size_t piece = cut < cuts.size() ? cuts[cut++] : bytes.size() - at;
        const std::size_t count = std::min({piece, bytes.size() - at, exchange.Room()});
        exchange.Received(std::string_view(bytes).substr(at, count), kAccepted);
        at += count;
    }
    Check(at <= zr715bridge::kScrapeHeadLimit);
    Check(exchange.State() != Phase::Reading || at == bytes.size());
    if (exchange.State() == Phase::WantsPage) {
        exchange.Answer(kPage, kAccepted);
    }
    std::string answer;
    for (std::string_view chunk; !(chunk = exchange.Outgoing()).empty();) {
        answer += chunk;
        exchange.Wrote(chunk.size());
    }
    return {exchange.State(), answer};
}

void CheckAnswer(const std::string& request, const std::string& answer) {
    const std::size_t headEnd = answer.find("\r\n\r\n");
    Check(answer.starts_with("HTTP/1.1 ") && headEnd != std::string::npos);
    const std::string head = answer.substr(0, headEnd + 2);
    Check(head.find("\r\nConnection: close\r\n") != std::string::npos);
    const std::size_t length = head.find("\r\nContent-Length: ");
    Check(length != std::string::npos);
    const std::size_t declared = std::stoul(head.substr(length + 18));
    const std::string body = answer.substr(headEnd + 4);
    const auto status = static_cast<zr715bridge::HttpStatus>(std::stoi(answer.substr(9, 3)));
    const std::size_t full = status == zr715bridge::HttpStatus::Ok
                                 ? kPage->size()
                                 : zr715bridge::ScrapeAnswerBody(status).size();
    Check(declared == full);
    Check(body.size() == (request.starts_with("HEAD ") ? 0 : full));
    if (status == zr715bridge::HttpStatus::Ok) {
        const std::string line = request.substr(0, request.find('\n'));
        Check(line.find("/metrics ") != std::string::npos ||
              line.find("/metrics?") != std::string::npos);
        Check(body.empty() || body == *kPage);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (std::size_t& cut : cuts) {
        cut = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    }
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const Outcome whole = Run(bytes, {});
    Check(Run(bytes, cuts) == whole);
    Check(whole.phase == Phase::Reading || whole.phase == Phase::Sent);
    if (whole.phase == Phase::Sent) {
        CheckAnswer(bytes, whole.answer);
    } else {
        Check(whole.answer.empty() && bytes.size() < zr715bridge::kScrapeHeadLimit);
    }
    return 0;
}
