#include "merge/pending_output.h"

#include <wx/filename.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/// Permission bits a file created now with the usual mode would get.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
} // namespace

PendingOutput::PendingOutput(const wxString& destination) : m_destination(destination)
{
    const wxFileName name(destination);
    // Hidden, and named after the destination so a stray one explains itself.
    wxString pattern = name.GetPathWithSep() + "." + name.GetFullName() + ".XXXXXX";
    wxCharBuffer buffer = pattern.fn_str();
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return;
    close(fd);
    m_path = wxString(buffer.data(), *wxConvFileName);
}

PendingOutput::~PendingOutput()
{
    if (IsCreated() && !m_committed)
        unlink(m_path.fn_str());
}

long long PendingOutput::GetSize() const
{
    struct stat info;
    if (!IsCreated() || stat(m_path.fn_str(), &info) != 0)
        return -1;
    return info.st_size;
}

bool PendingOutput::Commit()
{
    if (!IsCreated() || m_committed)
        return false;
    struct stat replaced;
    const mode_t mode = stat(m_destination.fn_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)
                            ? (replaced.st_mode & 07777)
                            : NewFileMode();
    chmod(m_path.fn_str(), mode);
    // rename() replaces the destination atomically: there is never a moment without one.
    if (rename(m_path.fn_str(), m_destination.fn_str()) != 0)
        return false;
    m_committed = true;
    return true;
}
