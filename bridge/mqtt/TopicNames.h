// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr715bridge {

inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";
// On a ServedModuleTopic.
inline constexpr std::string_view kServed = "served";

// Every topic of one module, under <prefix>/<module>/.
class ModuleTopics {
  public:
    ModuleTopics(std::string_view prefix, std::string_view module);

    std::string Status() const { return m_base + "status"; }
    std::string State() const { return m_base + "state"; }
    std::string Result() const { return m_base + "result"; }
    std::string Input(int channel) const;
    std::string Counter(int channel) const;
    std::string Total(int channel) const;
    std::string OutputSet(int channel) const;
    std::string CounterReset(int channel) const;
    // The subscriptions that bring this module's commands.
    std::string OutputSetFilter() const { return m_base + "output/+/set"; }
    std::string CounterResetFilter() const { return m_base + "counter/+/reset"; }

  private:
    std::string m_base;  // "<prefix>/<module>/"
};

// <prefix>/bridge/<client id>/status
std::string BridgeStatusTopic(std::string_view prefix, std::string_view clientId);
// <prefix>/bridge/<client id>/module/<module>: retained while that bridge serves the module, so
// that the bridge finds at its start which modules it served before.
std::string ServedModuleTopic(std::string_view prefix, std::string_view clientId,
                              std::string_view module);
// Every bridge's ServedModuleTopic under the prefix.
std::string ServedModulesFilter(std::string_view prefix);

struct ServedModule {
    std::string clientId;
    std::string module;
};

// The bridge and module a ServedModuleTopic names; nullopt for any other topic.
std::optional<ServedModule> ParseServedModuleTopic(std::string_view prefix, std::string_view topic);

// <discovery prefix>/status, where Home Assistant says "online" when it (re)starts.
std::string HomeAssistantStatusTopic(std::string_view discoveryPrefix);

enum class CommandKind { SetOutput, ResetCounter };

struct CommandTopic {
    std::string module;
    CommandKind kind;
    std::string channelText;  // the level as it came; the module decides whether it names one
};

// <prefix>/<module>/output/<n>/set or <prefix>/<module>/counter/<n>/reset; nullopt for any
// other topic.
std::optional<CommandTopic> ParseCommandTopic(std::string_view prefix, std::string_view topic);

}  // namespace zr715bridge
