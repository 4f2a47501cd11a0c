// Peak memory of this program while a Ghostscript stand-in prints a flood of output
// on both streams: the run keeps only the tail, so the peak must not grow with it.
//
//   output_memory_bench [megabytes per stream]   (default 100, so 200 MB in all)
#include <wx/init.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "merge/ghostscript_process.h"

namespace
{
// Returns the number after `field` in this process's status file, or -1 when no line starts with
// it. The field name includes its colon: for "VmHWM:", a line "VmHWM:   5120 kB" gives 5120, as
// atol skips the blanks and stops at the unit.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;

    char folder[] = "/tmp/output-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string script = std::string(folder) + "/fake-gs";
    {
        const std::string bytes = std::to_string(megabytes * 1000 * 1000);
        // The inner scope closes the stream, so the script is completely written before it is
        // started.
        std::ofstream out(script);
        // Both pipelines run in the background so that the two streams flood at once; `wait` keeps
        // the shell alive until both have ended.
        out << "#!/bin/sh\n"
            << "yes 'GPL Ghostscript stand-in: a line on the output' | head -c " << bytes << " &\n"
            << "yes 'Error: a line on the error' | head -c " << bytes << " >&2 &\n"
            << "wait\n";
    }
    chmod(script.c_str(), 0700);

    // VmHWM is a high-water mark that does not fall when memory is freed, so a reading after the
    // run still shows a peak reached during it.
    const long before = StatusKiB("VmHWM:");
    const auto start = std::chrono::steady_clock::now();
    GhostscriptProcess process;
    wxArrayString args;
    args.Add(script);
    if (!process.Start({args}, nullptr))
        return 1;
    process.Wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const ProcessResult result = process.Result();
    // rmdir removes only an empty folder, so the script goes first.
    unlink(script.c_str());
    rmdir(folder);

    std::printf("output printed: %ld MB (%ld MB per stream)\n", 2 * megabytes, megabytes);
    std::printf("output kept: %zu bytes (cut: %s), exit code %d\n", result.output.size(),
                result.outputCut ? "yes" : "no", result.exitCode);
    std::printf("run time: %.2f s\n", seconds);
    std::printf("peak resident memory: before the run %.1f MiB, after it %.1f MiB\n", before / 1024.0,
                StatusKiB("VmHWM:") / 1024.0);
    // The exit status reflects the script's run alone; the memory figures are printed for the
    // reader, not checked.
    return result.exitCode == 0 ? 0 : 1;
}
