// Running one merge job to its end in a test.
#pragma once

#include <wx/arrstr.h>

#include <string>
#include <vector>

#include "document/argument_template.h"
#include "merge/merge_job.h"
#include "support/fixtures.h"
#include "support/merge_wait.h"

/// Runs one merge job with the real Ghostscript and the default arguments, the way
/// Quorm starts it, and keeps what the job told its listener.
class MergeJobRun : public MergeListener
{
public:
    MergeJobRun() : m_job(*this) {}

    /// Merges `sources` (UTF-8 paths) into `destination`; fails when it did not end in time.
    ::testing::AssertionResult Run(const std::vector<std::string>& sources, const std::string& destination,
                                   bool bookmarkEachFile = false)
    {
        MergeRequest request;
        request.ghostscriptPath = wxString::FromUTF8(GhostscriptPath());
        request.argsTemplate = argsTemplate;
        for (const auto& source : sources)
            request.sources.Add(wxString::FromUTF8(source));
        request.destination = wxString::FromUTF8(destination);
        request.bookmarkEachFile = bookmarkEachFile;
        request.method = method;
        request.warnLossyRewrite = warn;
        request.security = security;
        request.choices = choices;
        request.padOddFiles = padOddFiles;
        m_finished = false;
        if (!m_job.Start(request))
            return ::testing::AssertionFailure() << "the merge did not start";
        return WaitForMergeEnd([this] { return m_finished; }, std::chrono::minutes(2));
    }

    /// The result's encryption.
    SecuritySettings security;
    MergeMethod method = MergeMethod::Ghostscript;
    wxString argsTemplate = DefaultGhostscriptArgs;
    /// The pages chosen of each source, and whether odd sources are padded.
    std::vector<PageChoice> choices;
    bool padOddFiles = false;
    /// The answer to the question before a lossy rewrite, and whether it is asked.
    bool warn = false;
    LossyRewriteAnswer answer = LossyRewriteAnswer::RewriteAnyway;
    /// The reports of the questions asked, in order.
    std::vector<wxString> questions;
    MergeResult result;

    void OnMergeProgress(const MergeProgress&) override {}
    void OnMergeFinished(const MergeResult& finished) override
    {
        result = finished;
        m_finished = true;
    }
    LossyRewriteAnswer OnLossyRewrite(const wxString& report, bool) override
    {
        questions.push_back(report);
        return answer;
    }

private:
    MergeJob m_job;
    bool m_finished = false;
};
