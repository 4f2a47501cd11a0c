// Waiting, by condition, for a merge to end.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "frame/main_frame.h"
#include "support/wait_until.h"

/// Turns the event loop until the frame's merge has ended (boxes it shows on the way
/// are answered by the test's expectations) or the frame is gone; false when it is still
/// running after `limit`.
inline bool WaitForMerge(PDFQuormerFrame* frame, std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    // A merge that closes the window ends with the frame deleted while the loop turns.
    const wxWeakRef<PDFQuormerFrame> alive(frame);
    const bool ended = WaitUntil([&] { return !alive || !frame->IsMerging(); }, limit);
    wxTheApp->Yield(true);
    return ended;
}
