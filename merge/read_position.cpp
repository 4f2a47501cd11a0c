// How far a process has read a file, from /proc, for the merge's progress.
#include "merge/read_position.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{
/// The "pos:" field of a descriptor's fdinfo; -1 when it cannot be read.
long long DescriptorPosition(const std::string& fdinfo)
{
    std::ifstream in(fdinfo);
    std::string field;
    long long position = -1;
    while (in >> field)
    {
        if (field == "pos:")
        {
            in >> position;
            break;
        }
    }
    return position;
}
} // namespace

double ReadShare(pid_t pid, const std::string& realPath, long long size)
{
    // Linux tells through /proc which files a process holds open and where it reads.
    const std::string base = "/proc/" + std::to_string(pid);
    DIR* dir = opendir((base + "/fd").c_str());
    if (!dir)
        return -1;
    double share = -1;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        const ssize_t length = readlink((base + "/fd/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (length <= 0 || size_t(length) != realPath.size()
            || realPath.compare(0, realPath.size(), target, length) != 0)
            continue;
        const long long position = DescriptorPosition(base + "/fdinfo/" + entry->d_name);
        if (position < 0)
            continue;
        share = size > 0 ? std::min(1.0, double(position) / double(size)) : 0.0;
        break;
    }
    closedir(dir);
    return share;
}
