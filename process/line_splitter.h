// A child's output stream cut into lines for an observer as the bytes come in.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

/// Hands complete lines of one stream to an observer as the bytes come in, without
/// their line break (a "\r" before it goes too).
class LineSplitter
{
public:
    /// A line longer than `limit` bytes is cut there. `observer` may be empty, and must
    /// outlive this object.
    LineSplitter(const std::function<void(const std::string&)>& observer, size_t limit);

    void Feed(const char* data, size_t size);
    /// Hands over the last line, which had no line break.
    void Flush();

private:
    const std::function<void(const std::string&)>& m_observer;
    size_t m_limit;
    std::string m_line;
};
