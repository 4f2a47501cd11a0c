#include "merge/ghostscript_process.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "merge/argument_file.h"
#include "merge/ghostscript_switches.h"

extern char** environ;

// Why a worker thread and not wxExecute with a wxProcess: the child needs set-up
// between fork and exec (its own process group, death with its parent, only the
// descriptors meant for it), and a thread that blocks in poll() reads its output
// without any help from the event loop, which only learns of the end.

namespace
{

const char FolderPrefix[] = "pdfquormer-";
/// The kernel's limit for one argument or environment string (MAX_ARG_STRLEN).
constexpr size_t MaxExecStringBytes = 32 * 4096;
constexpr auto KillGrace = std::chrono::milliseconds(1000);
/// How long the pipes may stay open once the child is gone (held by something
/// that left its process group).
constexpr auto PipeLinger = std::chrono::milliseconds(2000);

wxString CouldNotStart()
{
    return _("Ghostscript could not be started.");
}

/// Moves a new descriptor above standard input, output and error, so that putting
/// those in place in the child never overwrites it.
int AboveStandardStreams(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

struct Pipe
{
    int read = -1;
    int write = -1;
};

bool MakePipe(Pipe& pipe)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    pipe.read = AboveStandardStreams(fds[0]);
    pipe.write = AboveStandardStreams(fds[1]);
    return pipe.read >= 0 && pipe.write >= 0;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool WriteAll(int fd, const std::string& data)
{
    size_t written = 0;
    while (written < data.size())
    {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

std::string TempFolder()
{
    return std::string(wxFileName::GetTempDir().fn_str());
}

void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

/// The pid in a private folder's name "pdfquormer-<pid>-XXXXXX", or 0.
pid_t FolderOwner(const std::string& name)
{
    const size_t prefix = sizeof FolderPrefix - 1;
    if (name.compare(0, prefix, FolderPrefix) != 0)
        return 0;
    size_t end = prefix;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (end == prefix || end - prefix > 9 || name.size() != end + 7 || name[end] != '-')
        return 0;
    return pid_t(std::stol(name.substr(prefix, end - prefix)));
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

/// "pdfquormer-XXXXXX": the folder in which earlier versions kept the passwords in
/// clear text, left behind when they were killed.
bool IsEarlierPasswordFolder(const std::string& name)
{
    const size_t prefix = sizeof FolderPrefix - 1;
    return name.size() == prefix + 6 && name.compare(0, prefix, FolderPrefix) == 0
           && std::all_of(name.begin() + prefix, name.end(),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

/// Keeps the last `limit` bytes of what is appended, in amortised constant time.
/// Hands complete lines of one stream to an observer as the bytes come in.
class LineSplitter
{
public:
    explicit LineSplitter(const std::function<void(const std::string&)>& observer) : m_observer(observer) {}

    void Feed(const char* data, size_t size)
    {
        if (!m_observer)
            return;
        for (size_t i = 0; i < size; ++i)
        {
            if (data[i] == '\n')
            {
                Flush();
                continue;
            }
            // A line without end must not grow without bound.
            if (m_line.size() < LineObserverLimit)
                m_line += data[i];
        }
    }

    void Flush()
    {
        if (!m_observer || m_line.empty())
            return;
        if (m_line.back() == '\r')
            m_line.pop_back();
        m_observer(m_line);
        m_line.clear();
    }

private:
    const std::function<void(const std::string&)>& m_observer;
    std::string m_line;
};

class Tail
{
public:
    explicit Tail(size_t limit) : m_limit(limit) {}

    void Append(const char* data, size_t size)
    {
        m_text.append(data, size);
        if (m_text.size() >= 2 * m_limit)
            Trim();
    }

    std::string Take(bool& cut)
    {
        Trim();
        cut = m_cut;
        return std::move(m_text);
    }

private:
    void Trim()
    {
        if (m_text.size() <= m_limit)
            return;
        m_text.erase(0, m_text.size() - m_limit);
        m_cut = true;
    }

    size_t m_limit;
    std::string m_text;
    bool m_cut = false;
};

} // namespace

/// Everything the child needs, made before fork: after it only async-signal-safe
/// calls are allowed, so nothing may be allocated there.
struct GhostscriptProcess::Launch
{
    ~Launch()
    {
        for (int& fd : owned)
            CloseFd(fd);
        CloseFd(devNull);
        CloseFd(output.read);
        CloseFd(output.write);
        CloseFd(errors.read);
        CloseFd(errors.write);
        CloseFd(status.read);
        CloseFd(status.write);
        if (!folder.empty())
            RemoveTree(folder);
    }

    std::string folder; // the run's private folder, removed at the end
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::vector<char*> argPointers;
    std::vector<char*> envPointers;
    std::vector<int> owned; // argument sources: closed at the end
    std::vector<int> keep;  // descriptors the child inherits, above 2
    int devNull = -1;
    Pipe output;
    Pipe errors;
    Pipe status; // the child's errno when exec fails; closed by a successful exec
    pid_t parent = 0;
    bool searchPath = false;
    std::function<void()> onFinished;
};

wxArrayString OutputLines(const GhostscriptResult& result, const std::function<bool(const std::string&)>& skip)
{
    const std::string& data = result.output;
    size_t start = 0;
    // The kept tail may begin inside a line.
    if (result.outputCut)
    {
        const size_t firstBreak = data.find('\n');
        start = firstBreak == std::string::npos ? data.size() : firstBreak + 1;
    }
    wxArrayString lines;
    while (start < data.size())
    {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (skip && skip(line))
            continue;
        wxString text = wxString::FromUTF8(line.data(), line.size());
        if (text.empty() && !line.empty())
            text = wxString(line.data(), wxConvISO8859_1, line.size());
        lines.Add(text);
    }
    return lines;
}

void SweepStalePrivateFolders()
{
    const std::string base = TempFolder();
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        const pid_t owner = FolderOwner(name);
        const bool earlier = IsEarlierPasswordFolder(name);
        if ((owner <= 0 && !earlier) || owner == getpid())
            continue;
        struct stat info;
        const std::string path = base + "/" + name;
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
            continue;
        // Earlier versions named no pid; no run of theirs lasts a day.
        if (earlier)
        {
            if (time(nullptr) - info.st_mtime > 24 * 60 * 60)
                stale.push_back(path);
            continue;
        }
        // EPERM means the pid runs, under another user.
        if (kill(owner, 0) != 0 && errno == ESRCH)
            stale.push_back(path);
    }
    closedir(dir);
    for (const std::string& path : stale)
        RemoveTree(path);
}

GhostscriptProcess::GhostscriptProcess() = default;

GhostscriptProcess::~GhostscriptProcess()
{
    Cancel();
    if (m_worker.joinable())
    {
        if (m_worker.get_id() == std::this_thread::get_id())
            m_worker.detach();
        else
            m_worker.join();
    }
    CloseFd(m_wakeFd);
}

void GhostscriptProcess::InheritFd(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fd > 2 && std::find(m_inherited.begin(), m_inherited.end(), fd) == m_inherited.end())
        m_inherited.push_back(fd);
}

bool GhostscriptProcess::Start(const wxArrayString& argv, std::function<void()> onFinished)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running)
            return false;
    }
    if (m_worker.joinable())
        m_worker.join();
    CloseFd(m_wakeFd);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = GhostscriptResult();
        m_cancelRequested = false;
    }

