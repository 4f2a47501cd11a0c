// A file read through a memory mapping, as an input source for libqpdf.
#pragma once
// A file mapped read-only into memory, and a libqpdf input source over it.

#include <memory>
#include <string>

class InputSource;

/// A regular file mapped read-only into memory: libqpdf then parses it in place, where
/// reading through a FILE* costs a seek and a read for every object. Only for files
/// nobody else changes while the mapping lives (a file that shrinks under a mapping
/// faults its reader).
class MappedFile
{
public:
    /// Maps the file at `path` (a plain path or "/proc/self/fd/N"); anything that is not
    /// a non-empty regular file is left unmapped, and a FIFO is never waited on.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsMapped() const { return m_data != nullptr; }
    const char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

    /// An input source that reads the mapping without copying it; it must not be used
    /// after this object is gone.
    std::shared_ptr<InputSource> Source(const std::string& description) const;

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
};
