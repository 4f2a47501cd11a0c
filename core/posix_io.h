// Small POSIX helpers every room uses: writing a whole buffer, and a file name's bytes.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

/// Writes all of `data` to `fd`, going on after short writes and interrupted calls.
bool WriteAll(int fd, const char* data, size_t size);
inline bool WriteAll(int fd, const std::string& data)
{
    return WriteAll(fd, data.data(), data.size());
}

/// The bytes the system knows a file name by; empty when the name cannot be converted.
std::string FileNameBytes(const wxString& path);
