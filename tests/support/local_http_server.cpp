/*
 * Provides an HTTP server and a socket that never accepts, both on loopback ports picked by the
 * system. The HTTP server binds on the caller's thread and listens on its own, which stop() joins.
 * The raw sockets share bound_socket(), which can bind with or without listening.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace corvane::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address are stored in network byte order.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Asks for port 0, so the system picks a free one, which getsockname then reads back. A negative
// backlog skips listen and leaves the socket bound only; 0 or more also listens.
int bound_socket(int backlog, int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || (backlog >= 0 && ::listen(fd, backlog) != 0)) {
        ::close(fd);
        throw std::runtime_error("bind/listen failed");
    }
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::start() {
    // Binding happens before the thread starts, so the port is already known when the server
    // begins to listen.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("could not bind the test server");
    std::atomic<bool> ended{false};
    m_thread = std::thread([this, &ended] {
        m_server.listen_after_bind();
        ended = true;
    });
    while (!m_server.is_running()) {
        if (ended) throw std::runtime_error("the test server stopped at once");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LocalHttpServer::stop() {
    // Makes a repeated stop(), or one without a start(), do nothing. The destructor relies on this
    // after an explicit stop.
    if (!m_thread.joinable()) return;
    m_server.stop();
    m_thread.join();
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int unused_local_port() {
    int port = 0;
    ::close(bound_socket(-1, &port));
    return port;
}

// The backlog of 0 keeps the queue small enough for fill_backlog() to fill it.
SilentTcpServer::SilentTcpServer() { m_socket = bound_socket(0, &m_port); }

SilentTcpServer::~SilentTcpServer() {
    for (int fd : m_fillers) ::close(fd);
    ::close(m_socket);
}

std::string SilentTcpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

bool SilentTcpServer::fill_backlog() {
    // With a backlog of 0 the queue holds one finished connection; later handshakes are
    // dropped. Connect without blocking until an attempt stays pending.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        const sockaddr_in address = loopback(m_port);
        const int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        // Kept whatever the result, so the connection stays open until the destructor closes it.
        m_fillers.push_back(fd);
        if (result == 0) continue;
        // A non-blocking connect normally returns before the handshake ends, and the socket
        // becomes writable once it has ended. No event within 200 ms means the queue is full; any
        // event leads to another attempt.
        pollfd waiting{fd, POLLOUT, 0};
        if (::poll(&waiting, 1, 200) == 0) return true;  // this handshake was not answered
    }
    return false;
}

}  // namespace corvane::test
