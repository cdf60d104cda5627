// SPDX-License-Identifier: MIT
#pragma once

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr715bridge {

// A fault in the file: where it is, which key, what is wrong.
struct ConfigFault {
    std::uint32_t line;
    std::string key;
    std::string message;
};

// Reads the keys of one table of the configuration, throwing a ConfigFault that names the key
// and its line for the first value that does not fit; unknown keys are all noted instead, so that
// a typo shows beside whatever else is wrong.
class ConfigReader {
  public:
    // `section` is written before each key's name: "broker.", "module." ...; empty at the top.
    ConfigReader(const toml::table& table, std::string section)
        : m_table(table), m_section(std::move(section)) {}

    template <std::size_t N>
    void RefuseUnknownKeys(const std::array<std::string_view, N>& known,
                           std::vector<ConfigFault>& faults) const {
        for (const auto& [key, node] : m_table) {
            if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
                faults.push_back({key.source().begin.line, Name(key.str()), "unknown key"});
            }
        }
    }

    std::optional<std::string> Text(std::string_view key) const;
    std::string RequiredText(std::string_view key) const;
    // The text, or `fallback` when the key is not there; either must pass `rule`, which says
    // why a text cannot serve (nullopt when it can).
    template <typename Rule>
    std::string CheckedText(std::string_view key, std::string fallback, Rule rule) const {
        std::string text = Text(key).value_or(std::move(fallback));
        if (const std::optional<std::string> problem = rule(text)) {
            Fail(key, *problem);
        }
        return text;
    }
    std::optional<std::int64_t> Integer(std::string_view key, std::int64_t lowest,
                                        std::int64_t highest) const;
    std::optional<bool> Boolean(std::string_view key) const;
    // The key's value as a table; nullptr when the key is not there.
    const toml::table* Table(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view key, std::string message) const;

    std::uint32_t Line() const { return m_table.source().begin.line; }
    bool Has(std::string_view key) const { return m_table.contains(key); }
    std::string Name(std::string_view key) const { return m_section + std::string(key); }

  private:
    const toml::table& m_table;
    std::string m_section;
};

}  // namespace zr715bridge
