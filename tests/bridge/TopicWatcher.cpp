// SPDX-License-Identifier: MIT
#include "TopicWatcher.h"

#include <mosquitto.h>

namespace {

// Records what the broker sends on one filter and lets a test thread wait for it. The constructor
// starts libmosquitto's thread, which connects, subscribes in OnConnect, and reports through
// OnSubscribe and OnMessage. These two change the shared state under m_mutex and wake the waiting
// methods, which check their condition against the whole record, so a message that came before the
// call counts too. Messages are only ever appended, so a position once returned stays valid.
constexpr int kKeepAliveSeconds = 10;

mosquitto* NewClient(void* self) {
    // A static local, so the library is set up once, before the first client, however many
    // watchers a test makes.
    static const int initialised = mosquitto_lib_init();
    (void)initialised;
    // Without an id the library makes one up, which it allows only with a clean session. Several
    // watchers can thus be connected side by side.
    return mosquitto_new(nullptr, true, self);
}

}  // namespace

TopicWatcher::TopicWatcher(std::uint16_t port, std::string filter,
                           std::optional<std::pair<std::string, std::string>> user)
    : m_filter(std::move(filter)), m_client(NewClient(this)) {
    if (user) {
        mosquitto_username_pw_set(m_client, user->first.c_str(), user->second.c_str());
    }
    // The callbacks are set before the thread starts, so the first connection already finds them.
    mosquitto_connect_callback_set(m_client, &TopicWatcher::OnConnect);
    mosquitto_subscribe_callback_set(m_client, &TopicWatcher::OnSubscribe);
    mosquitto_message_callback_set(m_client, &TopicWatcher::OnMessage);
    // A steady one second between attempts, without growing delays.
    mosquitto_reconnect_delay_set(m_client, 1, 1, false);
    mosquitto_connect_async(m_client, "127.0.0.1", port, kKeepAliveSeconds);
    mosquitto_loop_start(m_client);
}

TopicWatcher::~TopicWatcher() {
    // The thread must have ended before the client is destroyed, since its callbacks use both the
    // client and this object.
    mosquitto_disconnect(m_client);
    mosquitto_loop_stop(m_client, true);
    mosquitto_destroy(m_client);
}

bool TopicWatcher::WaitReady(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_subscribed; });
}

std::optional<std::size_t> TopicWatcher::WaitFor(std::string_view topic,
                                                 std::optional<std::string_view> payload,
                                                 std::chrono::milliseconds timeout,
                                                 std::size_t from) {
    std::unique_lock lock(m_mutex);
    std::optional<std::size_t> found;
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_messages.size(); ++i) {
            if (m_messages[i].topic == topic && (!payload || m_messages[i].payload == *payload)) {
                found = i;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool TopicWatcher::WaitForTopics(std::size_t count, std::size_t from,
                                 std::chrono::milliseconds timeout, bool liveOnly) {
    std::unique_lock lock(m_mutex);
    std::unordered_set<std::string> topics;
    // Kept between wake-ups, so each message is looked at once. With a count of 2, the topics a,
    // a, b satisfy the wait at b.
    std::size_t seen = from;
    return m_changed.wait_for(lock, timeout, [&] {
        for (; seen < m_messages.size(); ++seen) {
            if (!liveOnly || !m_messages[seen].retained) {
                topics.insert(m_messages[seen].topic);
            }
        }
        return topics.size() >= count;
    });
}

std::vector<ReceivedMessage> TopicWatcher::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

std::size_t TopicWatcher::Count() const {
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

std::optional<std::string> TopicWatcher::Latest(std::string_view topic) const {
    std::lock_guard lock(m_mutex);
    for (auto message = m_messages.rbegin(); message != m_messages.rend(); ++message) {
        if (message->topic == topic) {
            return message->payload;
        }
    }
    return std::nullopt;
}

void TopicWatcher::Publish(const std::string& topic, const std::string& payload, bool retain,
                           int qos) {
    mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                      payload.data(), qos, retain);
}

void TopicWatcher::OnConnect(mosquitto* client, void* self, int code) {
    if (code == 0) {
        // Asked for at each successful connection, because a clean session leaves no subscription
        // behind after a reconnect.
        mosquitto_subscribe(client, nullptr, static_cast<TopicWatcher*>(self)->m_filter.c_str(), 1);
    }
}

void TopicWatcher::OnSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* watcher = static_cast<TopicWatcher*>(self);
    std::lock_guard lock(watcher->m_mutex);
    // Set at the broker's answer and not at the request, so what is published after WaitReady
    // succeeds finds the subscription in place.
    watcher->m_subscribed = true;
    watcher->m_changed.notify_all();
}

void TopicWatcher::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* watcher = static_cast<TopicWatcher*>(self);
    std::lock_guard lock(watcher->m_mutex);
    // Copied here because the library frees the message after the callback. The payload has no
    // terminating zero, hence its explicit length.
    watcher->m_messages.push_back({message->topic,
                                   std::string(static_cast<const char*>(message->payload),
                                               static_cast<std::size_t>(message->payloadlen)),
                                   message->retain});
    watcher->m_changed.notify_all();
}
