// The last bytes of a child's output, kept in amortised constant time.
#include "process/output_tail.h"

#include <utility>

void OutputTail::Append(const char* data, size_t size)
{
    m_text.append(data, size);
    // Trimmed only once twice the limit is held, so each byte is moved at most once.
    if (m_text.size() >= 2 * m_limit)
        Trim();
}

std::string OutputTail::Take(bool& cut)
{
    Trim();
    cut = m_cut;
    return std::move(m_text);
}

void OutputTail::Trim()
{
    if (m_text.size() <= m_limit)
        return;
    m_text.erase(0, m_text.size() - m_limit);
    m_cut = true;
}
