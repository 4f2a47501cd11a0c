// What tells one state of a file from another without reading it.
#pragma once

#include <sys/stat.h>

/// Device, inode, size, and modification and change times to the nanosecond. A file
/// whose stamp is unchanged has not been written, replaced, renamed over or had its
/// permissions changed since the stamp was taken.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    /// When the stamp was taken, by the clock file times come from; not compared.
    timespec taken{};

    /// False for the stamp of a file that could not be looked at.
    bool IsKnown() const { return size >= 0; }
    /// True when the file had not been written for a while when the stamp was taken.
    /// File times advance in coarse ticks (two seconds on some file systems): a file
    /// written again within the tick of its stamp would keep every part of it.
    bool IsSettled() const;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

/// The stamp of the file `info` describes, taken now.
FileStamp StampOf(const struct stat& info);
