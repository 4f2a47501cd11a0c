// One child process run beside the event loop: started, watched, ended and reaped.
#include "process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "process/descriptors.h"
#include "process/line_splitter.h"
#include "process/output_tail.h"

// Why a worker thread and not wxExecute with a wxProcess: the child needs set-up
// between vfork and exec (its own process group, death with its parent, only the
// descriptors meant for it), and a thread that blocks in poll() reads its output
// without any help from the event loop, which only learns of the end.

namespace
{

constexpr auto KillGrace = std::chrono::milliseconds(1000);
/// How long the pipes may stay open once the child is gone (held by something
/// that left its process group).
constexpr auto PipeLinger = std::chrono::milliseconds(2000);
} // namespace

/// The launch with what exec takes and the pipes, all made before the vfork.
struct ChildProcess::Prepared
{
    ~Prepared()
    {
        CloseFd(devNull);
        CloseFd(output.read);
        CloseFd(output.write);
        CloseFd(errors.read);
        CloseFd(errors.write);
        CloseFd(status.read);
        CloseFd(status.write);
    }

    ChildLaunch launch;
    std::vector<char*> argPointers;
    std::vector<char*> envPointers;
    int devNull = -1;
    Pipe output;
    Pipe errors;
    Pipe status; // the child's errno when exec fails; closed by a successful exec
    pid_t parent = 0;
    bool searchPath = false;
    std::function<void()> onFinished;
};

ChildLaunch::ChildLaunch(ChildLaunch&& other) noexcept
{
    *this = std::move(other);
}

ChildLaunch& ChildLaunch::operator=(ChildLaunch&& other) noexcept
{
    args = std::move(other.args);
    env = std::move(other.env);
    inherited = std::exchange(other.inherited, {});
    for (int& fd : owned)
        CloseFd(fd);
    owned = std::exchange(other.owned, {});
    folder = std::move(other.folder);
    return *this;
}

ChildLaunch::~ChildLaunch()
{
    for (int& fd : owned)
        CloseFd(fd);
}

ChildProcess::ChildProcess() = default;

ChildProcess::~ChildProcess()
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

void ChildProcess::SetLineObserver(std::function<void(const std::string&)> observer)
{
    m_lineObserver = std::move(observer);
}

