// The file Ghostscript writes a merge into, and how it takes the destination's place.
#include "merge/pending_output.h"

#include <wx/filename.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/claimed_files.h"
#include "core/posix_io.h"

namespace
{
/// The usual mode of a new file: the kernel takes the umask off it at creation.
constexpr mode_t UsualNewFileMode = 0666;

/// Learns the permissions a new file gets from one just made with the usual mode,
/// then makes it private until it is committed. The umask is never changed: it is
/// the whole process's, and other threads create files meanwhile.
bool MakePrivate(int fd, mode_t* newFileMode)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return false;
    *newFileMode = info.st_mode & 07777;
    return fchmod(fd, 0600) == 0;
}

/// Short and of fixed length, so that it fits wherever the destination's name fits.
const char HiddenPattern[] = ".pdfq-XXXXXX";

wxString FromBytes(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

/// A name of the hidden pattern's form, drawn at random.
std::string RandomHiddenName()
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = HiddenPattern;
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(std::rand());
    for (size_t i = 0; i < sizeof bytes; ++i)
        name[name.size() - sizeof bytes + i] = Letters[bytes[i] % (sizeof Letters - 1)];
    return name;
}

std::string FdPath(const char* prefix, int fd)
{
    return prefix + std::to_string(fd);
}
} // namespace

int MakeHiddenFile(const std::string& folder, std::string& path, mode_t* newFileMode)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string candidate = folder + RandomHiddenName();
        const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, UsualNewFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // A running merge's file is locked, so that a sweep of the folder passes it by.
        if (!ClaimFile(fd, candidate))
        {
            close(fd);
            continue;
        }
        mode_t mode = 0;
        if (!MakePrivate(fd, &mode))
        {
            close(fd);
            unlink(candidate.c_str());
            return -1;
        }
        if (newFileMode)
            *newFileMode = mode;
        path = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool IsHiddenFileName(const std::string& name)
{
    const size_t prefix = sizeof HiddenPattern - 1 - 6;
    if (name.size() != sizeof HiddenPattern - 1 || name.compare(0, prefix, HiddenPattern, prefix) != 0)
        return false;
    for (size_t i = prefix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

size_t SweepStaleHiddenFiles(const std::string& folder)
{
    return SweepUnclaimedFiles(folder, IsHiddenFileName);
}

PendingOutput::PendingOutput(const wxString& destination, PendingFileKind kind)
    : m_destination(destination), m_scratch(kind == PendingFileKind::Scratch)
{
    Make(kind);
    if (m_fd < 0)
        m_error = errno;
}

void PendingOutput::Make(PendingFileKind kind)
{
    m_folder = FileNameBytes(wxFileName(m_destination).GetPathWithSep());
    if (kind == PendingFileKind::Unnamed || m_scratch)
    {
        m_fd = open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, UsualNewFileMode);
        // Locked while unnamed, so that it is claimed from the moment it gets a name.
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
        if (m_fd >= 0 && !MakePrivate(m_fd, &m_newFileMode))
        {
            close(m_fd);
            m_fd = -1;
        }
        // A missing or closed folder is no reason to try a named file there.
        if (m_fd >= 0 || errno == ENOENT || errno == EACCES || errno == ENOTDIR || errno == EROFS)
            return;
    }
    if (m_scratch)
    {
        const char* temp = getenv("TMPDIR");
        m_fd = open(temp && *temp ? temp : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd < 0)
            m_fd = memfd_create("pdfq-scratch", MFD_CLOEXEC);
        return;
    }
    m_fd = MakeHiddenFile(m_folder, m_path, &m_newFileMode);
}

PendingOutput::~PendingOutput()
{
    if (!IsCreated())
        return;
    if (!m_committed)
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
        // The hidden name an unnamed file got on its way to the destination.
        if (!m_prepared.empty() && m_prepared != m_path)
            unlink(m_prepared.c_str());
    }
    // The unnamed kind vanishes with its last descriptor.
    close(m_fd);
}

wxString PendingOutput::GhostscriptPath() const
{
    if (!IsCreated())
        return wxString();
    return IsUnnamed() ? wxString(FdPath("/dev/fd/", m_fd)) : FromBytes(m_path);
}

wxString PendingOutput::ReadablePath() const
{
    if (!IsCreated())
        return wxString();
    return IsUnnamed() ? wxString(FdPath("/proc/self/fd/", m_fd)) : FromBytes(m_path);
}

wxString PendingOutput::GetPath() const
{
    if (!IsUnnamed())
        return ReadablePath();
    return wxString(FdPath(("/proc/" + std::to_string(getpid()) + "/fd/").c_str(), m_fd));
}

long long PendingOutput::GetSize() const
{
    struct stat info;
    if (!IsCreated() || m_committed)
        return -1;
    // A named file may have been replaced by its writer, so look at the name.
    const int result = IsUnnamed() ? fstat(m_fd, &info) : stat(m_path.c_str(), &info);
    return result == 0 ? info.st_size : -1;
}

bool PendingOutput::Commit()
{
    return Prepare() && Replace();
}

bool PendingOutput::Prepare()
{
    if (!IsCreated() || m_committed || m_scratch)
        return false;
    if (!m_prepared.empty())
        return true;
    const std::string destination = FileNameBytes(m_destination);
    struct stat replaced;
    const mode_t mode = stat(destination.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)
                            ? (replaced.st_mode & 07777)
                            : m_newFileMode;
    // On disk before it takes the name, so that a crash leaves the old or the new document.
    fsync(m_fd);

    if (!IsUnnamed())
    {
        chmod(m_path.c_str(), mode);
        m_prepared = m_path;
        return true;
    }
    fchmod(m_fd, mode);
    // linkat cannot replace a name, so the file gets a hidden one first.
    const std::string source = FdPath("/proc/self/fd/", m_fd);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string candidate = m_folder + RandomHiddenName();
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            m_prepared = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PendingOutput::Replace()
{
    if (m_prepared.empty() || m_committed)
        return false;
    const std::string destination = FileNameBytes(m_destination);
    // rename() replaces the destination atomically: there is never a moment without one.
    if (rename(m_prepared.c_str(), destination.c_str()) != 0)
        return false;
    m_committed = true;
    return true;
}
