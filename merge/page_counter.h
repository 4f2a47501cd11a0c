// Page counts of the listed files, found by the inspection pool and handed to the event loop.
#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "document/input_inspection.h"

class InspectionPool;

/// Counts the pages of files as they join the list, on the pool's threads so that
/// thousands of files show at once and a slow one holds up no other; what the inspection
/// found arrives on the event loop in the order the reads end (what ended while the loop
/// was busy comes in one batch), and a merge later reads again only the files that
/// changed since.
class PageCounter : public wxEvtHandler
{
public:
    using Counts = std::vector<std::pair<wxString, InputInspection>>;

    PageCounter(std::shared_ptr<InspectionPool> pool, std::function<void(const Counts&)> onCounted);
    /// Returns at once; counts not yet delivered are dropped.
    ~PageCounter() override;
    PageCounter(const PageCounter&) = delete;
    PageCounter& operator=(const PageCounter&) = delete;

    void Count(const wxArrayString& paths);
    /// The files no longer listed: their reads are abandoned.
    void Forget(const wxArrayString& paths);
    /// The files that have been read for longer than `limit`.
    wxArrayString ReadingLongerThan(std::chrono::steady_clock::duration limit) const;

private:
    void Deliver();

    std::shared_ptr<InspectionPool> m_pool;
    int m_subscription = -1;
    std::function<void(const Counts&)> m_onCounted;
    std::mutex m_lock;
    Counts m_counted;
    bool m_deliveryAsked = false;
};
