// A child's output stream cut into lines for an observer as the bytes come in.
#include "process/line_splitter.h"

LineSplitter::LineSplitter(const std::function<void(const std::string&)>& observer, size_t limit)
    : m_observer(observer), m_limit(limit)
{
}

void LineSplitter::Feed(const char* data, size_t size)
{
    if (!m_observer)
        return;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
        {
            Flush();
            continue;
        }
        // A line without end must not grow without bound.
        if (m_line.size() < m_limit)
            m_line += data[i];
    }
}

void LineSplitter::Flush()
{
    if (!m_observer || m_line.empty())
        return;
    if (m_line.back() == '\r')
        m_line.pop_back();
    m_observer(m_line);
    m_line.clear();
}
