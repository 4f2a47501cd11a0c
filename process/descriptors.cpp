// Small helpers for file descriptors handed to child processes.
#include "process/descriptors.h"

#include <wx/intl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Makes and closes descriptors for child processes, keeps them off numbers 0 to 2, and words the
// error for running out.
int AboveStandardStreams(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // Closed even when the duplication failed, so the caller never has to.
    close(fd);
    return moved;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    // Makes a repeated close harmless: ~Prepared revisits the ends Spawn already closed.
    fd = -1;
}

bool MakePipe(Pipe& pipe)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    pipe.read = AboveStandardStreams(fds[0]);
    pipe.write = AboveStandardStreams(fds[1]);
    // Checked only after both are stored, so the owner can close a lone end.
    return pipe.read >= 0 && pipe.write >= 0;
}

bool IsDescriptorLimit(int error)
{
    return error == EMFILE || error == ENFILE;
}

wxString DescriptorLimitText()
{
    return _("Too many files are open at once: the limit on open files was reached.\nMerge fewer files at a "
             "time, or raise the limit (\"ulimit -n\" in the shell that starts the program), then try again.");
}
