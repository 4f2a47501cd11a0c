// GhostscriptProcess with Ghostscript stand-ins (shell scripts) that record what they
// received and what they could see, sleep, or print without end.
#include <gtest/gtest.h>

#include <wx/strconv.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "merge/ghostscript_output.h"
#include "merge/ghostscript_process.h"
#include "process/private_folder.h"
#include "merge/pending_output.h"
#include "support/scoped_env.h"
#include "support/string_lists.h"
#include "support/file_name_conversion.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

/// A test folder with its own TMPDIR ("tmp") and a Ghostscript stand-in ("fake-gs")
/// that writes its pid and its arguments (NUL-separated) into "record/", then runs `body`.
class FakeGhostscript
{
public:
    explicit FakeGhostscript(const std::string& body)
    {
        fs::create_directories(m_dir / "tmp");
        fs::create_directories(m_dir / "record");
        m_env.Set("TMPDIR", m_dir / "tmp");
        WriteFileText(Script(), "#!/bin/sh\n"
                                "rec="
                                    + ShellQuote(Record(""))
                                    + "\n"
                                      "printf '%s\\0' \"$@\" > \"$rec/args\"\n"
                                      "echo $$ > \"$rec/pid.tmp\"; mv \"$rec/pid.tmp\" \"$rec/pid\"\n"
                                    + body + "\n");
        chmod(Script().c_str(), 0700);
    }

    std::string Script() const { return m_dir / "fake-gs"; }
    std::string Record(const std::string& name) const { return m_dir / ("record/" + name); }
    const TempDir& Dir() const { return m_dir; }
    ScopedEnv& Env() { return m_env; }

    std::vector<std::string> Args() const
    {
        std::vector<std::string> args;
        const std::string all = ReadFileText(Record("args"));
        size_t start = 0;
        for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(all.substr(start, end - start));
        return args;
    }

    /// Waits up to 5 s for a record file and returns the number in it, or 0.
    pid_t WaitForPid(const std::string& name) const
    {
        // The shell makes the file before it writes the number: wait for the whole line.
        std::string text;
        for (int i = 0; i < 500; ++i)
        {
            text = FileExists(Record(name)) ? ReadFileText(Record(name)) : std::string();
            if (!text.empty() && text.back() == '\n')
                break;
            std::this_thread::sleep_for(10ms);
        }
        return pid_t(std::atoi(text.c_str()));
    }

    bool TempIsEmpty() const { return fs::is_empty(m_dir / "tmp"); }

private:
    TempDir m_dir;
    ScopedEnv m_env;
};

/// Starts and waits for the end; `calls` counts the calls of onFinished.
ProcessResult RunToEnd(GhostscriptProcess& process, const GhostscriptCommand& command, int& calls)
{
    std::atomic<int> finished{0};
    const bool started = process.Start(command, [&] { ++finished; });
    if (started)
        process.Wait();
    calls = finished;
    EXPECT_FALSE(process.IsRunning());
    EXPECT_EQ(process.Pid(), 0);
    return process.Result();
}

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

