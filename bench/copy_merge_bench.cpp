// Times one merge method of the program on every PDF of a folder (in name order) and prints
// seconds and this process's peak memory: the copy merge, or Ghostscript on the default arguments.
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/command_split.h"
#include "document/argument_template.h"
#include "document/copy_merge.h"
#include "document/security.h"
#include "merge/command_line.h"

namespace
{
bool Ghostscript(const wxArrayString& files, const wxString& output)
{
    const wxArrayString args = SplitCommandLine(
        BuildCommandLine("gs", DefaultGhostscriptArgs, SecuritySettings(), output, BuildInputList(files)));
    std::vector<wxCharBuffer> buffers;
    for (const auto& arg : args)
        buffers.push_back(arg.fn_str());
    std::vector<char*> argv;
    for (auto& buffer : buffers)
        argv.push_back(buffer.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        execvp("gs", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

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

    const auto start = std::chrono::steady_clock::now();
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
        done = Ghostscript(files, output);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done)
        return 1;
    // The program's own memory: Ghostscript's child is not counted (RUSAGE_SELF).
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.2f %.1f\n", seconds, usage.ru_maxrss / 1024.0);
    return 0;
}
