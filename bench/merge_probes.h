// What the drivers that merge through the main window share: a dialog counts as a failure,
// and a timer measures how late the event loop answers while the merge runs.
#pragma once

#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "frame/main_frame.h"

#include "bench/timing.h"

/// A message box during a timed run means the merge did not happen as it should.
class FailOnDialog : public wxModalDialogHook
{
public:
    bool seen = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        fprintf(stderr, "unexpected dialog: %s\n", (box ? box->GetMessage() : dialog->GetTitle()).utf8_str().data());
        seen = true;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

/// Measures how late a 10 ms timer fires, which is how long the event loop was kept from
/// answering the user, and ends the loop at the first tick after the merge, once `started`.
class LatencyProbe : public wxTimer
{
public:
    LatencyProbe(PDFQuormerFrame* frame, wxEventLoopBase* loop) : m_frame(frame), m_loop(loop) {}
    static constexpr int PeriodMs = 10;
    double worst = 0;
    bool started = true;

    void Notify() override
    {
        const auto now = Clock::now();
        if (m_ticked)
            worst = std::max(worst, std::chrono::duration<double>(now - m_last).count() - PeriodMs / 1000.0);
        m_last = now;
        m_ticked = true;
        if (started && !m_frame->IsMerging())
            m_loop->Exit();
    }

private:
    PDFQuormerFrame* m_frame;
    wxEventLoopBase* m_loop;
    Clock::time_point m_last;
    bool m_ticked = false;
};
