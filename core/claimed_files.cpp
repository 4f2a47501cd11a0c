// Files that tell whether a running copy of the program still uses them, and the sweep of those none does.
#include "core/claimed_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace
{
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Removes `path` when no one holds the lock on it; the lock is taken first, so a
/// maker that has not locked its new file yet finds it gone and makes another.
bool RemoveIfUnclaimed(const std::string& path)
{
    struct stat named;
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid())
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat held;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0
        && SameFile(held, named))
        removed = unlink(path.c_str()) == 0;
    close(fd);
    return removed;
}
} // namespace

bool ClaimFile(int fd, const std::string& path)
{
    while (flock(fd, LOCK_EX) != 0)
    {
        // Without locks nothing can be swept either, so the file is safe unclaimed.
        if (errno != EINTR)
            return true;
    }
    struct stat held, named;
    return fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

size_t SweepUnclaimedFiles(const std::string& folder, const std::function<bool(const std::string&)>& isDebris)
{
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (isDebris(name))
            candidates.push_back(name);
    }
    closedir(dir);
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    size_t removed = 0;
    for (const std::string& name : candidates)
        removed += RemoveIfUnclaimed(prefix + name) ? 1 : 0;
    return removed;
}
