// The INI line grammar: what one line is, and the lines of an open file read piece by piece.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/posix_io.h"

/// What one line of the text is; offsets count from the line's start, which excludes
/// the line break.
struct LineParts
{
    enum Kind
    {
        Blank,
        Ignored, // comments and malformed lines
        Header,
        Entry
    } kind = Blank;
    size_t nameBegin = 0, nameLength = 0; // the section's name or the key
    size_t valueBegin = 0, valueLength = 0;
};

/// Classifies one line (without its line break; a carriage return before it does not
/// count). Sections are *[Name]* lines, entries *Key=Value* lines; blanks before and after
/// the key and before the value do not count; comments and lines without "=" or without
/// a key are ignored.
LineParts ClassifyLine(const char* line, size_t length);

/// Calls `handle(line, length, offset)` for every line of the open file, in order,
/// reading it piece by piece so that a large file never has to be held whole.
template <typename Handler>
bool ForEachLine(int fd, Handler handle)
{
    std::vector<char> buffer(1 << 20);
    std::string carried; // a line begun in an earlier piece
    size_t carriedOffset = 0;
    size_t offset = 0;
    for (;;)
    {
        const ssize_t got = ReadAt(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const char* piece = buffer.data();
        const size_t size = static_cast<size_t>(got);
        size_t pos = 0;
        while (const void* found = std::memchr(piece + pos, '\n', size - pos))
        {
            const size_t end = static_cast<size_t>(static_cast<const char*>(found) - piece);
            if (carried.empty())
                handle(piece + pos, end - pos, offset + pos);
            else
            {
                carried.append(piece + pos, end - pos);
                handle(carried.data(), carried.size(), carriedOffset);
                carried.clear();
            }
            pos = end + 1;
        }
        if (pos < size)
        {
            if (carried.empty())
                carriedOffset = offset + pos;
            carried.append(piece + pos, size - pos);
        }
        offset += size;
    }
    if (!carried.empty())
        handle(carried.data(), carried.size(), carriedOffset);
    return true;
}
