// Times how long the main window takes to show a long source list: the files named on
// the command line (as start-up hands them over) and the same files dropped on the list,
// each from the call until the list has been painted with them.
//
// list_bench <files> <repetitions>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_support.h"
#include "frame/main_frame.h"
#include "merge/source_files.h"
#include "frame/source_list.h"

namespace
{
/// Seconds from before `add` until the shown frame has processed what it caused, painting included.
double TimeAdding(const std::function<void(PDFQuormerFrame*)>& add, size_t expected)
{
    auto* frame = new PDFQuormerFrame("ZAD Uzodave", wxPoint(50, 50), wxSize(700, 500));
    frame->Show();
    for (int i = 0; i < 20; ++i)
        wxYield();
    const auto start = Clock::now();
    add(frame);
    frame->Update();
    wxYield();
    const double seconds = Seconds(start);
    if (frame->GetSourceList()->GetCount() != expected)
        fprintf(stderr, "the list holds %u files, not %zu\n", frame->GetSourceList()->GetCount(), expected);
    frame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessIdle();
    return seconds;
}

void Report(const char* route, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    printf("%-14s best %.3f s  median %.3f s  worst %.3f s\n", route, times.front(), times[times.size() / 2],
           times.back());
}
} // namespace

int main(int argc, char** argv)
{
    const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 5000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    int wxArgc = 1;
    if (!StartApplication(wxArgc, argv))
        return 2;
    wxLog::EnableLogging(false);

    // A program name, then the files as a file manager would name them; every tenth is no PDF.
    wxArrayString arguments(1, "pdfquormer");
    wxArrayString dropped;
    for (size_t i = 0; i < files; ++i)
    {
        const wxString path = wxString::Format("/home/user/Scans/2026/batch %03zu/page %05zu.%s", i / 100, i,
                                               i % 10 == 9 ? "txt" : "pdf");
        arguments.Add(path);
        dropped.Add(path);
    }
    const size_t expected = DroppableSources(dropped).size();

    std::vector<double> commandLine, drop;
    for (int r = 0; r < repetitions; ++r)
    {
        commandLine.push_back(TimeAdding(
            [&](PDFQuormerFrame* frame) { frame->AddOfferedFiles(CommandLineFiles(arguments, wxFileName::GetCwd())); },
            expected));
        drop.push_back(TimeAdding(
            [&](PDFQuormerFrame* frame) {
                // What the native list hands its drop handler: the files' addresses, and where.
                PDFQuormerListBox* list = frame->GetSourceList();
                std::string uris;
                for (const wxString& path : dropped)
                {
                    gchar* uri = g_filename_to_uri(path.utf8_str(), nullptr, nullptr);
                    uris += std::string(uri) + "\r\n";
                    g_free(uri);
                }
                wxDataViewEvent drop(wxEVT_DATAVIEW_ITEM_DROP, list, wxDataViewItem());
                drop.SetDataFormat(wxDataFormat(wxDF_FILENAME));
                drop.SetDataSize(uris.size());
                drop.SetDataBuffer(uris.data());
                list->HandleWindowEvent(drop);
            },
            expected));
    }
    printf("%zu files named, %zu of them PDF, %d repetitions\n", files, expected, repetitions);
    Report("command line", commandLine);
    Report("drop on list", drop);
    wxEntryCleanup();
    return 0;
}
