// Times one merge method of the program on every PDF of a folder (in name order) and prints
// seconds and this process's peak memory: the copy merge, or Ghostscript on the default arguments.
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>

#include "document/copy_merge.h"
#include "ghostscript_alone.h"

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[1], "copy") != 0 && std::strcmp(argv[1], "ghostscript") != 0))
    {
        std::fprintf(stderr, "usage: copy_merge_bench copy|ghostscript INPUT_FOLDER OUTPUT_FILE\n");
        return 2;
    }
    wxInitializer initializer;
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(argv[2]), &files, "*.pdf", wxDIR_FILES);
    files.Sort();
    const wxString output = wxString::FromUTF8(argv[3]);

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