bool ChildProcess::Start(ChildLaunch launch, std::function<void()> onFinished)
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
        m_result = ProcessResult();
        m_cancelRequested = false;
    }

    auto prepared = std::make_unique<Prepared>();
    prepared->launch = std::move(launch);
    if (prepared->launch.args.empty())
        return false;
    const auto failed = [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result.startError = errno;
        return false;
    };
    prepared->devNull = AboveStandardStreams(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (prepared->devNull < 0)
        return failed();
    m_wakeFd = AboveStandardStreams(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (m_wakeFd < 0 || !MakePipe(prepared->output) || !MakePipe(prepared->errors) || !MakePipe(prepared->status))
        return failed();

    prepared->searchPath = prepared->launch.args[0].find('/') == std::string::npos;
    for (std::string& text : prepared->launch.args)
        prepared->argPointers.push_back(text.data());
    prepared->argPointers.push_back(nullptr);
    for (std::string& text : prepared->launch.env)
        prepared->envPointers.push_back(text.data());
    prepared->envPointers.push_back(nullptr);
    prepared->parent = getpid();
    prepared->onFinished = std::move(onFinished);

    // The worker starts the child: it is bound to the thread that made it (its
    // PDEATHSIG fires when that thread ends), and this one outlives the child.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_execReported = false;
    m_worker = std::thread([this, owned = std::move(prepared)]() mutable { Work(std::move(owned)); });
    m_changed.wait(lock, [this] { return m_execReported; });
    if (!m_result.started)
    {
        lock.unlock();
        m_worker.join();
        return false;
    }
    return true;
}

pid_t ChildProcess::Spawn(Prepared& prepared, int& execError)
{
    // vfork, not fork: copying the page tables of a program that holds a long list takes
    // tens of milliseconds, and afterwards every page the event loop writes faults once.
    // The child shares this thread's memory until exec, so no signal handler of the
    // program may run in it: every signal waits until its own are back to the default.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = vfork();
    if (pid == 0)
    {
        // The child: async-signal-safe calls only, all data prepared; it changes nothing
        // the parent reads afterwards.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the line above took effect.
        if (getppid() != prepared.parent)
            _exit(127);
        struct sigaction standard;
        memset(&standard, 0, sizeof standard);
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (dup2(prepared.devNull, 0) < 0 || dup2(prepared.output.write, 1) < 0 || dup2(prepared.errors.write, 2) < 0)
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
        for (const int fd : prepared.launch.inherited)
            fcntl(fd, F_SETFD, 0);
        char* const* argv = prepared.argPointers.data();
        char* const* envp = prepared.envPointers.data();
        if (prepared.searchPath)
            execvpe(argv[0], argv, envp);
        else
            execve(argv[0], argv, envp);
        const int error = errno;
        ssize_t ignored = write(prepared.status.write, &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    execError = pid < 0 ? errno : 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (pid < 0)
        return -1;
    setpgid(pid, pid); // also here, so that the group exists whoever runs first
    // The child's ends: with these copies closed, each pipe ends when the child lets go of it.
    CloseFd(prepared.status.write);
    CloseFd(prepared.output.write);
    CloseFd(prepared.errors.write);
    // A successful exec closes the status pipe; a failed one writes its errno first.
    ssize_t n;
    do
        n = read(prepared.status.read, &execError, sizeof execError);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        execError = 0;
    else if (execError == 0)
        execError = EIO;
    if (execError == 0)
        return pid;
    waitpid(pid, nullptr, 0);
    return -1;
}

void ChildProcess::Work(std::unique_ptr<Prepared> prepared)
{
    int execError = 0;
    const pid_t pid = Spawn(*prepared, execError);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set here, not in Start: a quick child may end before Start runs again.
        if (pid > 0)
        {
            m_pid = pid;
            m_running = true;
            m_settled = false;
            m_result.started = true;
        }
        else
            m_result.startError = execError;
        m_execReported = true;
    }
    m_changed.notify_all();
    if (pid <= 0)
        return;

    ProcessResult result = Watch(pid, *prepared);
    std::function<void()> onFinished = std::move(prepared->onFinished);
    // Closes the owned descriptors and removes the private folder with the child's files.
    prepared.reset();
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

ProcessResult ChildProcess::Watch(pid_t pid, Prepared& prepared)
{
    // Readable once the child has ended; without pidfd (old kernels) a short poll
    // timeout looks instead.
    int pidFd = m_usePidFd ? int(syscall(SYS_pidfd_open, pid, 0)) : -1;
    OutputTail tail(KeptOutputBytes);
    std::vector<char> buffer(64 * 1024);
    LineSplitter outputLines(m_lineObserver, LineObserverLimit), errorLines(m_lineObserver, LineObserverLimit);
    using Clock = std::chrono::steady_clock;
    bool childEnded = false;
    // Something else in this program reaped the child: its status is lost.
    bool reapedElsewhere = false;
    bool cancelled = false;
    bool terminated = false;
    bool killed = false;
    Clock::time_point killAt;
    Clock::time_point stopReadingAt;

    while (!childEnded || prepared.output.read >= 0 || prepared.errors.read >= 0)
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
        const int outIndex = watch(prepared.output.read);
        const int errIndex = watch(prepared.errors.read);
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
            int& fd = index == outIndex ? prepared.output.read : prepared.errors.read;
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
            bool ended = pidIndex >= 0 && (fds[pidIndex].revents & POLLIN);
            if (pidFd < 0)
            {
                const int waited = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
                reapedElsewhere = waited < 0 && errno == ECHILD;
                ended = (waited == 0 && info.si_pid == pid) || reapedElsewhere;
            }
            if (ended)
            {
                childEnded = true;
                // Whatever it left in its group goes too; the unreaped child keeps
                // the group's id from being reused meanwhile (a reaped one does not).
                if (!reapedElsewhere)
                    kill(-pid, SIGKILL);
                stopReadingAt = Clock::now() + PipeLinger;
            }
        }
    }

    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR)
    {
    }
    reapedElsewhere = reapedElsewhere || reaped != pid;
    CloseFd(pidFd);
    outputLines.Flush();
    errorLines.Flush();

    ProcessResult result;
    result.started = true;
    result.cancelled = cancelled;
    // A status nobody saw is no success.
    if (reapedElsewhere)
        result.exitCode = -1;
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.output = tail.Take(result.outputCut);
    return result;
}

void ChildProcess::Cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running || m_cancelRequested)
        return;
    m_cancelRequested = true;
    const uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}

bool ChildProcess::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

pid_t ChildProcess::Pid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running ? m_pid : 0;
}

ProcessResult ChildProcess::Result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void ChildProcess::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_settled; });
}