TEST(GhostscriptProcess, PassesPasswordsThroughAPipeThatNoFileEverHolds)
{
    FakeGhostscript fake(
        // Looks for the password on disk while it runs: in every temporary folder
        // and beside the output, before anything is recorded.
        "grep -rl sesame \"$rec/../tmp\" \"$rec/../out\" > \"$rec/found\" 2>&1\n"
        "n=0\n"
        "for a in \"$@\"; do\n"
        "  case \"$a\" in @*)\n"
        "    n=$((n+1)); f=\"${a#@}\"\n"
        "    readlink \"$f\" > \"$rec/kind-$n\"\n"
        "    cat \"$f\" > \"$rec/file-$n\";;\n"
        "  esac\n"
        "done\n"
        "printf '%s' \"$TMPDIR\" > \"$rec/tmpdir\"\n"
        "stat -c %a \"$TMPDIR\" \"$(dirname \"$TMPDIR\")\" > \"$rec/modes\"\n"
        "touch \"$TMPDIR/gs_leftover\"\n"
        "printf '%s' \"${GS_OPTIONS-(unset)}\" > \"$rec/gs_options\"\n"
        "ls -l /proc/$$/fd | sed -n 's/.* \\([0-9]*\\) -> \\(.*\\)/\\1 \\2/p' > \"$rec/fds\"\n"
        "exit 4");
    fs::create_directories(fake.Dir() / "out");
    fake.Env().Set("GS_OPTIONS", "-sDEVICE=nullpage");

    GhostscriptProcess process;
    int calls = 0;
    GhostscriptCommand command;
    command.argv = ToArrayString({fake.Script(), "-dCompatibilityLevel#1.4", "-dPermissions#-4",
                                  "-sOutputFile#" + fake.Dir() / "out/a=b.pdf", "-f", "in.pdf"});
    command.passwordSwitches = ToArrayString({"-sUserPassword#open sesame", "-sOwnerPassword#keeper"});
    command.passwordsAt = 2;
    const ProcessResult result = RunToEnd(process, command, calls);

    ASSERT_TRUE(result.started);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(ReadFileText(fake.Record("found")), "");
    const std::vector<std::string> args = fake.Args();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1].rfind("@/dev/fd/", 0), 0u) << args[1];
    // Position kept, "#" given as "=" so that a "=" in a value cannot split the switch.
    EXPECT_EQ(args, (std::vector<std::string>{"-dCompatibilityLevel=1.4", args[1], "-dPermissions=-4",
                                              "-sOutputFile=" + fake.Dir() / "out/a=b.pdf", "-f", "in.pdf"}));
    EXPECT_EQ(ReadFileText(fake.Record("kind-1")).rfind("pipe:", 0), 0u);
    EXPECT_EQ(ReadFileText(fake.Record("file-1")), "\"-sUserPassword=open sesame\"\n\"-sOwnerPassword=keeper\"\n");
    EXPECT_FALSE(FileExists(fake.Record("file-2")));

    // Its own temporary folder inside a private one, gone with its files afterwards.
    const std::string tmpdir = ReadFileText(fake.Record("tmpdir"));
    EXPECT_EQ(tmpdir.rfind(fake.Dir() / ("tmp/pdfquormer-" + std::to_string(getpid()) + "-"), 0), 0u) << tmpdir;
    EXPECT_EQ(ReadFileText(fake.Record("modes")), "700\n700\n");
    EXPECT_TRUE(fake.TempIsEmpty());
    EXPECT_EQ(ReadFileText(fake.Record("gs_options")), "(unset)");

    // Nothing of this program but standard streams and the password pipe (the shell
    // may hold its script open).
    std::ifstream fds(fake.Record("fds"));
    int fd;
    std::string target;
    int count = 0;
    while (fds >> fd >> target)
    {
        ++count;
        const bool expected = (fd == 0 && target == "/dev/null")
                              || ((fd == 1 || fd == 2) && target.rfind("pipe:", 0) == 0)
                              || (args[1] == "@/dev/fd/" + std::to_string(fd) && target.rfind("pipe:", 0) == 0)
                              || target == fake.Script();
        EXPECT_TRUE(expected) << fd << " -> " << target;
    }
    EXPECT_GE(count, 4);
}

TEST(GhostscriptProcess, ReportsExitAndOutputInArrivalOrderWithInputAtItsEnd)
{
    // Each line is printed once the one before it has been read, so that their order
    // across the two streams is known.
    FakeGhostscript fake("read_by_now() { until [ -e \"$rec/seen\" ]; do sleep 0.01; done; rm \"$rec/seen\"; }\n"
                         "echo out 1; read_by_now; echo err 1 >&2; read_by_now; echo out 2; read_by_now\n"
                         "timeout 10 cat; echo \"input ended $?\" >&2\n"
                         "exit 3");
    GhostscriptProcess process;
    process.SetLineObserver([&](const std::string&) { WriteFileText(fake.Record("seen"), ""); });
    int calls = 0;
    const ProcessResult result = RunToEnd(process, {ToArrayString({fake.Script(), "-q"})}, calls);

    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.notStartedReason.empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.signal, 0);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.output, "out 1\nerr 1\nout 2\ninput ended 0\n");
    EXPECT_FALSE(result.outputCut);
    EXPECT_TRUE(fake.TempIsEmpty());
}

