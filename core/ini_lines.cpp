// The INI line grammar: what one line is.
#include "core/ini_lines.h"

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// Worked example: " key = v " gives nameBegin 1, nameLength 3, valueBegin 7 and valueLength 2,
// since blanks after the value belong to it.
LineParts ClassifyLine(const char* line, size_t length)
{
    LineParts parts;
    // Shortening the length keeps the carriage return out of the value, so replacing a value
    // leaves it in place.
    if (length > 0 && line[length - 1] == '\r')
        --length;
    size_t begin = 0;
    while (begin < length && IsBlank(line[begin]))
        ++begin;
    if (begin == length)
        return parts;
    parts.kind = LineParts::Ignored;
    const char first = line[begin];
    // Tested on the first non-blank character only; a ";" or "#" further along is part of the key
    // or value.
    if (first == ';' || first == '#')
        return parts;
    if (first == '[')
    {
        // The first "]" ends the name, blanks inside the brackets count, and whatever follows is
        // dropped: "[a]b]" names "a".
        const void* close = std::memchr(line + begin + 1, ']', length - begin - 1);
        if (!close)
            return parts; // a header without "]" is ignored
        parts.kind = LineParts::Header;
        parts.nameBegin = begin + 1;
        parts.nameLength = static_cast<size_t>(static_cast<const char*>(close) - line) - parts.nameBegin;
        return parts;
    }
    // Splits at the first "=", so "a=b=c" is key "a" with value "b=c".
    const void* equals = std::memchr(line + begin, '=', length - begin);
    if (!equals)
        return parts;
    const size_t equalsAt = static_cast<size_t>(static_cast<const char*>(equals) - line);
    size_t keyEnd = equalsAt;
    while (keyEnd > begin && IsBlank(line[keyEnd - 1]))
        --keyEnd;
    if (keyEnd == begin)
        return parts; // "=value": no key
    size_t valueBegin = equalsAt + 1;
    while (valueBegin < length && IsBlank(line[valueBegin]))
        ++valueBegin;
    parts.kind = LineParts::Entry;
    parts.nameBegin = begin;
    parts.nameLength = keyEnd - begin;
    parts.valueBegin = valueBegin;
    parts.valueLength = length - valueBegin;
    return parts;
}
