// Page counts of the listed files, found by the inspection pool and handed to the event loop.
#include "merge/page_counter.h"

#include "merge/inspection_pool.h"

PageCounter::PageCounter(std::shared_ptr<InspectionPool> pool, std::function<void(const Counts&)> onCounted)
    : m_pool(std::move(pool)), m_onCounted(std::move(onCounted))
{
    m_subscription = m_pool->Subscribe([this](const wxString& path, const InputInspection& inspection) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_counted.emplace_back(path.Clone(), inspection);
        if (m_deliveryAsked)
            return;
        m_deliveryAsked = true;
        CallAfter(&PageCounter::Deliver);
    });
}

PageCounter::~PageCounter()
{
    // Once this returns no thread calls in again; what it queued here goes with this handler.
    m_pool->Unsubscribe(m_subscription);
}

void PageCounter::Count(const wxArrayString& paths)
{
    m_pool->Inspect(paths);
}

void PageCounter::Forget(const wxArrayString& paths)
{
    m_pool->Forget(paths);
}

wxArrayString PageCounter::ReadingLongerThan(std::chrono::steady_clock::duration limit) const
{
    wxArrayString slow;
    for (const InspectionInProgress& read : m_pool->Reading())
        if (read.elapsed > limit)
            slow.Add(read.path);
    return slow;
}

void PageCounter::Deliver()
{
    Counts counts;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        counts.swap(m_counted);
        m_deliveryAsked = false;
    }
    if (!counts.empty())
        m_onCounted(counts);
}
