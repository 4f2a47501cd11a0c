// Private folders for tests, removed when the test ends.
#pragma once

#include <string>
#include <vector>

/// A private folder for one test, removed with everything in it when the test ends.
/// With `enter` set it also becomes the working directory until then, which is
/// where the program keeps its settings file and looks for catalogs.
class TempDir
{
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    /// Path of a name inside the folder.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_previousCwd;
};

/// Whole content of a file, or empty when it cannot be read.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
/// Names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
/// Runs a command through the shell and returns its standard output; `status` gets the exit code.
std::string RunCapture(const std::string& command, int* status = nullptr);
/// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);
