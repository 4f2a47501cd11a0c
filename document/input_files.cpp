// The input files of a copy merge as libqpdf reads them: cached blocks, few descriptors.
#include "document/input_files.h"

#include <qpdf/InputSource.hh>
#include <qpdf/QPDFSystemError.hh>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A block holds many objects; the tokenizer asks for 128 bytes at a time.
constexpr size_t BlockSize = 64 * 1024;
constexpr qpdf_offset_t BlockAlignment = 4096;
// Inputs that keep their descriptor and block; writing reads the inputs mostly in turn.
constexpr size_t OpenLimit = 8;

class FileSource;
} // namespace

struct InputFiles::State
{
    /// Guards everything here, and every source's descriptor and block.
    std::mutex mutex;
    /// The sources holding a descriptor, the one used last at the back.
    std::vector<FileSource*> open;
    /// Every source by its input's index; null once gone.
    std::vector<FileSource*> sources;
    bool abandoned = false;
    bool failed = false;
    size_t failedIndex = 0;
    std::string failure;
    /// The system's error; 0 when the file changed.
    int failedErrno = 0;

    /// Call with `mutex` held.
    void Fail(size_t index, const std::string& why, int error)
    {
        if (failed)
            return;
        failed = true;
        failedIndex = index;
        failure = why;
        failedErrno = error;
    }
};

namespace
{
class FileSource : public InputSource
{
public:
    FileSource(std::shared_ptr<InputFiles::State> state, const std::string& path, size_t index)
        : m_state(std::move(state)), m_name(path), m_index(index)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        Use();
        if (m_state->sources.size() <= index)
            m_state->sources.resize(index + 1);
        m_state->sources[index] = this;
    }

    ~FileSource() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        Release();
        auto& open = m_state->open;
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        if (m_index < m_state->sources.size() && m_state->sources[m_index] == this)
            m_state->sources[m_index] = nullptr;
    }

    std::string const& getName() const override { return m_name; }

    qpdf_offset_t tell() override { return m_position; }

    void seek(qpdf_offset_t offset, int whence) override
    {
        qpdf_offset_t to = offset;
        if (whence == SEEK_CUR)
            to = m_position + offset;
        else if (whence == SEEK_END)
            to = m_size + offset;
        if (to < 0)
            throw std::runtime_error(m_name + ": seek before the beginning of the file");
        m_position = to;
    }

    void rewind() override { m_position = 0; }

    void unreadCh(char) override
    {
        if (m_position > 0)
            --m_position;
    }

    size_t read(char* buffer, size_t length) override
    {
        last_offset = m_position;
        size_t done = 0;
        while (done < length && m_position < m_size)
        {
            if (m_position >= m_blockStart && m_position < m_blockStart + static_cast<qpdf_offset_t>(m_block.size()))
            {
                const size_t at = static_cast<size_t>(m_position - m_blockStart);
                const size_t n = std::min(length - done, m_block.size() - at);
                std::memcpy(buffer + done, m_block.data() + at, n);
                done += n;
                m_position += static_cast<qpdf_offset_t>(n);
            }
            else if (length - done >= BlockSize)
            {
                // Stream data in large pieces goes straight to the caller.
                const size_t n = std::min(length - done, static_cast<size_t>(m_size - m_position));
                ReadDirect(buffer + done, n, m_position);
                done += n;
                m_position += static_cast<qpdf_offset_t>(n);
            }
            else
            {
                LoadBlock();
            }
        }
        return done;
    }

    qpdf_offset_t findAndSkipNextEOL() override
    {
        char c = 0;
        while (read(&c, 1) == 1)
        {
            if (c != '\r' && c != '\n')
                continue;
            const qpdf_offset_t end = m_position - 1;
            while (read(&c, 1) == 1)
            {
                if (c != '\r' && c != '\n')
                {
                    unreadCh(c);
                    break;
                }
            }
            return end;
        }
        return m_position;
    }

    /// The input's pages are copied: another source may now take the descriptor.
    /// Call with the state's mutex held.
    void Unpin() { m_pinned = false; }

    /// Closes the descriptor and frees the block, until the next read. Call with the
    /// state's mutex held.
    void Release()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        std::vector<char>().swap(m_block);
        m_blockStart = 0;
    }

