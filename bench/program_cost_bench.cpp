// Times the program's own work around a merge, with a Ghostscript stand-in of fixed
// duration (bench/standin_ghostscript.cpp) in place of the real one: from Quorm to the
// start of Ghostscript, from its end to the end of the run, and how late the event loop
// answered meanwhile. The list has counted its files' pages before Quorm, as it has when
// a person clicks it.
//
// program_cost_bench <work folder> <stand-in> <repetitions> <inputs>...
// The work folder holds one.pdf (a one-page input) and result-<inputs>.pdf for each size.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/ids.h"
#include "frame/main_frame.h"
#include "frame/source_list.h"
#include "support/wait_until.h"

#include "bench/bench_support.h"
#include "bench/merge_probes.h"

namespace
{
/// Notes the moment the merge's last message has been handled: the job reports its end
/// through a call queued on the event loop, which this runs itself to see when it returns.
class EndWatch : public wxEventFilter
{
public:
    explicit EndWatch(PDFQuormerFrame* frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~EndWatch() override { wxEvtHandler::RemoveFilter(this); }
    Clock::time_point end;
    bool ended = false;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_ASYNC_METHOD_CALL || !m_frame->IsMerging())
            return Event_Skip;
        static_cast<wxAsyncMethodCallEvent&>(event).Execute();
        if (!m_frame->IsMerging() && !ended)
        {
            end = Clock::now();
            ended = true;
        }
        return Event_Processed;
    }

private:
    PDFQuormerFrame* m_frame;
};

struct RunTimes
{
    double toStart = 0;
    double after = 0;
    double latency = 0;
    bool ok = false;
};

double SteadySeconds(Clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

RunTimes OneRun(PDFQuormerFrame* frame, const std::string& timesFile, const wxString& destination)
{
    RunTimes times;
    wxRemoveFile(destination);
    std::filesystem::remove(timesFile);

    wxEventLoop loop;
    LatencyProbe probe(frame, &loop);
    probe.started = false;
    EndWatch watch(frame);
    Clock::time_point quorm;
    // Quorm is handled inside the loop, so its own time counts as lateness too.
    wxTheApp->CallAfter([&] {
        quorm = Clock::now();
        probe.started = true;
        wxCommandEvent event(wxEVT_MENU, ID_QUORM);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    });
    probe.Start(LatencyProbe::PeriodMs);
    loop.Run();
    probe.Stop();
    times.latency = probe.worst;

    std::ifstream log(timesFile);
    double gsStart = 0, gsEnd = 0;
    if (!(log >> gsStart >> gsEnd) || !watch.ended || !wxFileExists(destination))
    {
        fprintf(stderr, "the merge did not run through the stand-in\n");
        return times;
    }
    times.toStart = gsStart - SteadySeconds(quorm);
    times.after = SteadySeconds(watch.end) - gsEnd;
    times.ok = true;
    return times;
}

bool AllCounted(PDFQuormerFrame* frame)
{
    const PDFQuormerListBox* list = frame->GetSourceList();
    for (size_t i = 0; i < list->GetCount(); ++i)
        if (list->GetPageCount(i) < 0)
            return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        fprintf(stderr, "usage: %s <work folder> <stand-in> <repetitions> <inputs>...\n", argv[0]);
        return 2;
    }
    int wxArgc = 1;
    if (!StartApplication(wxArgc, argv))
        return 2;
    int result = 0;
    {
        wxLogNull noLog;
        const std::filesystem::path work = std::filesystem::absolute(argv[1]);
        const wxString standIn = wxString::FromUTF8(std::filesystem::absolute(argv[2]).string());
        const int repetitions = std::max(1, atoi(argv[3]));
        const std::string timesFile = (work / "standin-times").string();
        setenv("STANDIN_TIMES", timesFile.c_str(), 1);
        // The settings file goes to the working directory.
        wxSetWorkingDirectory(wxString::FromUTF8(work.string()));
        FailOnDialog hook;
        hook.Register();

        printf("%8s  %22s  %22s  %22s\n", "inputs", "Quorm to Ghostscript", "after Ghostscript", "event loop late by");
        for (int a = 4; a < argc; ++a)
        {
            const size_t count = std::strtoul(argv[a], nullptr, 10);
            const std::filesystem::path in = work / ("in-" + std::to_string(count));
            std::filesystem::create_directories(in);
            wxArrayString inputs;
            for (size_t i = 1; i <= count; ++i)
            {
                char name[32];
                snprintf(name, sizeof name, "input %05zu.pdf", i);
                const auto path = in / name;
                if (!std::filesystem::exists(path))
                {
                    std::filesystem::copy_file(work / "one.pdf", path);
                    // Files a person lists were written a while ago; one written just
                    // before it was inspected is inspected again at Quorm.
                    std::filesystem::last_write_time(path,
                                                     std::filesystem::last_write_time(path) - std::chrono::hours(1));
                }
                inputs.Add(wxString::FromUTF8(path.string()));
            }
            const std::string resultPdf = (work / ("result-" + std::to_string(count) + ".pdf")).string();
            setenv("STANDIN_RESULT", resultPdf.c_str(), 1);

            auto* frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(700, 500));
            frame->Show();
            Preferences& preferences = frame->GetPreferences();
            preferences.ghostscriptPath = standIn;
            preferences.ghostscriptArgs = DefaultGhostscriptArgs;
            preferences.leaveOpen = true;
            preferences.resetSourceList = false;
            preferences.openFile = false;
            preferences.bookmarkEachFile = getenv("BOOKMARK_EACH_FILE") != nullptr;
            frame->AddSourceFiles(inputs);
            frame->GetDestinationFolderField()->ChangeValue(wxString::FromUTF8(work.string()));
            frame->GetDestinationFileField()->ChangeValue("merged");
            if (!WaitUntil([&] { return AllCounted(frame); }, std::chrono::minutes(10)))
                fprintf(stderr, "the list did not count its pages\n");

            std::vector<double> toStart, after, latency;
            for (int r = 0; r < repetitions; ++r)
            {
                const RunTimes t = OneRun(frame, timesFile, wxString::FromUTF8((work / "merged.pdf").string()));
                if (!t.ok || hook.seen)
                {
                    result = 1;
                    break;
                }
                toStart.push_back(t.toStart);
                after.push_back(t.after);
                latency.push_back(t.latency);
                fprintf(stderr, "  %zu inputs, run %d: %.1f ms to start, %.1f ms after, %.1f ms late\n", count, r + 1,
                        t.toStart * 1000, t.after * 1000, t.latency * 1000);
            }
            frame->Destroy();
            wxTheApp->ProcessIdle();
            if (toStart.empty())
                break;
            printf("%8zu  %19.1f ms  %19.1f ms  %9.1f ms (median %5.1f)\n", count, Median(toStart) * 1000,
                   Median(after) * 1000, *std::max_element(latency.begin(), latency.end()) * 1000,
                   Median(latency) * 1000);
            fflush(stdout);
        }
        hook.Unregister();
    }
    wxEntryCleanup();
    return result;
}
