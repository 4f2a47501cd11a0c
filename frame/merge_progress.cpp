// The progress row shown under the panel while a merge runs.
#include "frame/merge_progress.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/accessible.h"
#include "controls/layout.h"
#include "controls/plain_text.h"
#include "frame/ids.h"
#include "merge/merge_job.h"

namespace
{
// Fractions are shown in thousandths: 0.25 puts the gauge at 250.
constexpr int GaugeRange = 1000;
constexpr int TickMs = 100;

wxString Elapsed(long milliseconds)
{
    // Part seconds are dropped and minutes run on past an hour: 3725000 ms gives "62:05".
    const long seconds = milliseconds / 1000;
    return wxString::Format("%ld:%02ld", seconds / 60, seconds % 60);
}
} // namespace

MergeProgressPanel::MergeProgressPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY), m_timer(this)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_gauge = new wxGauge(this, wxID_ANY, GaugeRange, wxDefaultPosition, wxSize(120, -1),
                          wxGA_HORIZONTAL | wxGA_SMOOTH | wxGA_PROGRESS);
    SetAccessibleName(m_gauge, _("Progress"));
    row->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_label = new PlainText(this, wxID_ANY, wxString());
    row->Add(m_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_cancel = MakeButton(this, ID_CANCEL_MERGE, _("&Cancel"));
    row->Add(m_cancel, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);
    // The timer was constructed with this panel as its owner, so its ticks arrive here.
    Bind(wxEVT_TIMER, &MergeProgressPanel::OnTimer, this);
}

// Clears what the previous run left, since the same panel can serve several runs.
void MergeProgressPanel::Begin()
{
    m_determinate = false;
    m_merging = false;
    m_done = 0;
    m_inputs = 0;
    m_checking = InspectionWait();
    m_gauge->SetValue(0);
    m_gauge->Pulse();
    // CancelOff may have disabled the button during an earlier run.
    m_cancel->Enable();
    m_clock.Start();
    ShowLabel();
    m_timer.Start(TickMs);
}

void MergeProgressPanel::Update(const MergeProgress& progress)
{
    m_merging = progress.merging;
    m_done = progress.inputsDone;
    m_inputs = progress.inputs;
    m_checking = progress.checking;
    // A negative fraction means the share done is unknown; OnTimer then keeps the gauge pulsing
    // until an update brings a real one.
    m_determinate = progress.fraction >= 0;
    // Adding 0.5 rounds to the nearest step: 0.3337 gives 334, not 333.
    if (m_determinate)
        m_gauge->SetValue(int(progress.fraction * GaugeRange + 0.5));
    ShowLabel();
}

void MergeProgressPanel::End()
{
    // Without this, a later tick could pulse the gauge again after its reset.
    m_timer.Stop();
    m_gauge->SetValue(0);
}

void MergeProgressPanel::CancelOff()
{
    m_cancel->Disable();
}

void MergeProgressPanel::OnTimer(wxTimerEvent&)
{
    // Moving while nothing better is known shows the program is alive.
    if (!m_determinate)
        m_gauge->Pulse();
    ShowLabel();
}

void MergeProgressPanel::ShowLabel()
{
    // Counts the file in hand, not those finished: with 2 of 3 done it says 3 of 3, and the cap
    // keeps that when all 3 are done.
    wxString text = m_merging ? wxString::Format(_("File %zu of %zu"), std::min(m_done + 1, m_inputs), m_inputs)
                              : CheckingFilesText(m_checking);
    const wxString label = text + "  " + Elapsed(m_clock.Time());
    // Ticks come about ten times a second but the time changes once a second, so most need no new
    // layout.
    if (m_label->GetLabel() != label)
    {
        m_label->SetLabel(label);
        GetSizer()->Layout();
    }
}
