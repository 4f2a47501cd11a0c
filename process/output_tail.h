// The last bytes of a child's output, kept in amortised constant time.
#pragma once

#include <cstddef>
#include <string>

/// Keeps the last `limit` bytes of what is appended, in amortised constant time.
class OutputTail
{
public:
    explicit OutputTail(size_t limit) : m_limit(limit) {}

    void Append(const char* data, size_t size);
    /// The kept bytes; `cut` tells whether earlier ones were dropped.
    std::string Take(bool& cut);

private:
    void Trim();

    size_t m_limit;
    std::string m_text;
    bool m_cut = false;
};
