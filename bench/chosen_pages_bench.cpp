// Times one merge job, either method, on one PDF with or without a page choice, and prints its seconds.
#include <wx/app.h>

#include <cstdio>
#include <cstring>

#include "document/argument_template.h"
#include "merge/merge_job.h"
#include "timing.h"

/// The job and the loop it reports through; the run starts once the loop turns.
class BenchApp : public wxAppConsole, public MergeListener
{
public:
    bool OnInit() override
    {
        if (argc < 5 || (argv[1] != "copy" && argv[1] != "ghostscript"))
        {
            std::fprintf(stderr, "usage: chosen_pages_bench copy|ghostscript GHOSTSCRIPT INPUT OUTPUT [PAGES]\n");
            return false;
        }
        m_request.method = argv[1] == "copy" ? MergeMethod::Copy : MergeMethod::Ghostscript;
        m_request.ghostscriptPath = argv[2];
        m_request.argsTemplate = DefaultGhostscriptArgs;
        m_request.sources.Add(argv[3]);
        m_request.destination = argv[4];
        m_request.warnLossyRewrite = false;
        if (argc > 5)
            m_request.choices.push_back(PageChoice{argv[5], 0});
        CallAfter([this] {
            m_start = Clock::now();
            if (!m_job.Start(m_request))
                ExitMainLoop();
        });
        return true;
    }

    int OnExit() override { return m_ok ? 0 : 1; }

    void OnMergeProgress(const MergeProgress&) override {}
    void OnMergeFinished(const MergeResult& result) override
    {
        m_ok = result.Completes();
        if (m_ok)
            std::printf("%.3f %d\n", Seconds(m_start), result.pages);
        else
            std::fprintf(stderr, "merge failed: %s\n", static_cast<const char*>(result.report.utf8_str()));
        ExitMainLoop();
    }

private:
    MergeJob m_job{*this};
    MergeRequest m_request;
    Clock::time_point m_start;
    bool m_ok = false;
};

wxIMPLEMENT_APP_CONSOLE(BenchApp);
