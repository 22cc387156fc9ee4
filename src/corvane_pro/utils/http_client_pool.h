// HTTP clients for requests that run at once. A client keeps one connection alive and serves
// one thread at a time, so each request borrows one for its length and gives it back, and the
// next borrower reuses the connection. Any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "corvane_pro/utils/http_client.h"

namespace corvane {

class HttpClientPool final {
public:
    using Factory = std::function<std::unique_ptr<HttpClient>()>;

    // At most `capacity` clients (at least one), made when first needed.
    HttpClientPool(Factory make, std::size_t capacity);
    // This one client only: requests take turns on it.
    explicit HttpClientPool(std::shared_ptr<HttpClient> only);

    std::size_t capacity() const { return m_capacity; }
    // Clients lent out at once at most (1 to the capacity; the capacity at first). A lower
    // limit lets leases wait until enough come back.
    void set_limit(std::size_t limit);

    class Lease final {
    public:
        Lease(HttpClientPool& pool, std::shared_ptr<HttpClient> client) : m_pool(&pool), m_client(std::move(client)) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        HttpClient& client() const { return *m_client; }

    private:
        HttpClientPool* m_pool;
        std::shared_ptr<HttpClient> m_client;
    };
    // A client to use until the lease ends; waits while every client is lent out.
    Lease lease();

private:
    void give_back(std::shared_ptr<HttpClient> client);

    Factory m_make;
    std::size_t m_capacity;
    std::size_t m_limit;
    std::mutex m_lock;
    std::condition_variable m_returned;
    std::vector<std::shared_ptr<HttpClient>> m_idle;
    std::size_t m_made = 0;
};

}  // namespace corvane
