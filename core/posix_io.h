// Small POSIX helpers every room uses: reading a whole file, writing a whole buffer, and a file name's bytes.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

#include <sys/types.h>

/// Reads up to `size` bytes at `offset` as pread does, going on after interrupted calls.
ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset);
/// Reads the whole regular file open as `fd` into `text`, from its start, however it
/// grows meanwhile; false when it is no regular file or cannot be read.
bool ReadAll(int fd, std::string* text);
/// Writes all of `data` to `fd`, going on after short writes and interrupted calls.
bool WriteAll(int fd, const char* data, size_t size);
inline bool WriteAll(int fd, const std::string& data)
{
    return WriteAll(fd, data.data(), data.size());
}

/// The bytes the system knows a file name by; empty when the name cannot be converted.
std::string FileNameBytes(const wxString& path);
