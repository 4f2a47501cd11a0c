// The application object of pdfquormer-merge: the checks, one merge on a window-free event loop, and its end.
#pragma once

#include <wx/app.h>

#include <csignal>
#include <memory>
#include <vector>

#include "merge/merge_job.h"

class wxEventLoopSource;

/// Runs one merge from the command line: the arguments and checks first, then the
/// merge job beside a console event loop, which a stop signal reaches through a pipe.
/// OnRun returns the exit status.
class MergeApp : public wxAppConsole, private MergeListener
{
public:
    MergeApp();
    ~MergeApp() override;

    bool OnInit() override;
    int OnRun() override;
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    void OnEventLoopExit(wxEventLoopBase* loop) override;

    /// The stop signal that ended the last run unwritten (0 for none): main ends by it
    /// once the application object has cleaned up.
    static int StopSignal();

private:
    int Run();
    void OnMergeProgress(const MergeProgress& progress) override;
    void OnMergeFinished(const MergeResult& result) override;
    LossyRewriteAnswer OnLossyRewrite(const wxString& report, bool canCopy) override;
    /// On the event loop, after a stop signal arrived.
    void OnStop();
    void ClearProgress();

    std::unique_ptr<MergeJob> m_job;
    wxEventLoopSource* m_stopSource = nullptr;
    int m_status = 0;
    bool m_showProgress = false;
    bool m_progressShown = false;
    /// Pages each input gives, for the progress line.
    std::vector<int> m_pages;
    wxString m_output;
};
