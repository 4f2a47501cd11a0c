// An INI text edited in memory: entries set where they stand, everything else kept byte for byte.
#pragma once

#include <string>
#include <vector>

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
