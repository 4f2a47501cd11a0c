// Private temporary folders of this program's child processes, and the sweep of stale ones.
#include "process/private_folder.h"

#include <wx/filename.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/posix_io.h"

namespace
{

const char FolderPrefix[] = "pdfquormer-";

std::string TempFolder()
{
    return FileNameBytes(wxFileName::GetTempDir());
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

/// The pid in a private folder's name "pdfquormer-<pid>-XXXXXX", or 0.
pid_t FolderOwner(const std::string& name)
{
    const size_t prefix = sizeof FolderPrefix - 1;
    if (name.compare(0, prefix, FolderPrefix) != 0)
        return 0;
    size_t end = prefix;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (end == prefix || end - prefix > 9 || name.size() != end + 7 || name[end] != '-')
        return 0;
    return pid_t(std::stol(name.substr(prefix, end - prefix)));
}

/// "pdfquormer-XXXXXX": the folder in which earlier versions kept the passwords in
/// clear text, left behind when they were killed.
bool IsEarlierPasswordFolder(const std::string& name)
{
    const size_t prefix = sizeof FolderPrefix - 1;
    return name.size() == prefix + 6 && name.compare(0, prefix, FolderPrefix) == 0
           && std::all_of(name.begin() + prefix, name.end(),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

PrivateFolder::PrivateFolder()
{
    std::string folder = TempFolder() + "/" + FolderPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (mkdtemp(folder.data()))
        m_path = folder;
}

PrivateFolder::~PrivateFolder()
{
    if (!m_path.empty())
        RemoveTree(m_path);
}

void SweepStalePrivateFolders()
{
    const std::string base = TempFolder();
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        const pid_t owner = FolderOwner(name);
        const bool earlier = IsEarlierPasswordFolder(name);
        if ((owner <= 0 && !earlier) || owner == getpid())
            continue;
        struct stat info;
        const std::string path = base + "/" + name;
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        // Earlier versions named no pid; no run of theirs lasts a day.
        if (earlier)
        {
            if (time(nullptr) - info.st_mtime > 24 * 60 * 60)
                stale.push_back(path);
            continue;
        }
        // EPERM means the pid runs, under another user.
        if (kill(owner, 0) != 0 && errno == ESRCH)
            stale.push_back(path);
    }
    closedir(dir);
    for (const std::string& path : stale)
        RemoveTree(path);
}
