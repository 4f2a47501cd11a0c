// A file's stamp taken from its status.
#include "document/file_stamp.h"

#include <time.h>

namespace
{
// Builds file stamps from a stat result, compares them without the time of taking, and judges
// whether a stamp is old enough to rely on.
constexpr time_t SettledAfterSeconds = 2;
} // namespace

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
           && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

bool FileStamp::IsSettled() const
{
    // Only whole seconds count: a file modified at second 100 is unsettled at 102.9 and settled
    // from 103.
    return IsKnown() && taken.tv_sec - modified.tv_sec > SettledAfterSeconds;
}

FileStamp StampOf(const struct stat& info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    clock_gettime(CLOCK_REALTIME, &stamp.taken);
    return stamp;
}
