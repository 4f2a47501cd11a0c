// Waiting, by condition, for a merge or anything else the event loop brings.
#pragma once

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "frame/main_frame.h"

/// Turns the event loop until the frame's merge has ended (boxes it shows on the way
/// are answered by the test's expectations) or the frame is gone; false when it is still
/// running after `timeoutMs`.
inline bool WaitForMerge(PDFQuormerFrame* frame, long timeoutMs = 120000)
{
    // A merge that closes the window ends with the frame deleted while the loop turns.
    const wxWeakRef<PDFQuormerFrame> alive(frame);
    wxStopWatch clock;
    while (alive && frame->IsMerging())
    {
        if (clock.Time() > timeoutMs)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    wxTheApp->Yield(true);
    return true;
}

/// Turns the event loop until `done` holds or `timeoutMs` pass; returns `done()`.
template <class Condition>
bool WaitUntil(Condition done, long timeoutMs = 10000)
{
    wxStopWatch clock;
    while (!done() && clock.Time() < timeoutMs)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return done();
}
