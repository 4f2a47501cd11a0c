// Ghostscript's argument transport: switch spelling, the password pipe, /dev/fd names, the argument list file.
#include "merge/ghostscript_process.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "merge/argument_file.h"
#include "merge/ghostscript_switches.h"
#include "process/descriptors.h"
#include "core/posix_io.h"

extern char** environ;

namespace
{

/// The kernel's limit for one argument or environment string (MAX_ARG_STRLEN).
constexpr size_t MaxExecStringBytes = 32 * 4096;

wxString CouldNotStart(int error = 0)
{
    const wxString text = _("Ghostscript could not be started.");
    return IsDescriptorLimit(error) ? text + "\n\n" + DescriptorLimitText() : text;
}

/// Ghostscript decodes every argument as UTF-8 and drops the bytes that are not.
bool IsValidUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        size_t length = 1;
        uint32_t code = lead;
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07;
        else if (lead >= 0xE0)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F;
        else if (lead >= 0x80)
            return false;
        if (i + length > size)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

/// Writes the password switches into a pipe and names it where they stand, by the
/// argument "@/dev/fd/N", whose index `at` receives. Returns why not, or empty.
wxString PutPasswordsInPipe(const GhostscriptCommand& command, wxArrayString& args, ChildLaunch& launch, size_t& at)
{
    if (command.passwordSwitches.empty())
        return wxString();
    wxArrayString switches;
    for (const wxString& passwordSwitch : command.passwordSwitches)
        switches.Add(SwitchWithEqualsSign(passwordSwitch));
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
    Pipe pipe;
    if (!MakePipe(pipe))
    {
        const int error = errno;
        CloseFd(pipe.read);
        CloseFd(pipe.write);
        return CouldNotStart(error);
    }
    launch.owned.push_back(pipe.read);
    // Written whole before the child starts, so it must fit the pipe; a few switches
    // of at most MaxArgumentFileArgumentBytes each always do.
    const int capacity = fcntl(pipe.write, F_GETPIPE_SZ);
    assert(capacity < 0 || content.size() <= size_t(capacity));
    const bool written = (capacity < 0 || content.size() <= size_t(capacity)) && WriteAll(pipe.write, content);
    CloseFd(pipe.write);
    if (!written)
        return CouldNotStart();
    launch.inherited.push_back(pipe.read);
    at = std::clamp<size_t>(command.passwordsAt, 1, args.size());
    args.Insert("@/dev/fd/" + std::to_string(pipe.read), at);
    return wxString();
}

/// The arguments as bytes; a file whose name Ghostscript would alter is given to it as
/// a descriptor it inherits, since it opens "/dev/fd/N" as it opens any named input.
wxString ArgumentBytes(const wxArrayString& args, ChildLaunch& launch)
{
    for (const wxString& argument : args)
    {
        const wxCharBuffer bytes = argument.fn_str();
        if (!bytes.data() || (bytes.length() == 0 && !argument.empty()))
            return _("An argument cannot be passed to Ghostscript unchanged.");
        launch.args.emplace_back(bytes.data(), bytes.length());
    }
    for (size_t i = 1; i < launch.args.size(); ++i)
    {
        if (IsValidUtf8(launch.args[i]))
            continue;
        struct stat info;
        const int input = stat(launch.args[i].c_str(), &info) == 0 && S_ISREG(info.st_mode)
                              ? AboveStandardStreams(open(launch.args[i].c_str(), O_RDONLY | O_CLOEXEC))
                              : -1;
        if (input < 0 && IsDescriptorLimit(errno))
            return DescriptorLimitText();
        if (input < 0)
            return wxString::Format(_("The name \"%s\" is not valid UTF-8; Ghostscript cannot read such names."),
                                    args[i]);
        launch.owned.push_back(input);
        launch.inherited.push_back(input);
        launch.args[i] = "/dev/fd/" + std::to_string(input);
    }
    return wxString();
}

/// True when exec would refuse the arguments and environment: one string or all together too long.
bool TooLongForExec(const ChildLaunch& launch)
{
    size_t execBytes = 0;
    bool stringTooLong = false;
    for (const std::vector<std::string>* strings : {&launch.args, &launch.env})
        for (const std::string& text : *strings)
        {
            // Every string with its NUL and a pointer to it.
            execBytes += text.size() + 1 + sizeof(char*);
            stringTooLong = stringTooLong || text.size() + 1 > MaxExecStringBytes;
        }
    const long argMax = sysconf(_SC_ARG_MAX);
    // The margin covers the executable's name and the auxiliary vector.
    const size_t execLimit = argMax > 0 ? size_t(argMax) - std::min<size_t>(size_t(argMax) / 8, 64 * 1024) : 128 * 1024;
    return stringTooLong || execBytes > execLimit;
}

/// Moves every argument but the program into an unnamed in-memory file read as
/// "@/dev/fd/N". No secret is in it: the passwords stay in their pipe, named at
/// index `passwordsAt`.
wxString PutArgumentsInFile(const wxArrayString& args, size_t passwordsAt, ChildLaunch& launch)
{
    std::string content;
    for (size_t i = 1; i < launch.args.size(); ++i)
    {
        const std::string& argument = launch.args[i];
        if (i == passwordsAt)
        {
            content += "\"" + argument + "\"\n";
            continue;
        }
        std::string encoded;
        const ArgumentFileProblem problem = EncodeArgumentFileBytes({argument}, encoded);
        if (problem != ArgumentFileProblem::None)
        {
            const wxString name = wxFileName(args[i]).GetFullName();
            return problem == ArgumentFileProblem::TooLong
                       ? wxString::Format(_("The list of files is too long to be passed to Ghostscript "
                                            "directly, and the path of \"%s\" is too long to be passed "
                                            "another way."),
                                          name)
                       : wxString::Format(_("The list of files is too long to be passed to Ghostscript "
                                            "directly, and \"%s\" cannot be passed another way."),
                                          name);
        }
        content += encoded;
    }
    const int list = AboveStandardStreams(memfd_create("ghostscript-arguments", MFD_CLOEXEC));
    if (list < 0)
        return CouldNotStart(errno);
    launch.owned.push_back(list);
    if (!WriteAll(list, content) || lseek(list, 0, SEEK_SET) != 0)
        return CouldNotStart();
    launch.inherited.push_back(list);
    launch.args.resize(1);
    launch.args.push_back("@/dev/fd/" + std::to_string(list));
    return wxString();
}

} // namespace

