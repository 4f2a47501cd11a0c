// Ghostscript, or any program, run alone and timed: what the benchmarks compare against.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/argument_template.h"
#include "document/security.h"
#include "merge/command_line.h"
#include "timing.h"

/// Runs `args` (the program first, looked up on the search path without a slash) with fork and exec, its messages thrown away; returns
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
        execvp(argv[0], argv.data());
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

/// Seconds Ghostscript alone takes on the default argument vector for `inputs`; false in
/// `ok` when it failed.
inline double GhostscriptAlone(const wxString& gs, const wxArrayString& inputs, const wxString& output,
                               bool* ok = nullptr)
{
    bool ended = false;
    const double seconds =
        RunQuietly(BuildCommand(gs, DefaultGhostscriptArgs, SecuritySettings(), output, inputs).argv, nullptr, &ended);
    if (!ended)
        fprintf(stderr, "Ghostscript alone failed\n");
    if (ok)
        *ok = ended;
    return seconds;
}
