// Whether a process still runs.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "support/temp_dir.h"
#include "support/wait_until.h"

/// True once `pid` no longer runs (gone, or a zombie nobody reaped yet).
inline bool ProcessGone(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

/// Waits up to `limit` for `pid` to be gone; true when it is.
inline bool GoneWithin(pid_t pid, std::chrono::milliseconds limit)
{
    return WaitUntil([pid] { return ProcessGone(pid); }, limit, nullptr);
}
