// SPDX-License-Identifier: MIT
#include "bridge/mqtt/MqttClient.h"

#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

#include "bridge/Log.h"
#include "bridge/mqtt/TopicNames.h"

namespace zr715bridge {
namespace {

constexpr int kKeepAliveSeconds = 30;
// Retained messages are values, the latest of which is all that counts: the broker keeps it, a
// newer one replaces it, and all are published again after a reconnect. So they go without an
// acknowledgement, which would cost about as much again as the message. Events (command results)
// and the last will are acknowledged.
constexpr int kRetainedQos = 0;
constexpr int kEventQos = 1;
// What waits in the socket for the broker: a few hundred messages, so that a stalled broker finds
// little that is stale when it goes on, and newer values wait in the queue instead.
constexpr int kSendBuffer = 64 * 1024;
// The library wants its housekeeping (pings, keep-alive checks) about once a second.
constexpr std::chrono::seconds kHousekeepingPeriod{1};
// Packets read from the broker in one pass at most, so that a flood of them cannot hold up the
// modules.
constexpr std::size_t kPacketsPerPass = 256;
// Messages handed to the library in one pass at most: after a stall the backlog goes a few
// hundred a pass (a hundred thousand a second), and no pass grows long enough to delay a poll.
constexpr std::size_t kMessagesPerPass = 256;
// Topics per SUBSCRIBE packet.
constexpr std::size_t kSubscribeBatch = 100;

// Asked for when a key file needs a passphrase: there is none, so loading the key fails instead
// of the TLS library asking at a terminal, which would hold up the whole loop.
int NoPassphrase(char*, int, int, void*) {
    return 0;
}

class LibraryUse {
  public:
    LibraryUse() { mosquitto_lib_init(); }
    ~LibraryUse() { mosquitto_lib_cleanup(); }
};

}  // namespace

MqttClient::MqttClient(const BrokerSettings& settings, std::string willTopic, zr715::Poller& poller,
                       std::uint64_t token, MqttListener& listener, std::mt19937& random)
    : m_settings(settings),
      m_willTopic(std::move(willTopic)),
      m_poller(poller),
      m_token(token),
      m_listener(listener),
      m_backoff([&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }) {
    static LibraryUse library;
    m_client = mosquitto_new(settings.clientId.c_str(), true, this);
}

MqttClient::~MqttClient() {
    if (m_client != nullptr) {
        mosquitto_destroy(m_client);
    }
}

bool MqttClient::Start(TimePoint now, std::string* error) {
    if (m_client == nullptr) {
        *error = "cannot create the MQTT client";
        return false;
    }
    mosquitto_connect_callback_set(m_client, &MqttClient::OnConnect);
    mosquitto_message_callback_set(m_client, &MqttClient::OnMessage);
    mosquitto_publish_callback_set(m_client, &MqttClient::OnPublish);
    mosquitto_unsubscribe_callback_set(m_client, &MqttClient::OnUnsubscribe);
    // The window is ours (Drain); the library takes what it is given.
    mosquitto_max_inflight_messages_set(m_client, 0);
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    if (m_settings.username &&
        mosquitto_username_pw_set(m_client, m_settings.username->c_str(),
                                  m_settings.password ? m_settings.password->c_str() : nullptr) !=
            MOSQ_ERR_SUCCESS) {
        *error = "the broker username cannot be used";
        return false;
    }
    if (m_settings.caFile) {
        const auto path = [](const std::optional<std::string>& file) {
            return file ? file->c_str() : nullptr;
        };
        const int code =
            mosquitto_tls_set(m_client, m_settings.caFile->c_str(), nullptr,
                              path(m_settings.certFile), path(m_settings.keyFile), NoPassphrase);
        if (code != MOSQ_ERR_SUCCESS) {
            *error = "TLS with " + *m_settings.caFile + ": " + mosquitto_strerror(code);
            return false;
        }
    }
    const int will =
        mosquitto_will_set(m_client, m_willTopic.c_str(), static_cast<int>(kOffline.size()),
                           kOffline.data(), kEventQos, true);
    if (will != MOSQ_ERR_SUCCESS) {
        *error = std::string("the last will cannot be set: ") + mosquitto_strerror(will);
        return false;
    }
    Attempt(now);
    return true;
}

void MqttClient::OnEvents(std::uint32_t events, TimePoint now) {
    if (m_socket < 0) {
        return;
    }
    int code = MOSQ_ERR_SUCCESS;
    if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
        // The library reads one packet a call while nothing of ours awaits an acknowledgement,
        // which would take a burst (the retained entries of a sweep) one packet a pass.
        int waiting = 0;
        for (std::size_t packet = 0;
             code == MOSQ_ERR_SUCCESS && packet < kPacketsPerPass && (packet == 0 || waiting > 0);
             ++packet) {
            code = mosquitto_loop_read(m_client, 1);
            if (mosquitto_socket(m_client) < 0 ||
                ioctl(mosquitto_socket(m_client), FIONREAD, &waiting) != 0) {
                break;
            }
        }
    }
    if (code == MOSQ_ERR_SUCCESS && (events & EPOLLOUT) != 0 && mosquitto_socket(m_client) >= 0) {
        code = mosquitto_loop_write(m_client, 1);
    }
    AfterCall(code, now);
}

