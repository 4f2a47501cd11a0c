// The entries of an INI file as they were when it was read once, for reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

/// The entries of a file as it was when the snapshot was taken, for reading, by the same
/// rules as IniDocument. The file is read once. An ordinary file is kept whole in memory;
/// one larger than InMemoryLimit is read piece by piece and only indexed, its values
/// fetched from the same open file when asked for, so that tens of megabytes cost little
/// time or memory (a file replaced meanwhile is not seen; one rewritten in place by
/// another program may give odd values, never a fault). A missing or unreadable file has
/// no entries.
class IniSnapshot
{
public:
    explicit IniSnapshot(const std::string& path);
    ~IniSnapshot();
    IniSnapshot(const IniSnapshot&) = delete;
    IniSnapshot& operator=(const IniSnapshot&) = delete;

    /// Gives the value of `key` in `section`; false when there is no such entry.
    bool Find(const std::string& section, const std::string& key, std::string* value) const;

private:
    struct Entry
    {
        size_t keyOffset, valueOffset;
        uint32_t keyLength, valueLength, section;
    };
    static constexpr off_t InMemoryLimit = 1 << 20;

    bool ReadBytes(size_t offset, size_t length, std::string* bytes) const;

    int m_fd;
    bool m_inMemory = false;
    std::string m_text;                  // the whole file when kept in memory
    std::vector<std::string> m_sections; // [0] holds the lines before the first header
    std::vector<Entry> m_entries;
};
