// The locked, atomic update of an INI file on disk.
#include "core/ini_file_update.h"

#include <chrono>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/claimed_files.h"
#include "core/posix_io.h"

namespace
{

/// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

/// Opens the file and holds an exclusive lock on it. A writer that replaced the file
/// while this one waited has left the lock on the old file; then the new one is locked.
int OpenLocked(const std::string& path, bool* created)
{
    // A busy writer may replace the file many times in a row while this one waits:
    // keep trying for a while rather than a fixed number of times.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        *created = false;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            *created = true;
        else if (errno == EEXIST)
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not hang us
        if (fd < 0)
        {
            if (errno == ENOENT) // removed between the two opens
                continue;
            return -1;
        }
        while (flock(fd, LOCK_EX) != 0)
        {
            if (errno != EINTR)
            {
                close(fd);
                return -1;
            }
        }
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

bool IsWritable(const std::string& path, const struct stat& info)
{
    // Root may write anything; a file without any write permission still counts as read-only.
    return S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

/// Whole text to a temporary file beside `path`, flushed, then renamed over it.
/// Returns 1 on success, 0 on failure, -1 when the folder does not let us create a file.
int ReplaceAtomically(const std::string& path, const std::string& text, const struct stat& old, bool created)
{
    const std::string folder = FolderOf(path);
    std::string name;
    int fd = -1;
    // Claimed, so that a start-up sweep tells it from what a killed writer left.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        name = folder + "/" + IniTempNamePrefix(path) + "XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            // Only a folder the user may not write to calls for writing in place; on a full
            // disk that would risk a half-written file.
            return errno == EACCES || errno == EPERM ? -1 : 0;
        if (!ClaimFile(fd, name))
        {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return 0;
    Descriptor temp(fd);
    // A file created just now got the usual mode less the umask when it was opened.
    const mode_t mode = old.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0;
    if (ok && !created && geteuid() == 0)
        (void)!fchown(fd, old.st_uid, old.st_gid);
    ok = ok && WriteAll(fd, text) && fsync(fd) == 0;
    // The claim holds until the rename is done.
    if (!ok || rename(name.c_str(), path.c_str()) != 0)
    {
        unlink(name.c_str());
        return 0;
    }
    temp.Reset();
    Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
    return 1;
}

bool RewriteInPlace(const std::string& path, const std::string& text)
{
    Descriptor fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return fd.Get() >= 0 && WriteAll(fd.Get(), text) && ftruncate(fd.Get(), static_cast<off_t>(text.size())) == 0
           && fsync(fd.Get()) == 0;
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string IniFileTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(static_cast<size_t>(info.st_size) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return path;
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

std::string IniTempNamePrefix(const std::string& target)
{
    return "." + target.substr(target.rfind('/') + 1) + ".";
}

bool UpdateIniFile(const std::string& path, const std::function<void(IniDocument&)>& change)
{
    const std::string target = IniFileTarget(path);
    bool created = false;
    Descriptor fd(OpenLocked(target, &created));
    if (fd.Get() < 0)
        return false;
    struct stat info;
    if (fstat(fd.Get(), &info) != 0 || !IsWritable(target, info))
        return false;

    std::string text;
    if (!ReadAll(fd.Get(), &text))
        return false;
    IniDocument document(std::move(text));
    change(document);
    const std::string result = document.Text();

    int replaced = ReplaceAtomically(target, result, info, created);
    if (replaced < 0)
        replaced = RewriteInPlace(target, result) ? 1 : 0;
    if (replaced == 0)
    {
        if (created)
            unlink(target.c_str());
        return false;
    }
    return true;
}
