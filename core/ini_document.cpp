// An INI text edited in memory.
#include "core/ini_document.h"

#include <algorithm>
#include <cstring>

#include "core/ini_lines.h"

IniDocument::IniDocument(std::string text) : m_text(std::move(text))
{
    Parse();
}

// Records offsets into m_text instead of copying keys and values, so m_text must not change
// afterwards: Set only queues changes, and Text applies them to a copy.
void IniDocument::Parse()
{
    // Section 0 is unnamed and ends at offset 0 until a non-blank line turns up before the first
    // header. A key set in the unnamed section of a text that starts with a header therefore lands
    // at the very top.
    m_sections.assign(1, Section{std::string(), 0});
    m_entries.clear();
    m_entries.reserve(static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 1);
    size_t current = 0;
    size_t pos = 0;
    const size_t size = m_text.size();
    while (pos < size)
    {
        const void* newline = std::memchr(m_text.data() + pos, '\n', size - pos);
        const size_t lineEnd = newline ? static_cast<size_t>(static_cast<const char*>(newline) - m_text.data()) : size;
        const size_t next = newline ? lineEnd + 1 : size;
        const LineParts parts = ClassifyLine(m_text.data() + pos, lineEnd - pos);
        if (parts.kind == LineParts::Header)
        {
            // The end starts just after the header line, so a section without entries takes its
            // first key directly below its header.
            m_sections.push_back(Section{m_text.substr(pos + parts.nameBegin, parts.nameLength), next});
            current = m_sections.size() - 1;
        }
        else if (parts.kind != LineParts::Blank)
        {
            // Blank lines do not extend a section: new keys go before them.
            m_sections[current].end = next;
            if (parts.kind == LineParts::Entry)
                m_entries.push_back(
                    Entry{current, pos + parts.nameBegin, parts.nameLength, pos + parts.valueBegin, parts.valueLength});
        }
        pos = next;
    }
}

const IniDocument::Entry* IniDocument::FindEntry(const std::string& section, const std::string& key) const
{
    // Runs backwards so that the last duplicate wins. Sections are compared by name, not index, so
    // entries under repeated headers of one name count as one section.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        if (it->keyLength == key.size() && m_text.compare(it->keyBegin, it->keyLength, key) == 0
            && m_sections[it->section].name == section)
            return &*it;
    }
    return nullptr;
}

void IniDocument::Set(const std::string& section, const std::string& key, const std::string& value)
{
    std::string line = value;
    // A line break left in the value would start a new line that reads back as an entry or header
    // of its own. "a\r\nb" ends up with two blanks.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    // Keeps at most one change per section and key. Text relies on this: two edits of the same
    // value would cover the same bytes and upset its copying.
    for (auto& change : m_changes)
    {
        if (change.section == section && change.key == key)
        {
            change.value = std::move(line);
            return;
        }
    }
    m_changes.push_back(Change{section, key, std::move(line)});
}

std::string IniDocument::Text() const
{
    if (m_changes.empty())
        return m_text;

    // Each change either replaces a value where it stands or is inserted at the end
    // of its section (the last header of that name), or after everything.
    struct Edit
    {
        size_t at, length;
        std::string text;
    };
    std::vector<Edit> edits;
    std::vector<std::string> newSections;
    std::vector<std::vector<const Change*>> appended(m_sections.size());
    std::vector<std::vector<const Change*>> appendedNew;
    for (const auto& change : m_changes)
    {
        if (const Entry* entry = FindEntry(change.section, change.key))
        {
            // Only the value's bytes are replaced. In "k = 1\r\n" that is just the "1", so the
            // blanks around "=" and the carriage return survive.
            edits.push_back(Edit{entry->valueBegin, entry->valueLength, change.value});
            continue;
        }
        // The section count stands for "not found".
        size_t section = m_sections.size();
        for (size_t i = m_sections.size(); i-- > 0;)
        {
            if (m_sections[i].name == change.section && (i > 0 || change.section.empty()))
            {
                section = i;
                break;
            }
        }
        if (section < m_sections.size())
        {
            appended[section].push_back(&change);
            continue;
        }
        // Keys for the same new section are gathered under one header. newSections and appendedNew
        // run in parallel, both in the order the changes were first set.
        auto named = std::find(newSections.begin(), newSections.end(), change.section);
        if (named == newSections.end())
        {
            newSections.push_back(change.section);
            appendedNew.emplace_back();
            named = newSections.end() - 1;
        }
        appendedNew[static_cast<size_t>(named - newSections.begin())].push_back(&change);
    }
    // A last line without a line break needs one first, or the new text would be glued to it:
    // adding y=2 to "[A]\nx=1" inserts "\ny=2\n" at offset 7.
    const auto lineBreakBefore = [this](size_t at) {
        return at > 0 && at == m_text.size() && m_text.back() != '\n' ? std::string("\n") : std::string();
    };
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        if (appended[i].empty())
            continue;
        std::string text = lineBreakBefore(m_sections[i].end);
        for (const Change* change : appended[i])
            text += change->key + "=" + change->value + "\n";
        edits.push_back(Edit{m_sections[i].end, 0, std::move(text)});
    }
    std::string tail = lineBreakBefore(m_text.size());
    for (size_t i = 0; i < newSections.size(); ++i)
    {
        tail += "[" + newSections[i] + "]\n";
        for (const Change* change : appendedNew[i])
            tail += change->key + "=" + change->value + "\n";
    }
    if (!newSections.empty())
        edits.push_back(Edit{m_text.size(), 0, std::move(tail)});

    // The copying below needs ascending offsets. The sort must be stable because edits can share
    // the text's end: in "[A]\nk=" the value of k, a new key of A and a new section all go to
    // offset 6, and must stay in that order.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    out.reserve(m_text.size() + 256);
    // Counts the bytes of m_text already dealt with. For "k=old\n" the edit is at 2 with length 3:
    // "k=" is copied, the new value written, and copying resumes at 5.
    size_t copied = 0;
    for (const auto& edit : edits)
    {
        out.append(m_text, copied, edit.at - copied);
        out += edit.text;
        copied = edit.at + edit.length;
    }
    out.append(m_text, copied, std::string::npos);
    return out;
}
