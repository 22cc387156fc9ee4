// Test servers on 127.0.0.1 with an ephemeral port: an HTTP server (cpp-httplib) whose
// handlers the test registers before start(), and raw sockets for the failures a client must
// tell apart (a port nobody listens on, a server that accepts and never answers, one whose
// connection queue is full). Created and stopped on the test thread; handlers run on the
// server's own threads.
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace corvane::test {

class LocalHttpServer final {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Register handlers here before start().
    httplib::Server& server() { return m_server; }
    // Starts listening and returns once the server accepts connections.
    void start();
    void stop();

    int port() const { return m_port; }
    std::string url(const std::string& path = "") const;  // "http://127.0.0.1:{port}{path}"

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// A TCP port on 127.0.0.1 that nobody listens on (bound once, then released).
int unused_local_port();

// Listens on 127.0.0.1 and never accepts: the kernel completes connections, so a client
// connects, sends its request and waits for an answer that never comes.
class SilentTcpServer final {
public:
    SilentTcpServer();
    ~SilentTcpServer();
    SilentTcpServer(const SilentTcpServer&) = delete;
    SilentTcpServer& operator=(const SilentTcpServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path = "") const;

    // Fills the connection queue so that further connection attempts are left unanswered
    // (a connect time-out). Returns false when the queue could not be filled.
    bool fill_backlog();

private:
    int m_socket = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

}  // namespace corvane::test
