// Ends a benchmark run once the main window has painted for the first time.
#pragma once
// Ends a start-up benchmark's program at its first paint: prints the steady clock's
// seconds once the first painting round is over and leaves at once.

#include <wx/app.h>
#include <wx/event.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

class FirstPaintExit : public wxEventFilter
{
public:
    FirstPaintExit() { wxEvtHandler::AddFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT && !m_seen)
        {
            m_seen = true;
            // Queued behind the rest of this painting round.
            wxTheApp->CallAfter([] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                printf("%.6f\n", std::chrono::duration<double>(now).count());
                fflush(stdout);
                _exit(0);
            });
        }
        return Event_Skip;
    }

private:
    bool m_seen = false;
};
