// Reusing an earlier inspection while the file is still the one inspected.
#include "document/reinspection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsStillTheFile(const wxString& path, const FileStamp& stamp)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || name.length() == 0)
        return false;
    // Non-blocking, like the inspection itself: a FIFO in the file's place must not hang.
    const int fd = open(name.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && StampOf(info) == stamp;
    close(fd);
    return same;
}

InputInspection InspectIfChanged(const wxString& path, const InputInspection& known, const InputInspector& inspect)
{
    // A read that failed may succeed now; only what the content said is kept.
    if (known.stamp.IsSettled() && known.problem != InputProblem::Unreadable
        && known.problem != InputProblem::TooManyOpenFiles && IsStillTheFile(path, known.stamp))
        return known;
    return inspect(path);
}
