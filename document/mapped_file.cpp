// A file read through a memory mapping, as an input source for libqpdf.
#include "document/mapped_file.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::MappedFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    {
        void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED)
        {
            m_data = static_cast<const char*>(data);
            m_size = static_cast<size_t>(info.st_size);
            // libqpdf reads from the end first, then jumps about.
            madvise(data, m_size, MADV_WILLNEED);
        }
    }
    close(fd);
}

MappedFile::~MappedFile()
{
    if (m_data)
        munmap(const_cast<char*>(m_data), m_size);
}

std::shared_ptr<InputSource> MappedFile::Source(const std::string& description) const
{
    // A Buffer made from a pointer does not own the memory; the source owns only the Buffer.
    auto* buffer = new Buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(m_data)), m_size);
    return std::make_shared<BufferInputSource>(description, buffer, true);
}