private:
    /// Makes sure the descriptor is open, and this the source used last. Call with the
    /// state's mutex held.
    void Use()
    {
        auto& open = m_state->open;
        if (m_fd >= 0)
        {
            if (open.back() != this)
            {
                open.erase(std::find(open.begin(), open.end(), this));
                open.push_back(this);
            }
            return;
        }
        // A pinned source is being parsed or copied, perhaps on the other thread.
        auto oldest = std::find_if(open.begin(), open.end(), [](FileSource* source) { return !source->m_pinned; });
        if (open.size() >= OpenLimit && oldest != open.end())
        {
            (*oldest)->Release();
            open.erase(oldest);
        }
        const int fd = ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            Fail(errno);
        struct stat info;
        if (fstat(fd, &info) != 0)
        {
            const int error = errno;
            close(fd);
            Fail(error);
        }
        if (m_opened
            && (info.st_dev != m_identity.st_dev || info.st_ino != m_identity.st_ino
                || info.st_size != m_identity.st_size || info.st_mtim.tv_sec != m_identity.st_mtim.tv_sec
                || info.st_mtim.tv_nsec != m_identity.st_mtim.tv_nsec))
        {
            close(fd);
            Changed();
        }
        if (!m_opened)
        {
            m_opened = true;
            m_identity = info;
            m_size = static_cast<qpdf_offset_t>(info.st_size);
        }
        m_fd = fd;
        open.push_back(this);
    }

    void LoadBlock()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        const qpdf_offset_t start = m_position - m_position % BlockAlignment;
        const size_t length = static_cast<size_t>(std::min<qpdf_offset_t>(BlockSize, m_size - start));
        m_block.resize(length);
        m_blockStart = start;
        ReadAt(m_block.data(), length, start);
    }

    void ReadDirect(char* buffer, size_t length, qpdf_offset_t offset)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        ReadAt(buffer, length, offset);
    }

    /// Reads exactly `length` bytes at `offset`, which lie inside the file as first
    /// opened. Call with the state's mutex held.
    void ReadAt(char* buffer, size_t length, qpdf_offset_t offset)
    {
        if (m_state->abandoned)
            throw std::runtime_error(m_name + ": reading stopped");
        Use();
        size_t done = 0;
        while (done < length)
        {
            const ssize_t n = pread(m_fd, buffer + done, length - done, offset + static_cast<qpdf_offset_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                const int error = errno;
                m_block.clear();
                Fail(error);
            }
            if (n == 0)
            {
                m_block.clear();
                Changed();
            }
            done += static_cast<size_t>(n);
        }
    }

    [[noreturn]] void Fail(int error)
    {
        QPDFSystemError failure(m_name, error);
        m_state->Fail(m_index, failure.what(), error);
        throw failure;
    }

    [[noreturn]] void Changed()
    {
        const std::string why = m_name + ": the file changed while it was being merged";
        m_state->Fail(m_index, why, 0);
        throw std::runtime_error(why);
    }

    std::shared_ptr<InputFiles::State> m_state;
    std::string m_name;
    size_t m_index;
    int m_fd = -1;
    bool m_pinned = true;
    bool m_opened = false;
    struct stat m_identity
    {
    };
    qpdf_offset_t m_size = 0;
    qpdf_offset_t m_position = 0;
    std::vector<char> m_block;
    qpdf_offset_t m_blockStart = 0;
};
} // namespace

InputFiles::InputFiles() : m_state(std::make_shared<State>())
{
}

InputFiles::~InputFiles() = default;

std::shared_ptr<InputSource> InputFiles::Open(const std::string& path, size_t index)
{
    return std::make_shared<FileSource>(m_state, path, index);
}

void InputFiles::Abandon()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->abandoned = true;
}

void InputFiles::Finished(size_t index)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (index < m_state->sources.size() && m_state->sources[index])
        m_state->sources[index]->Unpin();
}

bool InputFiles::Failed(size_t* index, std::string* error, int* systemError) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->failed)
        return false;
    *index = m_state->failedIndex;
    *error = m_state->failure;
    if (systemError)
        *systemError = m_state->failedErrno;
    return true;
}
