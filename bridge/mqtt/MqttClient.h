// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bridge/config/BridgeConfig.h"
#include "bridge/mqtt/OutboundQueue.h"
#include "cli/RetrySchedule.h"
#include "link/Poller.h"

struct mosquitto;
struct mosquitto_message;

namespace zr715bridge {

// A message from the broker, as far as it is kept: no topic of ours is longer than
// kLongestTopicKept (longer ones are not passed on), and only the first kLongestPayloadKept bytes
// of a payload are, so that a flood of large messages costs little.
struct ArrivedMessage {
    static constexpr std::size_t kLongestTopicKept = 1024;
    static constexpr std::size_t kLongestPayloadKept = 4096;

    std::string topic;
    std::string payload;  // the first bytes of the payload
    std::size_t size;     // of the whole payload
    bool retained;        // replayed from before the subscription
};

class MqttListener {
  public:
    // The broker accepted the connection: a fresh session, nothing subscribed.
    virtual void BrokerConnected() = 0;
    // A message on a subscribed topic.
    virtual void MessageArrived(const ArrivedMessage& message) = 0;
    // The broker acknowledged the unsubscription MqttClient::Glance returned `id` for.
    virtual void UnsubscribeAcknowledged(int id) = 0;

  protected:
    ~MqttListener() = default;
};

// The bridge's MQTT connection through libmosquitto, driven from the shared loop with the
// library's external-loop calls. Reconnects on its own with backoff; a last will publishes
// "offline" on `willTopic` when the connection dies without a goodbye.
// What is published waits in an OutboundQueue and goes to the library only while the socket
// takes it at once, and command results only while fewer than kInFlightWindow await the broker's
// acknowledgement: a broker that stalls holds up nothing but its own messages, and they cannot
// grow beyond one per topic.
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

    // Command results awaiting the broker's acknowledgement at most.
    static constexpr std::size_t kInFlightWindow = 100;
    // Command results waiting beyond this many: the oldest is dropped. Far more than a burst of
    // commands brings while the broker takes what is sent (each command is answered once, and
    // a module queues few); only a broker that stops taking messages lets them pile up so far.
    static constexpr std::size_t kWaitingEventLimit = 50000;

    bool Connected() const { return m_connected; }
    // Messages handed to the library since the start.
    std::uint64_t Published() const { return m_published; }
    const OutboundQueue& Waiting() const { return m_outbound; }
    // Command results that never went to the broker: dropped while not connected, with a lost
    // connection, or beyond kWaitingEventLimit.
    std::uint64_t DroppedResults() const { return m_outbound.Dropped() + m_droppedAway; }
    // Through the queue, sent by the next Flush: retained at QoS 0, others at QoS 1. Dropped
    // while not connected: everything retained is published again on connect.
    void Publish(const std::string& topic, std::string_view payload, bool retain);
    // Sends what waits, as far as the socket and the window allow: once a pass of the loop, so
    // that what a pass publishes goes out together.
    void Flush();
    void Subscribe(const std::vector<std::string>& filters, int qos);
    // Subscribes and, in a packet of its own, unsubscribes again: the retained messages on
    // `filter` arrive in between, and the unsubscription's acknowledgement says that all of
    // them came. Returns the id MqttListener::UnsubscribeAcknowledged will get; 0 when not
    // connected.
    int Glance(const std::string& filter);
    // Says goodbye to the broker (no will) and waits at most `limit` for what is queued to go.
    void Disconnect(std::chrono::milliseconds limit);

  private:
    static void OnConnect(mosquitto* client, void* self, int code);
    static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);
    static void OnPublish(mosquitto* client, void* self, int id);
    static void OnUnsubscribe(mosquitto* client, void* self, int id);

    void Attempt(TimePoint now);
    void AfterCall(int code, TimePoint now);
    void Watch();
    void Dispatch();
    // Hands waiting messages to the library while the socket and the window have room, up to
    // a pass's share; or all of them.
    void Drain(bool all = false);
    void Cork(bool on);
    void Dropped(TimePoint now);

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
    // Set in the library's callbacks, acted on after it returns.
    bool m_connackArrived = false;
    std::vector<ArrivedMessage> m_arrived;
    std::vector<int> m_unsubscribed;
    OutboundQueue m_outbound{kWaitingEventLimit};
    std::unordered_set<int> m_inFlight;  // message ids the broker has yet to acknowledge
    std::optional<TimePoint> m_retryAt;
    TimePoint m_nextHousekeeping{};
    std::uint64_t m_published = 0;
    std::uint64_t m_droppedAway = 0;  // results published while not connected
};

}  // namespace zr715bridge