TEST(GhostscriptProcess, AnExecutableThatCannotRunIsNotStarted)
{
    FakeGhostscript fake("exit 0");
    WriteFileText(fake.Dir() / "not-executable", "#!/bin/sh\nexit 0\n");
    for (const std::string& program : {fake.Dir() / "missing", fake.Dir() / "not-executable", fake.Dir().Path()})
    {
        SCOPED_TRACE(program);
        GhostscriptProcess process;
        int calls = 0;
        const ProcessResult result =
            RunToEnd(process, {ToArrayString({program, "-f", "in.pdf"}), Strings({"-sUserPassword#secret"}), 1}, calls);
        EXPECT_FALSE(result.started);
        EXPECT_EQ(result.notStartedReason, "Ghostscript could not be started.");
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(fake.TempIsEmpty());
    }
}

// 200 MB on both streams at once, and one line of 10 MB: the kept tail is the end of
// it and this process never holds more than a little of it.
TEST(GhostscriptProcess, KeepsOnlyTheTailOfEndlessOutput)
{
    const struct
    {
        const char* body;
        const char* ending;
    } cases[] = {
        // Whole lines of 21 and 20 bytes.
        // What is left in the error pipe when both end is read long before the last of
        // more than two pipes' worth of output that follows.
        {"yes 'a line on the output' | head -c 105000000 &\n"
         "yes 'a line on the error' | head -c 100000000 >&2 &\n"
         "wait; yes 'last lines' | head -n 20000; echo the end",
         "\nthe end\n"},
        {"head -c 10000000 /dev/zero | tr '\\0' x; echo end", "xxxxend\n"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.body);
        FakeGhostscript fake(testCase.body);
        GhostscriptProcess process;
        int calls = 0;
        const ProcessResult result = RunToEnd(process, {ToArrayString({fake.Script()})}, calls);

        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.outputCut);
        EXPECT_EQ(result.output.size(), KeptOutputBytes);
        const std::string ending = testCase.ending;
        ASSERT_GE(result.output.size(), ending.size());
        EXPECT_EQ(result.output.substr(result.output.size() - ending.size()), ending);
    }
    EXPECT_LT(PeakResidentKiB(), 100 * 1024);
}

TEST(GhostscriptProcess, CancelEndsTheWholeProcessGroupAndLeavesNothing)
{
    const struct
    {
        const char* body;
        int signal;
    } cases[] = {
        {"sleep 60 & echo $! > \"$rec/child\"; wait", SIGTERM},
        // Deaf to SIGTERM (its child too): SIGKILL follows after the grace.
        {"trap '' TERM; sleep 60 & echo $! > \"$rec/child\"; wait; wait", SIGKILL},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.body);
        FakeGhostscript fake(testCase.body);
        GhostscriptProcess process;
        std::atomic<bool> finished{false};
        ASSERT_TRUE(process.Start({ToArrayString({fake.Script()}), Strings({"-sUserPassword#secret"}), 1},
                                  [&] { finished = true; }));
        const pid_t child = fake.WaitForPid("child");
        ASSERT_GT(child, 0);
        EXPECT_EQ(process.Pid(), fake.WaitForPid("pid"));
        EXPECT_TRUE(process.IsRunning());

        process.Cancel();
        // How soon does not matter here (the grace alone is a second); that it ends does.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!finished && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(5ms);

        ASSERT_TRUE(finished);
        const ProcessResult result = process.Result();
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.signal, testCase.signal);
        EXPECT_EQ(result.exitCode, -1);
        // The group is killed when its leader has ended; a child the kill has not yet
        // reached on a busy machine is gone a moment later, not a minute.
        EXPECT_TRUE(GoneWithin(child, 2s));
        EXPECT_TRUE(fake.TempIsEmpty());
    }
}

