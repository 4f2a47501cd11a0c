// Times the copy merge on every PDF of a folder (in name order) and prints seconds and peak memory.
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

#include <sys/resource.h>

#include "document/copy_merge.h"

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: copy_merge_bench INPUT_FOLDER OUTPUT_FILE\n");
        return 2;
    }
    wxInitializer initializer;
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(argv[1]), &files, "*.pdf", wxDIR_FILES);
    files.Sort();
    std::vector<CopyMergeInput> inputs;
    for (const auto& file : files)
        inputs.push_back({file, wxFileName(file).GetName()});

    std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const CopyMergeResult result =
        CopyMergeDocuments(inputs, CopyMergeOptions(), wxString::FromUTF8(argv[2]), nullptr, cancel);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.end != CopyMergeEnd::Completed)
    {
        std::fprintf(stderr, "copy merge failed: %s\n", result.error.c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu files, %lld pages: %.2f s, peak %.1f MiB\n", inputs.size(), result.pages, seconds,
                usage.ru_maxrss / 1024.0);
    return 0;
}
