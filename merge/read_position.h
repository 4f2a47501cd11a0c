// How far a process has read a file, from /proc, for the merge's progress.
#pragma once

#include <sys/types.h>

#include <string>

/// How far process `pid` has read the file at `realPath` (a path with its links
/// resolved): the position of a descriptor it has open on that file, as a share
/// of `size`, from 0 to 1. Negative when it has the file not open, or when the
/// process cannot be looked into.
double ReadShare(pid_t pid, const std::string& realPath, long long size);