    auto launch = std::make_unique<Launch>();
    const auto refuse = [this](const wxString& reason) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result.notStartedReason = reason;
        return false;
    };
    if (argv.empty())
        return refuse(CouldNotStart());

    std::string folder = TempFolder() + "/" + FolderPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(folder.data()))
        return refuse(_("The private folder for Ghostscript's temporary files could not be created."));
    launch->folder = folder;
    const std::string childTemp = folder + "/tmp";
    if (mkdir(childTemp.c_str(), 0700) != 0)
        return refuse(_("The private folder for Ghostscript's temporary files could not be created."));

    wxArrayString args = WithEqualsSigns(argv);
    std::set<std::string> passwordSources;
    if (std::any_of(args.begin() + 1, args.end(), IsPasswordSwitch))
    {
        // The names MovePasswordSwitches gives are placeholders for the pipes.
        PasswordSwitchSplit split = MovePasswordSwitches(args, "/pipe");
        for (const auto& [placeholder, switches] : split.files)
        {
            std::string content;
            switch (EncodeArgumentFile(switches, content))
            {
            case ArgumentFileProblem::Uncarried:
                return refuse(
                    _("A password contains a character that cannot be passed to Ghostscript unchanged."));
            case ArgumentFileProblem::TooLong:
                return refuse(_("A password is too long to be passed to Ghostscript."));
            case ArgumentFileProblem::None:
                break;
            }
            Pipe pipe;
            if (!MakePipe(pipe))
            {
                CloseFd(pipe.read);
                CloseFd(pipe.write);
                return refuse(CouldNotStart());
            }
            launch->owned.push_back(pipe.read);
            // Written whole before the child starts, so it must fit the pipe; a few
            // switches of at most MaxArgumentFileArgumentBytes each always do.
            const int capacity = fcntl(pipe.write, F_GETPIPE_SZ);
            assert(capacity < 0 || content.size() <= size_t(capacity));
            const bool written
                = (capacity < 0 || content.size() <= size_t(capacity)) && WriteAll(pipe.write, content);
            CloseFd(pipe.write);
            if (!written)
                return refuse(CouldNotStart());
            launch->keep.push_back(pipe.read);
            const wxString source = "@/dev/fd/" + std::to_string(pipe.read);
            passwordSources.insert(source.ToStdString());
            for (wxString& argument : split.argv)
                if (argument == "@" + placeholder)
                    argument = source;
        }
        args = split.argv;
    }

    for (const wxString& argument : args)
    {
        const wxCharBuffer bytes = argument.fn_str();
        if (!bytes.data() || (bytes.length() == 0 && !argument.empty()))
            return refuse(_("An argument cannot be passed to Ghostscript unchanged."));
        launch->args.emplace_back(bytes.data(), bytes.length());
    }
    // A file whose name Ghostscript would alter is given to it as a descriptor it
    // inherits; Ghostscript opens "/dev/fd/N" as it opens any named input.
    for (size_t i = 1; i < launch->args.size(); ++i)
    {
        if (IsValidUtf8(launch->args[i]))
            continue;
        struct stat info;
        const int input = stat(launch->args[i].c_str(), &info) == 0 && S_ISREG(info.st_mode)
                              ? AboveStandardStreams(open(launch->args[i].c_str(), O_RDONLY | O_CLOEXEC))
                              : -1;
        if (input < 0)
            return refuse(wxString::Format(
                _("The name \"%s\" is not valid UTF-8; Ghostscript cannot read such names."), args[i]));
        launch->owned.push_back(input);
        launch->keep.push_back(input);
        launch->args[i] = "/dev/fd/" + std::to_string(input);
    }
    launch->searchPath = launch->args[0].find('/') == std::string::npos;

    for (char** variable = environ; variable && *variable; ++variable)
    {
        const std::string entry = *variable;
        // GS_OPTIONS would add switches behind the program's back.
        if (entry.rfind("GS_OPTIONS=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0)
            continue;
        launch->env.push_back(entry);
    }
    launch->env.push_back("TMPDIR=" + childTemp);

    // What exec takes: every string with its NUL and a pointer to it, within ARG_MAX.
    size_t execBytes = 0;
    bool stringTooLong = false;
    for (const std::vector<std::string>* strings : {&launch->args, &launch->env})
        for (const std::string& text : *strings)
        {
            execBytes += text.size() + 1 + sizeof(char*);
            stringTooLong = stringTooLong || text.size() + 1 > MaxExecStringBytes;
        }
    const long argMax = sysconf(_SC_ARG_MAX);
    // The margin covers the executable's name and the auxiliary vector.
    const size_t execLimit
        = argMax > 0 ? size_t(argMax) - std::min<size_t>(size_t(argMax) / 8, 64 * 1024) : 128 * 1024;
    if (stringTooLong || execBytes > execLimit)
    {
        std::string content;
        for (size_t i = 1; i < launch->args.size(); ++i)
        {
            const std::string& argument = launch->args[i];
            if (passwordSources.count(argument))
            {
                content += "\"" + argument + "\"\n";
                continue;
            }
            std::string encoded;
            const ArgumentFileProblem problem = EncodeArgumentFileBytes({argument}, encoded);
            if (problem != ArgumentFileProblem::None)
            {
                const wxString name = wxFileName(args[i]).GetFullName();
                return refuse(
                    problem == ArgumentFileProblem::TooLong
                        ? wxString::Format(_("The list of files is too long to be passed to Ghostscript "
                                             "directly, and the path of \"%s\" is too long to be passed "
                                             "another way."),
                                           name)
                        : wxString::Format(_("The list of files is too long to be passed to Ghostscript "
                                             "directly, and \"%s\" cannot be passed another way."),
                                           name));
            }
            content += encoded;
        }
        // No secret is in it (the passwords stay in their pipes): an unnamed file in memory will do.
        const int list = AboveStandardStreams(memfd_create("ghostscript-arguments", MFD_CLOEXEC));
        if (list < 0)
            return refuse(CouldNotStart());
        launch->owned.push_back(list);
        if (!WriteAll(list, content) || lseek(list, 0, SEEK_SET) != 0)
            return refuse(CouldNotStart());
        launch->keep.push_back(list);
        launch->args.resize(1);
        launch->args.push_back("@/dev/fd/" + std::to_string(list));
    }

    launch->devNull = AboveStandardStreams(open("/dev/null", O_RDONLY | O_CLOEXEC));
    m_wakeFd = AboveStandardStreams(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (launch->devNull < 0 || m_wakeFd < 0 || !MakePipe(launch->output) || !MakePipe(launch->errors)
        || !MakePipe(launch->status))
        return refuse(CouldNotStart());

    for (std::string& text : launch->args)
        launch->argPointers.push_back(text.data());
    launch->argPointers.push_back(nullptr);
    for (std::string& text : launch->env)
        launch->envPointers.push_back(text.data());
    launch->envPointers.push_back(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        launch->keep.insert(launch->keep.end(), m_inherited.begin(), m_inherited.end());
    }
    launch->parent = getpid();
    launch->onFinished = std::move(onFinished);

    // The worker forks: the child is bound to the thread that made it (its
    // PDEATHSIG fires when that thread ends), and this one outlives the child.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_execReported = false;
    m_worker = std::thread([this, owned = std::move(launch)]() mutable { Work(std::move(owned)); });
    m_changed.wait(lock, [this] { return m_execReported; });
    if (!m_result.started)
    {
        m_result.notStartedReason = CouldNotStart();
        lock.unlock();
        m_worker.join();
        return false;
    }
    return true;
}

void GhostscriptProcess::Work(std::unique_ptr<Launch> launch)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The child: async-signal-safe calls only, all data prepared.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above took effect.
        if (getppid() != launch->parent)
            _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard;
        memset(&standard, 0, sizeof standard);
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &standard, nullptr);
        if (dup2(launch->devNull, 0) < 0 || dup2(launch->output.write, 1) < 0
            || dup2(launch->errors.write, 2) < 0)
            _exit(127);
        // Every other descriptor closes at exec, whoever opened it and however.
        if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) != 0)
        {
            struct rlimit limit;
            const int last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                                 : 65536;
            for (int fd = 3; fd < last; ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        for (const int fd : launch->keep)
            fcntl(fd, F_SETFD, 0);
        char* const* argv = launch->argPointers.data();
        char* const* envp = launch->envPointers.data();
        if (launch->searchPath)
            execvpe(argv[0], argv, envp);
        else
            execve(argv[0], argv, envp);
        const int error = errno;
        ssize_t ignored = write(launch->status.write, &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    int execError = 0;
    if (pid > 0)
    {
        setpgid(pid, pid); // also here, so that the group exists whoever runs first
        CloseFd(launch->status.write);
        CloseFd(launch->output.write);
        CloseFd(launch->errors.write);
        ssize_t n;
        do
            n = read(launch->status.read, &execError, sizeof execError);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            execError = 0;
        else if (execError == 0)
            execError = EIO;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set here, not in Start: a quick child may end before Start runs again.
        if (pid > 0 && execError == 0)
        {
            m_pid = pid;
            m_running = true;
            m_settled = false;
            m_result.started = true;
        }
        m_execReported = true;
    }
    m_changed.notify_all();
    if (pid <= 0 || execError != 0)
    {
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        return;
    }

    // Readable once the child has ended; without pidfd (old kernels) a short poll
    // timeout looks instead.
    int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    Tail tail(KeptGhostscriptOutputBytes);
    std::vector<char> buffer(64 * 1024);
    LineSplitter outputLines(m_lineObserver), errorLines(m_lineObserver);
    using Clock = std::chrono::steady_clock;
    bool childEnded = false;
    bool cancelled = false;
    bool terminated = false;
    bool killed = false;
    Clock::time_point killAt;
    Clock::time_point stopReadingAt;

    while (!childEnded || launch->output.read >= 0 || launch->errors.read >= 0)
    {
        const Clock::time_point now = Clock::now();
        if (terminated && !killed && !childEnded && now >= killAt)
        {
            kill(-pid, SIGKILL);
            killed = true;
        }
        if (childEnded && now >= stopReadingAt)
            break;

        pollfd fds[4];
        nfds_t count = 0;
        const auto watch = [&](int fd) {
            const int index = fd >= 0 ? int(count) : -1;
            if (fd >= 0)
                fds[count++] = pollfd{fd, POLLIN, 0};
            return index;
        };
        const int outIndex = watch(launch->output.read);
        const int errIndex = watch(launch->errors.read);
        const int wakeIndex = watch(childEnded ? -1 : m_wakeFd);
        const int pidIndex = watch(childEnded ? -1 : pidFd);

        auto timeout = std::chrono::milliseconds(-1);
        const auto until = [&](Clock::time_point when) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - now)
                              + std::chrono::milliseconds(1);
            if (timeout.count() < 0 || left < timeout)
                timeout = std::max(left, std::chrono::milliseconds(0));
        };
        if (terminated && !killed && !childEnded)
            until(killAt);
        if (childEnded)
            until(stopReadingAt);
        if (!childEnded && pidFd < 0)
            until(now + std::chrono::milliseconds(50));

        if (poll(fds, count, int(timeout.count())) < 0 && errno != EINTR)
            break;

        for (const int index : {outIndex, errIndex})
        {
            if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            int& fd = index == outIndex ? launch->output.read : launch->errors.read;
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n > 0)
            {
                tail.Append(buffer.data(), size_t(n));
                (index == outIndex ? outputLines : errorLines).Feed(buffer.data(), size_t(n));
            }
            else if (n == 0 || errno != EINTR)
                CloseFd(fd);
        }
        if (wakeIndex >= 0 && (fds[wakeIndex].revents & POLLIN))
        {
            uint64_t value;
            ssize_t ignored = read(m_wakeFd, &value, sizeof value);
            (void)ignored;
        }
        // A Cancel that comes after the child ended on its own cancels nothing.
        if (!childEnded)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            cancelled = m_cancelRequested;
        }
        if (cancelled && !terminated && !childEnded)
        {
            kill(-pid, SIGTERM);
            terminated = true;
            killAt = Clock::now() + KillGrace;
        }
        if (!childEnded)
        {
            siginfo_t info;
            info.si_pid = 0;
            const bool ended
                = (pidIndex >= 0 && (fds[pidIndex].revents & POLLIN))
                  || (pidFd < 0 && waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                      && info.si_pid == pid);
            if (ended)
            {
                childEnded = true;
                // Whatever it left in its group goes too; the unreaped child keeps
                // the group's id from being reused meanwhile.
                kill(-pid, SIGKILL);
                stopReadingAt = Clock::now() + PipeLinger;
            }
        }
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    CloseFd(pidFd);

    outputLines.Flush();
    errorLines.Flush();

    GhostscriptResult result;
    result.started = true;
    result.cancelled = cancelled;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.output = tail.Take(result.outputCut);

    std::function<void()> onFinished = std::move(launch->onFinished);
    // Closes the argument sources and removes the private folder with Ghostscript's files.
    launch.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = std::move(result);
        m_running = false;
        m_pid = 0;
    }
    if (onFinished)
        onFinished();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_settled = true;
    }
    m_changed.notify_all();
}

void GhostscriptProcess::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running || m_cancelRequested)
        return;
    m_cancelRequested = true;
    const uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}

bool GhostscriptProcess::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

pid_t GhostscriptProcess::Pid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running ? m_pid : 0;
}

GhostscriptResult GhostscriptProcess::Result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void GhostscriptProcess::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_settled; });
}

void GhostscriptProcess::SetLineObserver(std::function<void(const std::string&)> observer)
{
    m_lineObserver = std::move(observer);
}
