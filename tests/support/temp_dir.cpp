// Private folders for tests, removed when the test ends.
#include "temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir(bool enter)
{
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string; afterwards
    // it holds the real path.
    std::string pattern = (fs::temp_directory_path() / "pdfq-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    if (enter)
    {
        // Saved before the change and only when entering, so an empty value tells the destructor
        // there is nowhere to go back to.
        m_previousCwd = fs::current_path().string();
        fs::current_path(m_path);
    }
}

TempDir::~TempDir()
{
    // File system errors go into ec instead of being thrown out of the destructor. The old working
    // directory is restored before the folder is removed, so the process is not left in a deleted
    // one.
    std::error_code ec;
    if (!m_previousCwd.empty())
        fs::current_path(m_previousCwd, ec);
    fs::remove_all(m_path, ec);
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool FileExists(const std::string& path)
{
    return fs::exists(path);
}

std::string RunCapture(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        if (status)
            *status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int rc = pclose(pipe);
    // A command ended by a signal has no exit code and gives -1, as does a pipe that cannot be
    // opened.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return output;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        // Nothing can be escaped inside single quotes, so close them, add a backslashed quote and
        // reopen: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}
