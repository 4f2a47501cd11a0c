// The progress row shown under the panel while a merge runs.
#pragma once

#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "merge/inspection_pool.h"

class wxGauge;
class wxStaticText;
struct MergeProgress;

/// The row shown while a merge runs: a gauge, the files done and the time taken, and
/// a Cancel button (command ID_CANCEL_MERGE, handled by the frame).
class MergeProgressPanel : public wxPanel
{
public:
    explicit MergeProgressPanel(wxWindow* parent);

    /// Starts the clock and shows the gauge moving with nothing known yet.
    void Begin();
    void Update(const MergeProgress& progress);
    void End();
    /// The destination has been replaced: Cancel could change nothing any more.
    void CancelOff();

    wxStaticText* GetStatusLabel() const { return m_label; }

private:
    void OnTimer(wxTimerEvent& event);
    void ShowLabel();

    wxGauge* m_gauge = nullptr;
    wxStaticText* m_label = nullptr;
    wxWindow* m_cancel = nullptr;
    wxTimer m_timer;
    wxStopWatch m_clock;
    bool m_determinate = false;
    bool m_merging = false;
    size_t m_done = 0;
    size_t m_inputs = 0;
    InspectionWait m_checking;
};
