#include "merge/ghostscript_run.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "merge/argument_file.h"
#include "merge/ghostscript_switches.h"

namespace
{

/// A folder only this user can enter, removed with the files written into it
/// when the object goes, whatever happened in between.
class PrivateFolder
{
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    ~PrivateFolder()
    {
        for (const std::string& file : m_files)
            unlink(file.c_str());
        if (!m_path.empty())
            rmdir(m_path.c_str());
    }

    /// mkdtemp creates the folder with mode 0700.
    bool Create()
    {
        std::string pattern = std::string(wxFileName::GetTempDir().fn_str()) + "/pdfquormer-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return false;
        m_path = pattern;
        return true;
    }

    wxString Path() const { return wxString(m_path.c_str(), *wxConvFileName); }

    /// Writes a new file readable only by this user.
    bool WriteFile(const wxString& path, const std::string& content)
    {
        const std::string name(path.fn_str());
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        m_files.push_back(name);
        size_t written = 0;
        while (written < content.size())
        {
            const ssize_t n = write(fd, content.data() + written, content.size() - written);
            if (n <= 0)
                break;
            written += size_t(n);
        }
        return close(fd) == 0 && written == content.size();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

/// Takes the password switches out of `argv` into files in `folder`; returns the
/// reason shown to the user when that cannot be done, or an empty text.
wxString MovePasswordsToFiles(wxArrayString& argv, PrivateFolder& folder)
{
    if (std::none_of(argv.begin() + 1, argv.end(), IsPasswordSwitch))
        return wxString();
    if (!folder.Create())
        return _("The private file for the passwords could not be created.");
    PasswordSwitchSplit split = MovePasswordSwitches(argv, folder.Path());
    for (const auto& [path, switches] : split.files)
    {
        std::string content;
        switch (EncodeArgumentFile(switches, content))
        {
        case ArgumentFileProblem::Uncarried:
            return _("A password contains a character that cannot be passed to Ghostscript unchanged.");
        case ArgumentFileProblem::TooLong:
            return _("A password is too long to be passed to Ghostscript.");
        case ArgumentFileProblem::None:
            break;
        }
        if (!folder.WriteFile(path, content))
            return _("The private file for the passwords could not be created.");
    }
    argv = split.argv;
    return wxString();
}

std::string ReadAll(wxInputStream* stream)
{
    std::string data;
    if (!stream)
        return data;
    char buffer[65536];
    for (;;)
    {
        stream->Read(buffer, sizeof buffer);
        const size_t n = stream->LastRead();
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    return data;
}

void AddLines(const std::string& data, wxArrayString& lines)
{
    size_t start = 0;
    while (start < data.size())
    {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        size_t length = end - start;
        if (length > 0 && data[start + length - 1] == '\r')
            --length;
        const std::string line = data.substr(start, length);
        wxString text = wxString::FromUTF8(line.data(), line.size());
        // File names in Ghostscript's reports need not be UTF-8.
        if (text.empty() && !line.empty())
            text = wxString(line.data(), wxConvISO8859_1, line.size());
        lines.Add(text);
        start = end + 1;
    }
}

/// wx's child process reports a failed exec on standard error and ends with -1.
bool ExecFailed(long code, const wxArrayString& errorLines)
{
    return code == -1 && !errorLines.empty() && errorLines.Last().StartsWith("execvp(")
        && errorLines.Last().Contains(") failed with error ");
}

} // namespace

GhostscriptRun RunGhostscript(const wxArrayString& argv)
{
    GhostscriptRun run;
    if (argv.empty())
        return run;

    wxArrayString args = WithEqualsSigns(argv);
    PrivateFolder folder;
    const wxString problem = MovePasswordsToFiles(args, folder);
    if (!problem.empty())
    {
        run.messages.Add(problem);
        return run;
    }

    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    // It would add switches behind the program's back.
    env.env.erase("GS_OPTIONS");

    std::vector<std::wstring> wide;
    for (const wxString& arg : args)
        wide.push_back(arg.ToStdWstring());
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& arg : wide)
        pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);

    wxProcess process;
    process.Redirect();
    // Closing its input once the nested event loop runs makes a prompt (a
    // template without -dNOPAUSE) read end-of-file instead of waiting for ever.
    auto waiting = std::make_shared<bool>(true);
    if (wxTheApp)
        wxTheApp->CallAfter([waiting, &process] {
            if (*waiting)
                process.CloseOutput();
        });
    long code;
    {
        wxLogNull quiet;
        code = wxExecute(pointers.data(), wxEXEC_SYNC, &process, &env);
    }
    *waiting = false;

    wxArrayString errorLines;
    AddLines(ReadAll(process.GetInputStream()), run.messages);
    AddLines(ReadAll(process.GetErrorStream()), errorLines);
    if (ExecFailed(code, errorLines))
    {
        run.messages.clear();
        return run;
    }
    run.started = true;
    run.exitCode = int(code);
    for (const wxString& line : errorLines)
        run.messages.Add(line);
    return run;
}
