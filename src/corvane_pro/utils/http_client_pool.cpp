/*
 * Lends HTTP clients to concurrent requests, with the idle list, the count of clients made and the
 * limit all guarded by one mutex. lease() waits for room, then takes the most recently returned
 * client or makes a new one; the Lease destructor hands it back through give_back, which wakes a
 * waiter. The pool must outlive its leases, which keep a pointer to it.
 */
#include "corvane_pro/utils/http_client_pool.h"

#include <algorithm>

namespace corvane {

HttpClientPool::HttpClientPool(Factory make, std::size_t capacity)
    : m_make(std::move(make)), m_capacity(capacity == 0 ? 1 : capacity), m_limit(m_capacity) {}

// m_made starts at 1 to count the given client, so the capacity is already used up and the empty
// m_make is never called.
HttpClientPool::HttpClientPool(std::shared_ptr<HttpClient> only) : m_capacity(1), m_limit(1), m_made(1) {
    m_idle.push_back(std::move(only));
}

HttpClientPool::Lease::~Lease() { m_pool->give_back(std::move(m_client)); }

HttpClientPool::Lease HttpClientPool::lease() {
    std::unique_lock guard(m_lock);
    // Made minus idle is the number lent out. With limit 2, 3 made and 1 idle, two are out, so the
    // caller waits although a client is idle.
    m_returned.wait(guard,
                    [&] { return m_made - m_idle.size() < m_limit && (!m_idle.empty() || m_made < m_capacity); });
    if (m_idle.empty()) {
        // Counted before unlocking, so other threads see the place as taken while the client is
        // being made.
        ++m_made;
        guard.unlock();
        // Made off the lock; a client that cannot be made leaves its place free again.
        try {
            return Lease(*this, std::shared_ptr<HttpClient>(m_make()));
        } catch (...) {
            const std::lock_guard relock(m_lock);
            --m_made;
            m_returned.notify_one();
            throw;
        }
    }
    std::shared_ptr<HttpClient> client = std::move(m_idle.back());
    m_idle.pop_back();
    return Lease(*this, std::move(client));
}

void HttpClientPool::set_limit(std::size_t limit) {
    {
        const std::lock_guard guard(m_lock);
        m_limit = std::clamp<std::size_t>(limit, 1, m_capacity);
    }
    // A raised limit can admit several waiters at once, so all of them check again.
    m_returned.notify_all();
}

void HttpClientPool::give_back(std::shared_ptr<HttpClient> client) {
    {
        const std::lock_guard guard(m_lock);
        m_idle.push_back(std::move(client));
    }
    m_returned.notify_one();
}

}  // namespace corvane
