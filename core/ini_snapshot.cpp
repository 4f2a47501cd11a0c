// The entries of an INI file as they were when it was read once.
#include "core/ini_snapshot.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ini_lines.h"
#include "core/posix_io.h"

// Without O_NONBLOCK a FIFO in the file's place would hang the program until someone writes to it.
IniSnapshot::IniSnapshot(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
{
    m_sections.assign(1, std::string());
    if (m_fd < 0)
        return;
    // Only a file rewritten in place is ever seen half-written; its writer holds this lock.
    while (flock(m_fd, LOCK_SH) != 0 && errno == EINTR)
    {
    }
    uint32_t current = 0;
    // Shared by both ways of reading below. It turns offsets within the line into offsets within
    // the file: "k=v" at offset 4 gives keyOffset 4 and valueOffset 6.
    const auto index = [&](const char* line, size_t length, size_t offset) {
        const LineParts parts = ClassifyLine(line, length);
        if (parts.kind == LineParts::Header)
        {
            m_sections.emplace_back(line + parts.nameBegin, parts.nameLength);
            current = static_cast<uint32_t>(m_sections.size() - 1);
        }
        else if (parts.kind == LineParts::Entry)
        {
            m_entries.push_back(Entry{offset + parts.nameBegin, offset + parts.valueBegin,
                                      static_cast<uint32_t>(parts.nameLength), static_cast<uint32_t>(parts.valueLength),
                                      current});
        }
    };
    struct stat info;
    // Anything but a regular file, such as a FIFO or a folder, leaves this false and ends up with
    // no entries.
    bool read = fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    // Measured while the shared lock is held. A file of exactly InMemoryLimit bytes is still kept
    // in memory.
    m_inMemory = read && info.st_size <= InMemoryLimit;
    if (m_inMemory)
    {
        // An ordinary settings file is kept whole: nothing done to the file later shows.
        read = ReadAll(m_fd, &m_text);
        size_t pos = 0;
        while (read && pos < m_text.size())
        {
            const void* newline = std::memchr(m_text.data() + pos, '\n', m_text.size() - pos);
            const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - m_text.data())
                                       : m_text.size();
            index(m_text.data() + pos, end - pos, pos);
            pos = end + 1;
        }
    }
    else if (read)
    {
        read = ForEachLine(m_fd, index);
    }
    // Lets waiting writers go on. The descriptor stays open, because ReadBytes fetches the keys
    // and values of a large file through it later, without the lock.
    flock(m_fd, LOCK_UN);
    if (!read)
    {
        // A read that failed midway may have indexed some lines already. They are dropped, so that
        // Find does not answer from part of a file.
        m_entries.clear();
        m_sections.assign(1, std::string());
    }
}

IniSnapshot::~IniSnapshot()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Expects offsets taken from an Entry. After a failure `bytes` may be partly filled, so callers
// must go by the result.
bool IniSnapshot::ReadBytes(size_t offset, size_t length, std::string* bytes) const
{
    if (m_inMemory)
    {
        bytes->assign(m_text, offset, length);
        return true;
    }
    bytes->resize(length);
    size_t done = 0;
    while (done < length)
    {
        const ssize_t got = ReadAt(m_fd, bytes->data() + done, length - done, static_cast<off_t>(offset + done));
        // Zero bytes here means the file has become shorter since it was indexed; stopping also
        // keeps the loop from running forever.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Searches backwards so that the last duplicate counts, across repeated headers of the same name
// too.
bool IniSnapshot::Find(const std::string& section, const std::string& key, std::string* value) const
{
    std::string candidate;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        // Length and section are compared first because they are in memory, while comparing the
        // key of a large file costs a read from disk.
        if (it->keyLength != key.size() || m_sections[it->section] != section)
            continue;
        // A key that cannot be read counts as no match and the search goes on to earlier entries,
        // but a matching key whose value cannot be read ends it with false.
        if (ReadBytes(it->keyOffset, it->keyLength, &candidate) && candidate == key)
            return ReadBytes(it->valueOffset, it->valueLength, value);
    }
    return false;
}
