// SPDX-License-Identifier: MIT
#include "history/SampleSeries.h"

#include <algorithm>

namespace history {

// Keeps readings in a ring of records that starts at m_head, with counter texts in a separate
// deque. Add settles the time, drops what is too old, files a text under a serial number and
// leaves the record to Append, which drops or grows to make room. For reading, FirstAtOrAfter
// turns a time into an index, and At or RecordsFrom turns an index into a sample or spans.
void SampleSeries::Add(const Sample& sample) {
    std::int64_t ms = ToMs(sample.time);
    if (m_count > 0) {
        ms = std::max(ms, RecordAt(m_count - 1).ms);
    }
    // A record exactly keepFor old stays: with keepFor 1000 and ms 5000, one at 4000 is kept and
    // one at 3999 goes.
    while (m_count > 0 && RecordAt(0).ms < ms - m_limits.keepFor.count()) {
        DropOldest();
    }
    std::int64_t value = sample.number;
    if (sample.counter == CounterState::Text) {
        // Serials keep counting when old texts leave: with m_firstText 10 and 3 texts held, the
        // new one gets 13, and At finds it by subtracting m_firstText.
        value = m_firstText + static_cast<std::int64_t>(m_texts.size());
        m_texts.push_back(sample.text);
        if (m_texts.size() > m_limits.textsPerChannel) {
            m_texts.pop_front();
            ++m_firstText;
        }
    }
    Append({ms, value, sample.input, sample.counter});
}

Sample SampleSeries::At(std::size_t index) const {
    const Record& record = RecordAt(index);
    Sample sample{FromMs(record.ms), record.input, record.counter, 0, {}};
    if (record.counter == CounterState::Number) {
        sample.number = record.value;
    } else if (record.counter == CounterState::Text && record.value >= m_firstText) {
        sample.text = m_texts[static_cast<std::size_t>(record.value - m_firstText)];
    }
    return sample;
}

std::array<std::span<const SampleSeries::Record>, 2> SampleSeries::RecordsFrom(
    std::size_t first) const {
    // This also keeps a ring without slots away from the modulo below.
    if (first >= m_count) {
        return {};
    }
    const std::size_t start = (m_head + first) % m_records.size();
    const std::size_t count = m_count - first;
    // With 8 slots, m_head 6, 5 records and first 1, start is 7 and count 4: one record lies at
    // the end, three at the front.
    const std::size_t before = std::min(count, m_records.size() - start);
    return {std::span<const Record>(m_records.data() + start, before),
            std::span<const Record>(m_records.data(), count - before)};
}

std::size_t SampleSeries::FirstAtOrAfter(std::int64_t ms) const {
    std::size_t low = 0;
    std::size_t high = m_count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (RecordAt(middle).ms < ms) {
            low = middle + 1;
        } else {
            // Records at equal times are narrowed down to the first of them.
            high = middle;
        }
    }
    return low;
}

std::size_t SampleSeries::MemoryBytes() const {
    std::size_t bytes = m_records.capacity() * sizeof(Record);
    for (const std::string& text : m_texts) {
        bytes += sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0);
    }
    return bytes;
}

std::int64_t SampleSeries::ToMs(Time time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

Time SampleSeries::FromMs(std::int64_t ms) {
    return Time(std::chrono::duration_cast<Time::duration>(std::chrono::milliseconds(ms)));
}

void SampleSeries::Append(const Record& record) {
    const std::size_t limit = std::max<std::size_t>(m_limits.samplesPerChannel, 1);
    // Dropping first frees a slot, so a ring at its limit is reused, not grown.
    if (m_count == limit) {
        DropOldest();
    }
    if (m_count == m_records.size()) {
        // Sizes run 64, 128, 256 and so on, cut to the limit.
        Grow(std::min(limit, std::max<std::size_t>(2 * m_records.size(), 64)));
    }
    m_records[(m_head + m_count) % m_records.size()] = record;
    ++m_count;
}

// The ring grows by doubling up to its limit, so a short session holds little.
void SampleSeries::Grow(std::size_t size) {
    std::vector<Record> grown;
    grown.reserve(size);
    for (std::size_t i = 0; i < m_count; ++i) {
        grown.push_back(RecordAt(i));
    }
    grown.resize(size);
    m_records = std::move(grown);
    // Reset only after the copy, since RecordAt needs the old head to read oldest first.
    m_head = 0;
}

void SampleSeries::DropOldest() {
    m_head = (m_head + 1) % m_records.size();
    --m_count;
}

}  // namespace history
