// Moving a file's times where a test needs them.
#pragma once

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "support/temp_dir.h"

/// Dates the file's last write an hour back, as for a file a person lists: a stamp
/// taken right after a write is not trusted, as a second write within the same tick
/// of the file clock would go unseen.
inline bool Settle(const std::string& path)
{
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 3600;
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

/// Waits until the file clock has moved past `time`, so that a change made now shows in
/// the times it gives (file systems with coarse times tick every few milliseconds).
inline void WaitForFileClockPast(const std::string& folder, const timespec& time)
{
    const std::string probe = folder + "/clock";
    for (;;)
    {
        WriteFileText(probe, "tick");
        struct stat info;
        if (stat(probe.c_str(), &info) == 0
            && (info.st_ctim.tv_sec > time.tv_sec
                || (info.st_ctim.tv_sec == time.tv_sec && info.st_ctim.tv_nsec > time.tv_nsec)))
            break;
    }
    std::remove(probe.c_str());
}
