// Times one merge method of the program on every PDF of a folder (in name order) and prints
// seconds and this process's peak memory: the copy merge, Ghostscript on the default
// arguments, or the copy's check of page content alone (each input read as the copy reads it).
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include <time.h>

#include <sys/resource.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "document/content_check.h"
#include "document/copy_merge.h"
#include "ghostscript_alone.h"

namespace
{
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// Reads each input as the copy does, then times the check of its page content alone:
/// prints the check's processor seconds and the damaged pages found.
int TimeContentCheck(const wxArrayString& files)
{
    double seconds = 0;
    size_t damaged = 0;
    const std::atomic<bool> stop{false};
    for (const auto& file : files)
    {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processFile(file.utf8_string().c_str());
        QPDFPageDocumentHelper(pdf).pushInheritedAttributesToPage();
        const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        pdf.getAllObjects();
        // Processor time of this thread: on a busy machine the wall clock also counts the waits.
        const double before = ThreadSeconds();
        damaged += DamagedContentPages(pdf, pages, stop).size();
        seconds += ThreadSeconds() - before;
    }
    std::printf("%.3f %zu\n", seconds, damaged);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4
        || (std::strcmp(argv[1], "copy") != 0 && std::strcmp(argv[1], "ghostscript") != 0
            && std::strcmp(argv[1], "check") != 0))
    {
        std::fprintf(stderr, "usage: copy_merge_bench copy|ghostscript|check INPUT_FOLDER OUTPUT_FILE\n");
        return 2;
    }
    wxInitializer initializer;
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(argv[2]), &files, "*.pdf", wxDIR_FILES);
    files.Sort();
    const wxString output = wxString::FromUTF8(argv[3]);

    if (std::strcmp(argv[1], "check") == 0)
        return TimeContentCheck(files);

    const auto start = Clock::now();
    bool done = false;
    if (std::strcmp(argv[1], "copy") == 0)
    {
        std::vector<CopyMergeInput> inputs;
        for (const auto& file : files)
            inputs.push_back({file, wxFileName(file).GetName()});
        std::atomic<bool> cancel{false};
        const CopyMergeResult result = CopyMergeDocuments(inputs, CopyMergeOptions(), output, nullptr, cancel);
        done = result.end == CopyMergeEnd::Completed;
        if (!done)
            std::fprintf(stderr, "copy merge failed: %s\n", result.error.c_str());
    }
    else
    {
        GhostscriptAlone("gs", files, output, &done);
    }
    const double seconds = Seconds(start);
    if (!done)
        return 1;
    // The program's own memory: Ghostscript's child is not counted (RUSAGE_SELF).
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.2f %.1f\n", seconds, usage.ru_maxrss / 1024.0);
    return 0;
}
