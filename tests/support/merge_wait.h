// Waiting, by condition, for a merge to end.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/weakref.h>

#include "frame/main_frame.h"
#include "support/hang_report.h"
#include "support/wait_until.h"

/// Turns the event loop until `ended` holds; when it still does not after `limit`, fails
/// with what every thread of this program and each of its children were doing.
inline ::testing::AssertionResult WaitForMergeEnd(const std::function<bool()>& ended, std::chrono::milliseconds limit)
{
    if (WaitUntil(ended, limit))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the merge did not end within " << limit.count()
                                         << " ms; what the program was doing:\n"
                                         << HangReport();
}

/// Turns the event loop until the frame's merge has ended (boxes it shows on the way
/// are answered by the test's expectations) or the frame is gone.
inline ::testing::AssertionResult WaitForMerge(PDFQuormerFrame* frame,
                                               std::chrono::milliseconds limit = std::chrono::minutes(2))
{
    // A merge that closes the window ends with the frame deleted while the loop turns.
    const wxWeakRef<PDFQuormerFrame> alive(frame);
    ::testing::AssertionResult ended = WaitForMergeEnd([&] { return !alive || !frame->IsMerging(); }, limit);
    wxTheApp->Yield(true);
    return ended;
}