void MqttClient::OnTimer(TimePoint now) {
    if (m_socket < 0) {
        if (m_retryAt && now >= *m_retryAt) {
            Attempt(now);
        }
        return;
    }
    if (now >= m_nextHousekeeping) {
        m_nextHousekeeping = now + kHousekeepingPeriod;
        AfterCall(mosquitto_loop_misc(m_client), now);
    }
}

std::optional<MqttClient::TimePoint> MqttClient::NextWake() const {
    return m_socket >= 0 ? std::optional(m_nextHousekeeping) : m_retryAt;
}

void MqttClient::Publish(const std::string& topic, std::string_view payload, bool retain) {
    if (!m_connected) {
        if (!retain) {
            ++m_droppedAway;
            LogRepeating("results dropped", "a command result was dropped: no broker connection");
        }
        return;
    }
    const std::uint64_t droppedBefore = m_outbound.Dropped();
    m_outbound.Push({topic, payload, retain});
    if (m_outbound.Dropped() != droppedBefore) {
        LogRepeating("results dropped",
                     "command results are being dropped: the broker has not "
                     "taken the last " +
                         std::to_string(kWaitingEventLimit));
    }
}

void MqttClient::Flush() {
    if (!m_connected || m_outbound.Size() == 0) {
        return;
    }
    // One write of everything this pass publishes, instead of a TCP segment per message.
    Cork(true);
    Drain();
    Cork(false);
}

