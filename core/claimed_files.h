// Files that tell whether a running copy of the program still uses them, and the sweep of those none does.
#pragma once

#include <functional>
#include <string>

/// Marks the file just made at `path` (open as `fd`) as in use by this process for as
/// long as `fd` stays open: a lock on the file, which the system lets go when the
/// process ends however it ends. False when a sweep removed the file before the lock
/// was taken; it must then be made again under another name.
bool ClaimFile(int fd, const std::string& path);

/// Removes the files in `folder` (no trailing slash needed) whose names `isDebris`
/// accepts, when they are regular files of this user that no running process claims.
/// A file whose claim cannot be told (a file system without locks) is kept. Returns
/// how many were removed.
size_t SweepUnclaimedFiles(const std::string& folder, const std::function<bool(const std::string&)>& isDebris);