void GhostscriptProcess::InheritFd(int fd)
{
    if (fd > 2 && std::find(m_inherited.begin(), m_inherited.end(), fd) == m_inherited.end())
        m_inherited.push_back(fd);
}

void GhostscriptProcess::SetLineObserver(std::function<void(const std::string&)> observer)
{
    m_child.SetLineObserver(std::move(observer));
}

bool GhostscriptProcess::Start(const GhostscriptCommand& command, std::function<void()> onFinished)
{
    if (m_child.IsRunning())
        return false;
    m_refusal.clear();
    const auto refuse = [this](const wxString& reason) {
        m_refusal = reason;
        return false;
    };
    if (command.argv.empty())
        return refuse(CouldNotStart());

    ChildLaunch launch;
    launch.folder = std::make_unique<PrivateFolder>();
    const std::string childTemp = launch.folder->Path() + "/tmp";
    if (!launch.folder->IsCreated() || mkdir(childTemp.c_str(), 0700) != 0)
        return refuse(_("The private folder for Ghostscript's temporary files could not be created."));

    wxArrayString args = WithEqualsSigns(command.argv);
    size_t passwordsAt = wxString::npos;
    wxString problem = PutPasswordsInPipe(command, args, launch, passwordsAt);
    if (problem.empty())
        problem = ArgumentBytes(args, launch);
    if (!problem.empty())
        return refuse(problem);

    for (char** variable = environ; variable && *variable; ++variable)
    {
        const std::string entry = *variable;
        // GS_OPTIONS would add switches behind the program's back.
        if (entry.rfind("GS_OPTIONS=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0)
            continue;
        launch.env.push_back(entry);
    }
    launch.env.push_back("TMPDIR=" + childTemp);

    if (TooLongForExec(launch))
    {
        problem = PutArgumentsInFile(args, passwordsAt, launch);
        if (!problem.empty())
            return refuse(problem);
    }
    launch.inherited.insert(launch.inherited.end(), m_inherited.begin(), m_inherited.end());
    if (!m_child.Start(std::move(launch), std::move(onFinished)))
        return refuse(CouldNotStart(m_child.Result().startError));
    return true;
}

ProcessResult GhostscriptProcess::Result() const
{
    if (m_refusal.empty())
        return m_child.Result();
    ProcessResult refused;
    refused.notStartedReason = m_refusal;
    return refused;
}