TEST(GhostscriptProcess, DestroyingItWhileItRunsLeavesNoProcess)
{
    FakeGhostscript fake("sleep 60 & echo $! > \"$rec/child\"; wait");
    pid_t child = 0;
    {
        GhostscriptProcess process;
        ASSERT_TRUE(process.Start({ToArrayString({fake.Script()})}, nullptr));
        child = fake.WaitForPid("child");
    }
    // The kernel delivers the group's SIGKILL on its own time: give it a moment under load.
    EXPECT_TRUE(GoneWithin(fake.WaitForPid("pid"), std::chrono::seconds(2)));
    EXPECT_TRUE(GoneWithin(child, std::chrono::seconds(2)));
    EXPECT_TRUE(fake.TempIsEmpty());
}

// A helper process runs Ghostscript into an unnamed output and is killed: Ghostscript
// dies with it, nothing is left beside the destination, and the sweep at the next
// start removes the private folder it could not remove itself.
TEST(GhostscriptProcess, DiesWithAKilledProgramThatLeavesNothingBehindTheSweep)
{
    FakeGhostscript fake("echo partial > \"$1\"; echo written > \"$rec/written\"; exec sleep 60");
    const std::string out = fake.Dir() / "out";
    fs::create_directories(out);
    WriteFileText(out + "/merged.pdf", "old");

    const pid_t helper = fork();
    ASSERT_GE(helper, 0);
    if (helper == 0)
    {
        PendingOutput output(wxString::FromUTF8(out + "/merged.pdf"));
        GhostscriptProcess process;
        process.InheritFd(output.ChildFd());
        if (!output.IsUnnamed()
            || !process.Start({ToArrayString({fake.Script(), output.GhostscriptPath().utf8_string()})}, nullptr))
            _exit(1);
        for (;;)
            pause();
    }
    const pid_t ghostscript = fake.WaitForPid("pid");
    ASSERT_GT(ghostscript, 0);
    fake.WaitForPid("written");
    EXPECT_FALSE(ProcessGone(ghostscript));
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);

    EXPECT_TRUE(GoneWithin(ghostscript, 2000ms));
    EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    // Folders of this process, of a running one (pid 1), of an earlier version less
    // than a day old, and of other names stay.
    const std::string tmp = fake.Dir() / "tmp/";
    const std::string dead = std::to_string(helper);
    const std::vector<std::string> kept = {"pdfquormer-" + std::to_string(getpid()) + "-Ab12Cd", "pdfquormer-1-Ab12Cd",
                                           "pdfquormer-" + dead + "-toolong", "pdfquormer-Ab12Cd",
                                           "other-" + dead + "-Ab12Cd"};
    for (const std::string& name : kept)
        fs::create_directory(tmp + name);
    WriteFileText(tmp + "pdfquormer-" + dead + "-File00", "a file, not a folder");
    // Earlier versions' password folders go once they are a day old.
    fs::create_directory(tmp + "pdfquormer-Old12x");
    WriteFileText(tmp + "pdfquormer-Old12x/arguments-1", "\"-sUserPassword=secret\"\n");
    fs::last_write_time(tmp + "pdfquormer-Old12x", fs::file_time_type::clock::now() - std::chrono::hours(25));
    ASSERT_EQ(std::distance(fs::directory_iterator(tmp), fs::directory_iterator()), 8);

    SweepStalePrivateFolders();

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back("pdfquormer-" + dead + "-File00");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

