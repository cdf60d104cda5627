// SPDX-License-Identifier: MIT
#include "bridge/config/ConfigReader.h"

namespace zr715bridge {

// Looks up one key at a time in a parsed TOML table and returns its value as a C++ type. An absent
// key gives nullopt or nullptr, while a value of the wrong kind goes to Fail, which throws; that
// is why the as_...() results after those checks are used without a null test.
std::optional<std::string> ConfigReader::Text(std::string_view key) const {
    const toml::node* node = m_table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    if (!node->is_string()) {
        Fail(key, "must be a text in quotes");
    }
    return node->as_string()->get();
}

std::string ConfigReader::RequiredText(std::string_view key) const {
    std::optional<std::string> text = Text(key);
    if (!text) {
        throw ConfigFault{Line(), Name(key), "missing"};
    }
    return *text;
}

std::optional<std::int64_t> ConfigReader::Integer(std::string_view key, std::int64_t lowest,
                                                  std::int64_t highest) const {
    const toml::node* node = m_table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    // The type test must come first, since as_integer() is null for any other kind. Both bounds
    // are themselves allowed.
    if (!node->is_integer() || node->as_integer()->get() < lowest ||
        node->as_integer()->get() > highest) {
        Fail(key, "must be a whole number from " + std::to_string(lowest) + " to " +
                      std::to_string(highest));
    }
    return node->as_integer()->get();
}

std::optional<bool> ConfigReader::Boolean(std::string_view key) const {
    const toml::node* node = m_table.get(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    if (!node->is_boolean()) {
        Fail(key, "must be true or false");
    }
    return node->as_boolean()->get();
}

// The pointer leads into the parsed document and lasts only as long as that does.
const toml::table* ConfigReader::Table(std::string_view key) const {
    const toml::node* node = m_table.get(key);
    if (node == nullptr) {
        return nullptr;
    }
    if (!node->is_table()) {
        Fail(key, "must be a table: [" + Name(key) + "]");
    }
    return node->as_table();
}

void ConfigReader::Fail(std::string_view key, std::string message) const {
    // The node can be absent: CheckedText also fails a fallback that breaks its rule, and then the
    // table's line is reported.
    const toml::node* node = m_table.get(key);
    throw ConfigFault{node != nullptr ? node->source().begin.line : Line(), Name(key),
                      std::move(message)};
}

}  // namespace zr715bridge
