// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "history/HistoryLimits.h"
#include "history/Sample.h"

namespace history {

// One channel's readings in time order, in one ring of fixed-size records that grows up to its
// limit and then drops the oldest; a reading older than the age limit (counted from the newest)
// goes too. Counter texts that are not numbers live beside the ring, the last few only.
class SampleSeries {
  public:
    // The stored form: time in milliseconds since 1970, and the number or the text's serial.
    struct Record {
        std::int64_t ms;
        std::int64_t value;
        InputState input;
        CounterState counter;
    };
    static_assert(sizeof(Record) == HistoryLimits::kSampleBytes);

    explicit SampleSeries(const HistoryLimits& limits) : m_limits(limits) {}

    // A reading earlier than the last one (the wall clock stepped back) is kept at the last one's
    // time, so the series stays in order.
    void Add(const Sample& sample);

    std::size_t Size() const { return m_count; }
    // 0 is the oldest.
    const Record& RecordAt(std::size_t index) const {
        return m_records[(m_head + index) % m_records.size()];
    }
    Sample At(std::size_t index) const;
    // The records from `first` to the end, as they lie in the ring: at most two runs.
    std::array<std::span<const Record>, 2> RecordsFrom(std::size_t first) const;
    // The index of the first record at or after `ms` (Size() when none).
    std::size_t FirstAtOrAfter(std::int64_t ms) const;
    // Bytes the series holds allocated.
    std::size_t MemoryBytes() const;

    static std::int64_t ToMs(Time time);
    static Time FromMs(std::int64_t ms);

  private:
    void Append(const Record& record);
    void Grow(std::size_t size);
    void DropOldest();

    HistoryLimits m_limits;
    std::vector<Record> m_records;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
    std::deque<std::string> m_texts;  // the texts with serials m_firstText on
    std::int64_t m_firstText = 0;
};

}  // namespace history