void MqttClient::Cork(bool on) {
    const int value = on ? 1 : 0;
    setsockopt(m_socket, IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

void MqttClient::Subscribe(const std::vector<std::string>& filters, int qos) {
    for (std::size_t first = 0; first < filters.size(); first += kSubscribeBatch) {
        std::vector<char*> batch;
        for (std::size_t i = first; i < std::min(filters.size(), first + kSubscribeBatch); ++i) {
            batch.push_back(const_cast<char*>(filters[i].c_str()));
        }
        mosquitto_subscribe_multiple(m_client, nullptr, static_cast<int>(batch.size()),
                                     batch.data(), qos, 0, nullptr);
    }
    Watch();
}

int MqttClient::Glance(const std::string& filter) {
    int id = 0;
    // QoS 0: the broker sends retained messages at once instead of queueing them behind its
    // in-flight limit, where the unsubscription's acknowledgement could overtake them.
    if (!m_connected || mosquitto_subscribe(m_client, nullptr, filter.c_str(), 0) != 0 ||
        mosquitto_unsubscribe(m_client, &id, filter.c_str()) != 0) {
        return 0;
    }
    Watch();
    return id;
}

void MqttClient::Disconnect(std::chrono::milliseconds limit) {
    if (m_socket < 0) {
        return;
    }
    // Everything waiting goes with the goodbye: the broker takes the packets in order.
    Drain(true);
    mosquitto_disconnect(m_client);
    const TimePoint deadline = std::chrono::steady_clock::now() + limit;
    while (mosquitto_socket(m_client) >= 0 && mosquitto_want_write(m_client)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd writable{mosquitto_socket(m_client), POLLOUT, 0};
        if (left.count() <= 0 || poll(&writable, 1, static_cast<int>(left.count())) <= 0 ||
            mosquitto_loop_write(m_client, 1) != MOSQ_ERR_SUCCESS) {
            break;
        }
    }
    m_connected = false;
    m_socket = -1;
}

void MqttClient::OnConnect(mosquitto*, void* self, int code) {
    auto* client = static_cast<MqttClient*>(self);
    if (code == 0) {
        client->m_connackArrived = true;
    } else {
        LogRepeating("broker refused", "the broker refused the connection: " +
                                           std::string(mosquitto_connack_string(code)));
    }
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    const std::string_view topic(message->topic);
    if (topic.size() > ArrivedMessage::kLongestTopicKept) {
        return;
    }
    const auto size = static_cast<std::size_t>(std::max(message->payloadlen, 0));
    static_cast<MqttClient*>(self)->m_arrived.push_back(
        {std::string(topic),
         std::string(static_cast<const char*>(message->payload),
                     std::min(size, ArrivedMessage::kLongestPayloadKept)),
         size, message->retain});
}

void MqttClient::OnPublish(mosquitto*, void* self, int id) {
    static_cast<MqttClient*>(self)->m_inFlight.erase(id);
}

void MqttClient::OnUnsubscribe(mosquitto*, void* self, int id) {
    static_cast<MqttClient*>(self)->m_unsubscribed.push_back(id);
}

void MqttClient::Attempt(TimePoint now) {
    m_retryAt.reset();
    const int code = m_everAttempted ? mosquitto_reconnect_async(m_client)
                                     : mosquitto_connect_async(m_client, m_settings.host.c_str(),
                                                               m_settings.port, kKeepAliveSeconds);
    m_everAttempted = true;
    m_nextHousekeeping = now + kHousekeepingPeriod;
    AfterCall(code, now);
}

// After every library call: notes a lost or failed connection and schedules the next attempt,
// keeps the poller watching the library's socket, and passes on what the callbacks noted.
void MqttClient::AfterCall(int code, TimePoint now) {
    const int socket = mosquitto_socket(m_client);
    if (code != MOSQ_ERR_SUCCESS || socket < 0) {
        if (m_connected) {
            Log("broker connection lost");
        } else if (m_socket >= 0 || code != MOSQ_ERR_SUCCESS) {
            LogRepeating("broker unreachable",
                         "cannot connect to the broker at " + m_settings.host + ':' +
                             std::to_string(m_settings.port) + ": " + mosquitto_strerror(code));
        }
        if (socket >= 0) {
            // Left to the library, which closes it on the next attempt; no events for it now.
            m_poller.Forget(socket);
        }
        Dropped(now);
        return;
    }
    if (socket != m_socket) {
        m_socket = socket;
        setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
        m_watchingWrite = !mosquitto_want_write(m_client);  // forces the first Watch below
    }
    Dispatch();
    Watch();
}

// The connection is gone: what waits is dropped, since everything retained is published again
// once connected.
void MqttClient::Dropped(TimePoint now) {
    const std::uint64_t droppedBefore = m_outbound.Dropped();
    m_outbound.Clear();
    if (const std::uint64_t lost = m_outbound.Dropped() - droppedBefore; lost > 0) {
        LogRepeating("results dropped",
                     std::to_string(lost) + " command results dropped with the broker connection");
    }
    m_connected = false;
    m_socket = -1;
    m_connackArrived = false;
    m_arrived.clear();
    m_unsubscribed.clear();
    m_inFlight.clear();
    m_retryAt = m_backoff.Failed(now);
}

void MqttClient::Watch() {
    if (m_socket < 0) {
        return;
    }
    const bool wantWrite = mosquitto_want_write(m_client);
    if (wantWrite != m_watchingWrite) {
        m_watchingWrite = wantWrite;
        m_poller.Watch(m_socket, m_token, wantWrite ? EPOLLIN | EPOLLOUT : EPOLLIN);
    }
}

void MqttClient::Drain(bool all) {
    for (std::size_t handed = 0; m_connected; ++handed) {
        const std::optional<OutboundMessage> message = m_outbound.Front();
        if (!message) {
            break;
        }
        const bool event = !message->retain;
        // A full socket or a full window holds the rest back, where newer values replace it.
        if (!all && (handed == kMessagesPerPass || mosquitto_want_write(m_client) ||
                     (event && m_inFlight.size() >= kInFlightWindow))) {
            break;
        }
        int id = 0;
        if (mosquitto_publish(m_client, &id, message->topic.data(),
                              static_cast<int>(message->payload.size()), message->payload.data(),
                              event ? kEventQos : kRetainedQos,
                              message->retain) == MOSQ_ERR_SUCCESS) {
            ++m_published;
            if (event) {
                m_inFlight.insert(id);
            }
        }
        m_outbound.Pop();
    }
    Watch();
}

void MqttClient::Dispatch() {
    if (m_connackArrived) {
        m_connackArrived = false;
        m_connected = true;
        // Acknowledgements of what the library sends again from the last connection are not
        // waited for.
        m_inFlight.clear();
        m_backoff.Succeeded();
        Log("connected to the broker at " + m_settings.host + ':' +
            std::to_string(m_settings.port));
        m_listener.BrokerConnected();
    }
    std::vector<ArrivedMessage> arrived;
    arrived.swap(m_arrived);
    for (const ArrivedMessage& message : arrived) {
        m_listener.MessageArrived(message);
    }
    std::vector<int> unsubscribed;
    unsubscribed.swap(m_unsubscribed);
    for (const int id : unsubscribed) {
        m_listener.UnsubscribeAcknowledged(id);
    }
}

}  // namespace zr715bridge
