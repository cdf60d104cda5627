// SPDX-License-Identifier: MIT
#include "bridge/mqtt/TopicNames.h"

#include "bridge/config/NameRules.h"

namespace zr715bridge {
namespace {

// ModuleTopics spells the output, counter, set and reset levels out in its own strings, so a
// change here must be made there too, or ParseCommandTopic no longer recognizes the topics those
// methods build.
constexpr std::string_view kOutputLevel = "output";
constexpr std::string_view kCounterLevel = "counter";
constexpr std::string_view kSetLevel = "set";
constexpr std::string_view kResetLevel = "reset";
constexpr std::string_view kServedLevel = "module";

// Splits off the text before the next '/'; nullopt when there is no '/'.
std::optional<std::string_view> TakeLevel(std::string_view& rest) {
    // From "a/b/c" this returns "a" and leaves "b/c". Without a '/' the rest stays untouched, so
    // the last level is never taken and callers check it themselves. A leading '/' gives an empty
    // level, not nullopt.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view level = rest.substr(0, slash);
    rest.remove_prefix(slash + 1);
    return level;
}

}  // namespace

ModuleTopics::ModuleTopics(std::string_view prefix, std::string_view module)
    : m_base(std::string(prefix) + '/' + std::string(module) + '/') {}

std::string ModuleTopics::Input(int channel) const {
    return m_base + "input/" + std::to_string(channel);
}

std::string ModuleTopics::Counter(int channel) const {
    return m_base + "counter/" + std::to_string(channel);
}

std::string ModuleTopics::Total(int channel) const {
    return m_base + "total/" + std::to_string(channel);
}

std::string ModuleTopics::OutputSet(int channel) const {
    return m_base + "output/" + std::to_string(channel) + "/set";
}

std::string ModuleTopics::CounterReset(int channel) const {
    return m_base + "counter/" + std::to_string(channel) + "/reset";
}

std::string BridgeStatusTopic(std::string_view prefix, std::string_view clientId) {
    return std::string(prefix) + '/' + std::string(kBridgeLevel) + '/' + std::string(clientId) +
           "/status";
}

std::string ServedModuleTopic(std::string_view prefix, std::string_view clientId,
                              std::string_view module) {
    return std::string(prefix) + '/' + std::string(kBridgeLevel) + '/' + std::string(clientId) +
           '/' + std::string(kServedLevel) + '/' + std::string(module);
}

std::string ServedModulesFilter(std::string_view prefix) {
    // The MQTT wildcard "+" matches exactly one level, here any client id and any module.
    return ServedModuleTopic(prefix, "+", "+");
}

std::optional<ServedModule> ParseServedModuleTopic(std::string_view prefix,
                                                   std::string_view topic) {
    // The '/' must follow at once, or prefix "plant" would also accept "plant2/...". For a topic
    // equal to the prefix, substr gives an empty view, which is refused as well.
    if (!topic.starts_with(prefix) || topic.substr(prefix.size(), 1) != "/") {
        return std::nullopt;
    }
    std::string_view rest = topic.substr(prefix.size() + 1);
    // The order of these calls matters, as each one shortens the rest for the next.
    const std::optional<std::string_view> bridge = TakeLevel(rest);
    const std::optional<std::string_view> clientId = TakeLevel(rest);
    const std::optional<std::string_view> served = TakeLevel(rest);
    // A missing level is nullopt, which compares unequal to any word, so topics that are too short
    // fail here. What remains must be one non-empty level, the module.
    if (bridge != kBridgeLevel || !clientId || clientId->empty() || served != kServedLevel ||
        rest.empty() || rest.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    // Copied into strings, because the views point into the caller's topic.
    return ServedModule{std::string(*clientId), std::string(rest)};
}

std::string HomeAssistantStatusTopic(std::string_view discoveryPrefix) {
    return std::string(discoveryPrefix) + "/status";
}

std::optional<CommandTopic> ParseCommandTopic(std::string_view prefix, std::string_view topic) {
    if (!topic.starts_with(prefix) || topic.substr(prefix.size(), 1) != "/") {
        return std::nullopt;
    }
    std::string_view rest = topic.substr(prefix.size() + 1);
    const std::optional<std::string_view> module = TakeLevel(rest);
    const std::optional<std::string_view> group = TakeLevel(rest);
    const std::optional<std::string_view> channel = TakeLevel(rest);
    // Only missing levels are refused; the module and channel texts go to the caller unchecked,
    // even when empty.
    if (!module || !group || !channel) {
        return std::nullopt;
    }
    // Comparing the whole rest also refuses deeper topics: after the prefix, "m1/output/3/set"
    // leaves "set" and matches, while "m1/output/3/set/x" leaves "set/x" and doesn't.
    if (*group == kOutputLevel && rest == kSetLevel) {
        return CommandTopic{std::string(*module), CommandKind::SetOutput, std::string(*channel)};
    }
    if (*group == kCounterLevel && rest == kResetLevel) {
        return CommandTopic{std::string(*module), CommandKind::ResetCounter, std::string(*channel)};
    }
    return std::nullopt;
}

}  // namespace zr715bridge
