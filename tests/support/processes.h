// Whether a process still runs.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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

/// The processes whose parent is `parent`, zombies included.
inline std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> found;
    for (const std::string& name : FolderEntries("/proc"))
    {
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadFileText("/proc/" + name + "/stat");
        const size_t paren = stat.rfind(')');
        if (paren == std::string::npos)
            continue;
        char state = 0;
        int parentOf = 0;
        if (std::sscanf(stat.c_str() + paren + 1, " %c %d", &state, &parentOf) == 2 && parentOf == parent)
            found.push_back(std::stoi(name));
    }
    return found;
}
