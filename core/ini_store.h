// The INI file underneath the settings: a document of entries and its locked update on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

/// An INI text to be changed, held as the bytes it was read from. Sections are *[Name]* lines, entries
/// *Key=Value* lines; blanks before and after the key and before the value do not count.
/// Everything else (comments, lines without "=" or without a key, bytes that are not
/// UTF-8) is ignored when reading and written back exactly as it was; only the entries
/// that were set change. Names are compared byte for byte; when a key appears twice in a
/// section, the last one counts.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(std::string text);

    /// Sets an entry: an existing one is changed where it stands, a new one goes after
    /// the last line of its section, a new section at the end of the text. Line breaks in
    /// `value` become blanks, since a value is one line.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    /// The whole text with every change applied.
    std::string Text() const;

private:
    struct Entry
    {
        size_t section; // index into m_sections
        size_t keyBegin, keyLength;
        size_t valueBegin, valueLength;
    };
    struct Section
    {
        std::string name;
        size_t end; // where a new entry of the section goes: after its last non-blank line
    };
    struct Change
    {
        std::string section, key, value;
    };

    void Parse();
    const Entry* FindEntry(const std::string& section, const std::string& key) const;

    std::string m_text;
    std::vector<Section> m_sections; // [0] holds the lines before the first header
    std::vector<Entry> m_entries;
    std::vector<Change> m_changes; // in the order first set
};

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

/// One locked read-modify-write of the file at `path`. Under an exclusive advisory lock
/// (flock on the file itself) the file is read afresh, `change` edits it, and the result
/// is written to a temporary file in the same folder, flushed to disk and renamed over the
/// file; a folder that takes no temporary file gets the file rewritten in place. A
/// symbolic link is followed, so its target is written. A read-only file, or anything that
/// is not a regular file, is left alone and the write fails. Returns whether the file was
/// written.
bool UpdateIniFile(const std::string& path, const std::function<void(IniDocument&)>& change);

/// Removes the temporary files of writes to `path` (".<name>.XXXXXX" beside the file a
/// link leads to) that a writer killed in the middle left; a running writer's is kept.
/// Returns how many were removed.
size_t SweepStaleIniTemps(const std::string& path);
