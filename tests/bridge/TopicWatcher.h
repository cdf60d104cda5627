// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct mosquitto;

struct ReceivedMessage {
    std::string topic;
    std::string payload;
    bool retained;
};

// A libmosquitto client on the test's broker that records every message on `filter`, in the
// order they came, and publishes commands. Runs the library's own thread.
class TopicWatcher {
  public:
    // With `user`: logs in with that name and password.
    TopicWatcher(std::uint16_t port, std::string filter,
                 std::optional<std::pair<std::string, std::string>> user = std::nullopt);
    ~TopicWatcher();
    TopicWatcher(const TopicWatcher&) = delete;
    TopicWatcher& operator=(const TopicWatcher&) = delete;

    // Connected and subscribed within the time.
    bool WaitReady(std::chrono::milliseconds timeout);
    // The position of the first message at or after `from` on `topic` (with `payload`, when
    // given) that arrives within `timeout`.
    std::optional<std::size_t> WaitFor(std::string_view topic,
                                       std::optional<std::string_view> payload,
                                       std::chrono::milliseconds timeout, std::size_t from = 0);
    // Whether messages on `count` different topics, at or after `from`, arrive within `timeout`;
    // with `liveOnly`, retained ones (replayed from before the subscription) do not count.
    bool WaitForTopics(std::size_t count, std::size_t from, std::chrono::milliseconds timeout,
                       bool liveOnly);
    std::vector<ReceivedMessage> Messages() const;
    std::size_t Count() const;
    // The payload of the last message on `topic` so far.
    std::optional<std::string> Latest(std::string_view topic) const;
    // At QoS 1 unless told otherwise; QoS 0 goes without the broker's flow control, as a flood
    // would come.
    void Publish(const std::string& topic, const std::string& payload, bool retain = false,
                 int qos = 1);

  private:
    static void OnConnect(mosquitto* client, void* self, int code);
    static void OnSubscribe(mosquitto* client, void* self, int, int, const int*);
    static void OnMessage(mosquitto* client, void* self, const struct mosquitto_message* message);

    std::string m_filter;
    mosquitto* m_client;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_subscribed = false;
    std::vector<ReceivedMessage> m_messages;
};
