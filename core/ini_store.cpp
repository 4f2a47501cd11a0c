// The INI file underneath the settings: parsing, locked read-modify-write, atomic replacement.
#include "core/ini_store.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/claimed_files.h"
#include "core/posix_io.h"

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// What one line of the text is; offsets count from the line's start, which excludes
/// the line break.
struct LineParts
{
    enum Kind
    {
        Blank,
        Ignored, // comments and malformed lines
        Header,
        Entry
    } kind = Blank;
    size_t nameBegin = 0, nameLength = 0; // the section's name or the key
    size_t valueBegin = 0, valueLength = 0;
};

LineParts ClassifyLine(const char* line, size_t length)
{
    LineParts parts;
    if (length > 0 && line[length - 1] == '\r')
        --length;
    size_t begin = 0;
    while (begin < length && IsBlank(line[begin]))
        ++begin;
    if (begin == length)
        return parts;
    parts.kind = LineParts::Ignored;
    const char first = line[begin];
    if (first == ';' || first == '#')
        return parts;
    if (first == '[')
    {
        const void* close = std::memchr(line + begin + 1, ']', length - begin - 1);
        if (!close)
            return parts; // a header without "]" is ignored
        parts.kind = LineParts::Header;
        parts.nameBegin = begin + 1;
        parts.nameLength = static_cast<size_t>(static_cast<const char*>(close) - line) - parts.nameBegin;
        return parts;
    }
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

/// Calls `handle(line, length, offset)` for every line of the open file, in order,
/// reading it piece by piece so that a large file never has to be held whole.
template <typename Handler>
bool ForEachLine(int fd, Handler handle)
{
    std::vector<char> buffer(1 << 20);
    std::string carried; // a line begun in an earlier piece
    size_t carriedOffset = 0;
    size_t offset = 0;
    for (;;)
    {
        const ssize_t got = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const char* piece = buffer.data();
        const size_t size = static_cast<size_t>(got);
        size_t pos = 0;
        while (const void* found = std::memchr(piece + pos, '\n', size - pos))
        {
            const size_t end = static_cast<size_t>(static_cast<const char*>(found) - piece);
            if (carried.empty())
                handle(piece + pos, end - pos, offset + pos);
            else
            {
                carried.append(piece + pos, end - pos);
                handle(carried.data(), carried.size(), carriedOffset);
                carried.clear();
            }
            pos = end + 1;
        }
        if (pos < size)
        {
            if (carried.empty())
                carriedOffset = offset + pos;
            carried.append(piece + pos, size - pos);
        }
        offset += size;
    }
    if (!carried.empty())
        handle(carried.data(), carried.size(), carriedOffset);
    return true;
}

/// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

bool ReadAll(int fd, std::string* text)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Straight into the text's own buffer: a settings file may be tens of megabytes.
    text->resize(static_cast<size_t>(info.st_size) + 1);
    size_t done = 0;
    for (;;)
    {
        if (done == text->size())
            text->resize(text->size() * 2); // the file grew meanwhile
        const ssize_t got = pread(fd, text->data() + done, text->size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    text->resize(done);
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// The file a path finally names, following symbolic links (also dangling ones, so
/// that a link to a file not yet written gets its target created).
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(static_cast<size_t>(info.st_size) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return path;
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

/// Opens the file and holds an exclusive lock on it. A writer that replaced the file
/// while this one waited has left the lock on the old file; then the new one is locked.
int OpenLocked(const std::string& path, bool* created)
{
    // A busy writer may replace the file many times in a row while this one waits:
    // keep trying for a while rather than a fixed number of times.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        *created = false;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
        if (fd >= 0)
            *created = true;
        else if (errno == EEXIST)
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // a FIFO must not hang us
        if (fd < 0)
        {
            if (errno == ENOENT) // removed between the two opens
                continue;
            return -1;
        }
        while (flock(fd, LOCK_EX) != 0)
        {
            if (errno != EINTR)
            {
                close(fd);
                return -1;
            }
        }
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

bool IsWritable(const std::string& path, const struct stat& info)
{
    // Root may write anything; a file without any write permission still counts as read-only.
    return S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0;
}

/// The start of the name of a temporary file beside `path`: ".<name>.".
std::string TempNamePrefix(const std::string& path)
{
    return "." + path.substr(path.rfind('/') + 1) + ".";
}

/// Whole text to a temporary file beside `path`, flushed, then renamed over it.
/// Returns 1 on success, 0 on failure, -1 when the folder does not let us create a file.
int ReplaceAtomically(const std::string& path, const std::string& text, const struct stat& old, bool created)
{
    const std::string folder = FolderOf(path);
    std::string name;
    int fd = -1;
    // Claimed, so that a start-up sweep tells it from what a killed writer left.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        name = folder + "/" + TempNamePrefix(path) + "XXXXXX";
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            // Only a folder the user may not write to calls for writing in place; on a full
            // disk that would risk a half-written file.
            return errno == EACCES || errno == EPERM ? -1 : 0;
        if (!ClaimFile(fd, name))
        {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return 0;
    Descriptor temp(fd);
    // A file created just now got the usual mode less the umask when it was opened.
    const mode_t mode = old.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0;
    if (ok && !created && geteuid() == 0)
        (void)!fchown(fd, old.st_uid, old.st_gid);
    ok = ok && WriteAll(fd, text) && fsync(fd) == 0;
    // The claim holds until the rename is done.
    if (!ok || rename(name.c_str(), path.c_str()) != 0)
    {
        unlink(name.c_str());
        return 0;
    }
    temp.Reset();
    Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        fsync(dir.Get());
    return 1;
}

bool RewriteInPlace(const std::string& path, const std::string& text)
{
    Descriptor fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return fd.Get() >= 0 && WriteAll(fd.Get(), text) && ftruncate(fd.Get(), static_cast<off_t>(text.size())) == 0
           && fsync(fd.Get()) == 0;
}

} // namespace

IniDocument::IniDocument(std::string text) : m_text(std::move(text))
{
    Parse();
}

void IniDocument::Parse()
{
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
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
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
            edits.push_back(Edit{entry->valueBegin, entry->valueLength, change.value});
            continue;
        }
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
        auto named = std::find(newSections.begin(), newSections.end(), change.section);
        if (named == newSections.end())
        {
            newSections.push_back(change.section);
            appendedNew.emplace_back();
            named = newSections.end() - 1;
        }
        appendedNew[static_cast<size_t>(named - newSections.begin())].push_back(&change);
    }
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

    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    out.reserve(m_text.size() + 256);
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
    bool read = fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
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
    flock(m_fd, LOCK_UN);
    if (!read)
    {
        m_entries.clear();
        m_sections.assign(1, std::string());
    }
}

IniSnapshot::~IniSnapshot()
{
    if (m_fd >= 0)
        close(m_fd);
}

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
        const ssize_t got = pread(m_fd, bytes->data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

bool IniSnapshot::Find(const std::string& section, const std::string& key, std::string* value) const
{
    std::string candidate;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    {
        if (it->keyLength != key.size() || m_sections[it->section] != section)
            continue;
        if (ReadBytes(it->keyOffset, it->keyLength, &candidate) && candidate == key)
            return ReadBytes(it->valueOffset, it->valueLength, value);
    }
    return false;
}

bool UpdateIniFile(const std::string& path, const std::function<void(IniDocument&)>& change)
{
    const std::string target = FollowLinks(path);
    bool created = false;
    Descriptor fd(OpenLocked(target, &created));
    if (fd.Get() < 0)
        return false;
    struct stat info;
    if (fstat(fd.Get(), &info) != 0 || !IsWritable(target, info))
        return false;

    std::string text;
    if (!ReadAll(fd.Get(), &text))
        return false;
    IniDocument document(std::move(text));
    change(document);
    const std::string result = document.Text();

    int replaced = ReplaceAtomically(target, result, info, created);
    if (replaced < 0)
        replaced = RewriteInPlace(target, result) ? 1 : 0;
    if (replaced == 0)
    {
        if (created)
            unlink(target.c_str());
        return false;
    }
    return true;
}

size_t SweepStaleIniTemps(const std::string& path)
{
    const std::string target = FollowLinks(path);
    const std::string prefix = TempNamePrefix(target);
    return SweepUnclaimedFiles(FolderOf(target), [&prefix](const std::string& name) {
        return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0
               && std::all_of(name.begin() + prefix.size(), name.end(),
                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    });
}
