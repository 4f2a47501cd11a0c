// Page counts of the listed files, found on a thread of their own.
#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "document/input_inspection.h"

/// Counts the pages of files as they join the list, on a thread of its own so that
/// thousands of files show at once; what the inspection found arrives in batches on the
/// event loop, and a merge later reads again only the files that changed since.
class PageCounter : public wxEvtHandler
{
public:
    using Counts = std::vector<std::pair<wxString, InputInspection>>;

    explicit PageCounter(std::function<void(const Counts&)> onCounted);
    /// Stops counting; counts not yet delivered are dropped.
    ~PageCounter() override;
    PageCounter(const PageCounter&) = delete;
    PageCounter& operator=(const PageCounter&) = delete;

    void Count(const wxArrayString& paths);

private:
    void Work();

    std::function<void(const Counts&)> m_onCounted;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<wxString> m_queue;
    bool m_stopping = false;
    std::thread m_worker;
};
