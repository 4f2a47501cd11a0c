// Small POSIX helpers every room uses: reading a whole file, writing a whole buffer, and a file name's bytes.
#include "core/posix_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset)
{
    ssize_t got;
    do
        got = pread(fd, buffer, size, offset);
    while (got < 0 && errno == EINTR);
    return got;
}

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
        const ssize_t got = ReadAt(fd, text->data() + done, text->size() - done, static_cast<off_t>(done));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    text->resize(done);
    return true;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string FileNameBytes(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}
