// A password read from a file or standard input, so that it never stands in the arguments.
#include "cli/password_file.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/posix_io.h"

namespace
{
/// Reads a descriptor to its end, whatever it is (a pipe or a terminal included).
bool ReadToEnd(int fd, std::string* text)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        text->append(buffer, size_t(got));
    }
}
} // namespace

bool ReadPasswordFile(const wxString& file, wxString* password, wxString* error)
{
    const bool standardInput = file == "-";
    const wxString shown = standardInput ? wxString(_("standard input")) : file;
    std::string bytes;
    int fd = standardInput ? STDIN_FILENO : open(FileNameBytes(file).c_str(), O_RDONLY | O_CLOEXEC);
    bool read = fd >= 0 && ReadToEnd(fd, &bytes);
    const int cause = errno;
    if (!standardInput && fd >= 0)
        close(fd);
    if (!read)
    {
        // TRANSLATORS: the password file's path (or "standard input"), then the system's reason
        *error = wxString::Format(_("Cannot read the password from \"%s\": %s"), shown,
                                  wxString(strerror(cause), wxConvLibc));
        return false;
    }
    // What an editor or echo puts at the end of a file is no part of the password.
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.pop_back();
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    *password = wxString::FromUTF8(bytes.data(), bytes.size());
    if (password->empty() && !bytes.empty())
    {
        *error = wxString::Format(_("The password in \"%s\" is not UTF-8 text."), shown);
        return false;
    }
    std::fill(bytes.begin(), bytes.end(), '\0');
    return true;
}
