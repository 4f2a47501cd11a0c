// Ends a benchmark run once the main window has painted for the first time.
#pragma once
// Ends a start-up benchmark's program at its first paint. Prints the steady clock's
// seconds at each step of the start, a line "<step> <seconds>" each, and leaves at once:
//   loaded   the libraries are loaded and the program's static objects are being made;
//   toolkit  the application's OnInit begins: the window library is set up;
//   paint    the first paint event of a window: the window is built and shown;
//   painted  that painting round is over.

#include <wx/app.h>
#include <wx/event.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

#include <glib.h>

namespace FirstPaint
{
inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Made with the program's other static objects, before main.
inline const double LoadedAt = Now();
} // namespace FirstPaint

/// Made first thing in OnInit.
class FirstPaintExit : public wxEventFilter
{
public:
    FirstPaintExit() : m_toolkitAt(FirstPaint::Now()) { wxEvtHandler::AddFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT && m_paintAt < 0)
        {
            m_paintAt = FirstPaint::Now();
            // GTK draws a round of windows at its redraw priority; a source just below it
            // runs once the round is over, before the library's idle time, where calls
            // queued by CallAfter (a program's work put off until after the first paint) run.
            g_idle_add_full(RedrawPriority + 1, PrintTimesAndLeave, this, nullptr);
        }
        return Event_Skip;
    }

private:
    // GDK_PRIORITY_REDRAW, without the window library's headers.
    static constexpr int RedrawPriority = G_PRIORITY_HIGH_IDLE + 20;

    static gboolean PrintTimesAndLeave(gpointer data)
    {
        const double paintedAt = FirstPaint::Now();
        const auto* self = static_cast<const FirstPaintExit*>(data);
        printf("loaded %.6f\ntoolkit %.6f\npaint %.6f\npainted %.6f\n", FirstPaint::LoadedAt, self->m_toolkitAt,
               self->m_paintAt, paintedAt);
        fflush(stdout);
        _exit(0);
    }

    const double m_toolkitAt;
    double m_paintAt = -1;
};
