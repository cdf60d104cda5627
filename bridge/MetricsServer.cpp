// SPDX-License-Identifier: MIT
#include "bridge/MetricsServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace zr715bridge {
namespace {

constexpr std::string_view kMetricsPath = "/metrics";
constexpr char kContentType[] = "text/plain; version=0.0.4; charset=utf-8";
// A scraper or two, and room for a few stragglers; more wait in the kernel's backlog.
constexpr unsigned kConnectionLimit = 16;
// A client that stops sending or reading is let go after this, so none holds a slot for long.
constexpr unsigned kConnectionTimeoutSeconds = 10;

MHD_Result Respond(MHD_Connection* connection, unsigned status, std::string_view body) {
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kContentType);
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

// Every request is answered at once: there is no body to wait for.
MHD_Result Answer(void* render, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, std::size_t*, void**) {
    if (std::string_view(method) != MHD_HTTP_METHOD_GET &&
        std::string_view(method) != MHD_HTTP_METHOD_HEAD) {
        return Respond(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "only GET\n");
    }
    if (std::string_view(url) != kMetricsPath) {
        return Respond(connection, MHD_HTTP_NOT_FOUND, "the figures are at /metrics\n");
    }
    return Respond(connection, MHD_HTTP_OK, (*static_cast<MetricsServer::Render*>(render))());
}

}  // namespace

MetricsServer::MetricsServer(Render render) : m_render(std::move(render)) {}

MetricsServer::~MetricsServer() {
    if (m_daemon != nullptr) {
        MHD_stop_daemon(m_daemon);
    }
}

bool MetricsServer::Start(const ListenAddress& where, zr715::Poller& poller, std::uint64_t token,
                          std::string* error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(where.port);
    inet_pton(AF_INET, where.address.c_str(), &address.sin_addr);
    errno = 0;
    // No thread of the library's own: the loop runs it.
    m_daemon = MHD_start_daemon(
        MHD_USE_EPOLL, where.port, nullptr, nullptr, &Answer, &m_render, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<sockaddr*>(&address), MHD_OPTION_CONNECTION_LIMIT, kConnectionLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, kConnectionTimeoutSeconds, MHD_OPTION_END);
    if (m_daemon == nullptr) {
        *error = "metrics: cannot listen on " + where.address + ":" + std::to_string(where.port) +
                 (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_EPOLL_FD);
    if (info == nullptr || info->epoll_fd < 0) {
        *error = "metrics: the HTTP library gave no descriptor to wait on";
        return false;
    }
    poller.Watch(info->epoll_fd, token, EPOLLIN);
    return true;
}

void MetricsServer::Run() {
    MHD_run(m_daemon);
}

std::optional<MetricsServer::Clock::time_point> MetricsServer::NextWake() const {
    MHD_UNSIGNED_LONG_LONG milliseconds = 0;
    if (m_daemon == nullptr || MHD_get_timeout(m_daemon, &milliseconds) != MHD_YES) {
        return std::nullopt;
    }
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

}  // namespace zr715bridge
