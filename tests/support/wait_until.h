// Waiting for a condition, never for a fixed time.
#pragma once

#include <wx/app.h>

#include <chrono>
#include <functional>
#include <thread>

/// Between two looks: the wx event loop delivers what is pending (nothing without an
/// application object).
inline void TurnEventLoop()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

/// Looks at `done` until it holds or `limit` has passed, doing `between` and pausing a
/// moment between two looks; returns whether it holds.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                      const std::function<void()>& between = TurnEventLoop)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (between)
            between();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
