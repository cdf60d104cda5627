// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/BridgeConfig.h"
#include "link/Poller.h"
#include "link/RetrySchedule.h"

struct mosquitto;
struct mosquitto_message;

namespace zr715bridge {

class MqttListener {
  public:
    // The broker accepted the connection: a fresh session, nothing subscribed.
    virtual void BrokerConnected() = 0;
    // A message on a subscribed topic; retained ones (replayed from before) are not passed on.
    virtual void MessageArrived(std::string_view topic, std::string_view payload) = 0;

  protected:
    ~MqttListener() = default;
};

// The bridge's MQTT connection through libmosquitto, driven from the shared loop with the
// library's external-loop calls. Reconnects on its own with backoff; a last will publishes
// "offline" on `willTopic` when the connection dies without a goodbye.
class MqttClient {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    MqttClient(const BrokerSettings& settings, std::string willTopic, zr715::Poller& poller,
               std::uint64_t token, MqttListener& listener, std::mt19937& random);
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Sets up credentials, TLS and the will, then makes the first attempt. False (with a
    // message) only when the settings themselves cannot work.
    bool Start(TimePoint now, std::string* error);
    void OnEvents(std::uint32_t events, TimePoint now);
    void OnTimer(TimePoint now);
    std::optional<TimePoint> NextWake() const;

    bool Connected() const { return m_connected; }
    // Messages handed to the library since the start.
    std::uint64_t Published() const { return m_published; }
    // QoS 1. Dropped while not connected: everything retained is published again on connect.
    void Publish(const std::string& topic, std::string_view payload, bool retain);
    void Subscribe(const std::vector<std::string>& filters);
    // Says goodbye to the broker (no will) and waits at most `limit` for what is queued to go.
    void Disconnect(std::chrono::milliseconds limit);

  private:
    static void OnConnect(mosquitto* client, void* self, int code);
    static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);

    void Attempt(TimePoint now);
    void AfterCall(int code, TimePoint now);
    void Watch();
    void Dispatch();

    const BrokerSettings& m_settings;
    const std::string m_willTopic;
    zr715::Poller& m_poller;
    const std::uint64_t m_token;
    MqttListener& m_listener;
    zr715::RetrySchedule m_backoff;
    mosquitto* m_client = nullptr;

    bool m_everAttempted = false;
    int m_socket = -1;
    bool m_watchingWrite = false;
    bool m_connected = false;
    bool m_connackArrived = false;  // set in the library's callback, acted on after it returns
    std::vector<std::pair<std::string, std::string>> m_arrived;
    std::optional<TimePoint> m_retryAt;
    TimePoint m_nextHousekeeping{};
    std::uint64_t m_published = 0;
};

}  // namespace zr715bridge