// File names are bytes. Ghostscript drops those of a name that are not UTF-8, so such
// a file reaches it as a descriptor of the very file, on the command line and in the
// list file that a list too long for exec goes through.
TEST(GhostscriptProcess, PassesAFileWhoseNameIsNotUtf8AsItsDescriptor)
{
    const ApplicationFileNames fileNames;

    FakeGhostscript fake("for a; do case \"$a\" in @*) cat \"${a#@}\" > \"$rec/list\";; esac; done\n"
                         "for f in $(cat \"$rec/args\" \"$rec/list\" 2>/dev/null | tr '\\0\"' '\\n\\n' | "
                         "grep '^/dev/fd/[0-9]*$'); do\n"
                         "  readlink \"$f\" >> \"$rec/named\"\n"
                         "done");
    const std::string latin1 = fake.Dir() / "caf\xE9.ps";
    WriteFileText(latin1, "%!PS\n");
    const wxString name(latin1.c_str(), *wxConvFileName);
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(std::string(name.fn_str()), latin1);

    for (const size_t count : {size_t(2), size_t(30000)})
    {
        SCOPED_TRACE(count);
        std::remove(fake.Record("named").c_str());
        wxArrayString argv = ToArrayString({fake.Script(), "-sDEVICE#pdfwrite", "-f"});
        argv.Add(name);
        for (size_t i = 0; i < count; ++i)
            argv.Add(wxString::Format("/a/folder/with/a/rather/long/name/for/many/inputs/input-%05d.ps", int(i)));
        argv.Add(wxString::FromUTF8("/docs/\xC3\xA9t\xC3\xA9 \"quoted\".ps"));

        GhostscriptProcess process;
        int calls = 0;
        const ProcessResult result = RunToEnd(process, {argv}, calls);
        ASSERT_TRUE(result.started) << result.notStartedReason;
        EXPECT_EQ(ReadFileText(fake.Record("named")), latin1 + "\n");
        const std::vector<std::string> args = fake.Args();
        if (count == 2)
        {
            ASSERT_EQ(args.size(), 6u);
            EXPECT_EQ(args[0], "-sDEVICE=pdfwrite");
            EXPECT_EQ(args[2].rfind("/dev/fd/", 0), 0u);
            EXPECT_EQ(args[5], "/docs/\xC3\xA9t\xC3\xA9 \"quoted\".ps");
            continue;
        }
        ASSERT_EQ(args.size(), 1u);
        EXPECT_EQ(args[0].rfind("@/dev/fd/", 0), 0u);
        const std::string list = ReadFileText(fake.Record("list"));
        EXPECT_EQ(list.rfind("\"-sDEVICE=pdfwrite\"\n\"-f\"\n\"/dev/fd/", 0), 0u);
        const std::string last = "input-29999.ps\"\n\"/docs/\xC3\xA9t\xC3\xA9 \\\"quoted\\\".ps\"\n";
        EXPECT_EQ(list.substr(list.size() - last.size()), last);
        EXPECT_TRUE(fake.TempIsEmpty());
    }
}

// Refused with the name: a path too long for the list file of a list too long for
// exec, and a name that is not UTF-8 without a file to hand over.
TEST(GhostscriptProcess, RefusesWhatCannotReachGhostscriptUnchanged)
{
    const ApplicationFileNames fileNames;

    FakeGhostscript fake("exit 0");
    wxArrayString longList = ToArrayString({fake.Script(), "-f"});
    for (size_t i = 0; i < 30000; ++i)
        longList.Add(wxString::Format("/a/folder/with/a/rather/long/name/for/many/inputs/input-%05d.ps", int(i)));
    longList.Add("/" + wxString('d', 2100) + "/deep.ps");
    wxArrayString missing = ToArrayString({fake.Script(), "-f"});
    missing.Add(wxString("/nowhere/caf\xE9.ps", *wxConvFileName));

    const struct
    {
        wxArrayString argv;
        const char* named;
    } cases[] = {{longList, "\"deep.ps\""}, {missing, "\"/nowhere/caf"}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.named);
        GhostscriptProcess process;
        int calls = 0;
        const ProcessResult result = RunToEnd(process, {testCase.argv}, calls);

        EXPECT_FALSE(result.started);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(FileExists(fake.Record("args")));
        EXPECT_NE(result.notStartedReason.Find(testCase.named), wxNOT_FOUND) << result.notStartedReason;
        EXPECT_TRUE(fake.TempIsEmpty());
    }
}
