// Helpers the benchmark drivers share: timing, medians, the application object and Ghostscript alone.
#pragma once
// What the benchmark drivers share: timing, medians and Ghostscript run alone.

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.h"
#include "core/command_split.h"
#include "document/argument_template.h"
#include "document/security.h"
#include "merge/command_line.h"

using Clock = std::chrono::steady_clock;

/// Creates the program's application object and starts the toolkit; false, with the
/// reason on standard error, when there is no display.
inline bool StartApplication(int& argc, char** argv)
{
    wxApp::SetInstance(new PDFQuormerApp);
    if (wxEntryStart(argc, argv))
        return true;
    fprintf(stderr, "cannot initialise the GUI (no display?)\n");
    return false;
}

inline double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Runs `args` (the program first) with fork and exec, its messages thrown away; returns
/// the wall seconds, with the child's processor time in `usage` when given. False in `ok`
/// when it did not exit with 0.
inline double RunQuietly(const wxArrayString& args, rusage* usage = nullptr, bool* ok = nullptr)
{
    std::vector<wxCharBuffer> buffers;
    for (const auto& a : args)
        buffers.push_back(a.fn_str());
    std::vector<char*> argv;
    for (auto& b : buffers)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ignored{};
    wait4(pid, &status, 0, usage ? usage : &ignored);
    const double seconds = Seconds(start);
    if (ok)
        *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return seconds;
}

/// Seconds Ghostscript alone takes on the default argument vector for `inputs`.
inline double GhostscriptAlone(const wxString& gs, const wxArrayString& inputs, const wxString& output)
{
    bool ok = false;
    const double seconds = RunQuietly(SplitCommandLine(BuildCommandLine(gs, DefaultGhostscriptArgs, SecuritySettings(),
                                                                        output, BuildInputList(inputs))),
                                      nullptr, &ok);
    if (!ok)
        fprintf(stderr, "Ghostscript alone failed\n");
    return seconds;
}
