// Page counts of the listed files, found on a thread of their own.
#include "merge/page_counter.h"

#include <chrono>

#include "document/reinspection.h"

namespace
{
/// Counts are handed over at least this often, so the list fills in while it counts.
constexpr auto DeliveryInterval = std::chrono::milliseconds(200);
} // namespace

PageCounter::PageCounter(std::function<void(const Counts&)> onCounted)
    : m_onCounted(std::move(onCounted)), m_worker([this] { Work(); })
{
}

PageCounter::~PageCounter()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

void PageCounter::Count(const wxArrayString& paths)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& path : paths)
            m_queue.push_back(path.Clone());
    }
    m_wake.notify_all();
}

void PageCounter::Work()
{
    Counts counted;
    auto lastDelivery = std::chrono::steady_clock::now();
    const auto deliver = [&] {
        if (counted.empty())
            return;
        CallAfter([this, counts = std::move(counted)] { m_onCounted(counts); });
        counted = Counts();
        lastDelivery = std::chrono::steady_clock::now();
    };
    for (;;)
    {
        wxString path;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_queue.empty())
            {
                lock.unlock();
                deliver();
                lock.lock();
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            }
            if (m_stopping)
                return;
            path = m_queue.front();
            m_queue.pop_front();
        }
        counted.emplace_back(path, InspectFully(path));
        if (std::chrono::steady_clock::now() - lastDelivery >= DeliveryInterval)
            deliver();
    }
}
