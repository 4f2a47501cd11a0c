// Ghostscript runs through RunGhostscript: a fake Ghostscript that records what it
// received. The real one is run in ghostscript_process_test.cpp.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "merge/ghostscript_output.h"
#include "support/ghostscript_run.h"
#include "support/fixtures.h"
#include "support/string_lists.h"
#include "support/temp_dir.h"

namespace
{

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    // Changes the environment of the whole test process, which child processes inherit. The tests
    // declare it after their TempDir, so the variable is put back before that object is destroyed.
    ScopedEnv(const wxString& name, const wxString& value) : m_name(name)
    {
        wxString old;
        // When the variable is not set, m_old stays without a value. That differs from holding an
        // empty string, and the destructor relies on it to choose between restoring and unsetting.
        if (wxGetEnv(name, &old))
            m_old = old;
        wxSetEnv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old)
            wxSetEnv(m_name, *m_old);
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name;
    std::optional<wxString> m_old;
};

/// A Ghostscript stand-in that records into `record/` its arguments (NUL-separated),
/// its GS_OPTIONS, and for each "@file" argument the file's path, content and the
/// modes of file and folder; then runs `body` and exits with `exitCode`.
std::string WriteFakeGhostscript(const TempDir& dir, const std::string& body, int exitCode)
{
    const std::string record = ShellQuote(dir / "record");
    const std::string script = dir / "fake-gs";
    // The "@" file is copied while the script runs, because a pipe can be read only once and is
    // gone afterwards. "${GS_OPTIONS-(unset)}" has no colon, so an empty variable is recorded as
    // empty and only a missing one as "(unset)".
    WriteFileText(script, "#!/bin/sh\n"
                          "rec="
                              + record
                              + "\n"
                                "mkdir -p \"$rec\"\n"
                                "printf '%s\\0' \"$@\" > \"$rec/args\"\n"
                                "printf '%s' \"${GS_OPTIONS-(unset)}\" > \"$rec/gs_options\"\n"
                                "n=0\n"
                                "for a in \"$@\"; do\n"
                                "  case \"$a\" in @*)\n"
                                "    n=$((n+1)); f=\"${a#@}\"\n"
                                "    printf '%s' \"$f\" > \"$rec/path-$n\"\n"
                                "    cat \"$f\" > \"$rec/file-$n\";;\n"
                                "  esac\n"
                                "done\n"
                              + body + "\nexit " + std::to_string(exitCode) + "\n");
    // Without the execute permission the script could not be started.
    chmod(script.c_str(), 0700);
    return script;
}

// Splits the record at its NUL bytes, which no argument can contain, so blanks and line breaks
// survive. Each NUL ends an argument: "-f", NUL, "in.pdf", NUL gives two strings. The program's
// own path is not among them.
std::vector<std::string> RecordedArgs(const TempDir& dir)
{
    std::vector<std::string> args;
    const std::string all = ReadFileText(dir / "record/args");
    size_t start = 0;
    for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(all.substr(start, end - start));
    return args;
}

// is_empty throws when the path does not exist, so the tests create the folder before they run
// anything.
bool IsEmptyFolder(const std::string& path)
{
    return std::filesystem::is_empty(path);
}

} // namespace

// Runs once with exit code 0 and once with 7, since nothing may be left behind after a failure
// either.
TEST(RunGhostscript, PassesPasswordsThroughAPipeAndLeavesNoFile)
{
    for (const int exitCode : {0, 7})
    {
        SCOPED_TRACE(exitCode);
        TempDir dir;
        std::filesystem::create_directory(dir / "tmp");
        // An empty folder of its own as TMPDIR makes a leftover temporary file visible in the last
        // check.
        ScopedEnv tmp("TMPDIR", dir / "tmp");
        const std::string fake = WriteFakeGhostscript(dir, "", exitCode);

        // The final 2 is an index into the arguments with the program as 0, so the password file
        // comes right after the compatibility switch.
        const ProcessResult run =
            RunGhostscript({ToArrayString({fake, "-dCompatibilityLevel#1.4", "-dPermissions#-4",
                                           "-sOutputFile#/out/a=b.pdf", "-f", "in.pdf"}),
                            Strings({"-sUserPassword#open sesame", "-sOwnerPassword#keeper"}), 2});

        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, exitCode);
        const std::string path = ReadFileText(dir / "record/path-1");
        ASSERT_FALSE(path.empty()) << "no argument file given";
        // Both passwords share one argument file.
        EXPECT_FALSE(FileExists(dir / "record/path-2"));
        // Position kept, "#" given as "=" so that a "=" in a value cannot split the switch.
        EXPECT_EQ(RecordedArgs(dir),
                  (std::vector<std::string>{"-dCompatibilityLevel=1.4", "@" + path, "-dPermissions=-4",
                                            "-sOutputFile=/out/a=b.pdf", "-f", "in.pdf"}));
        // One switch a line, each in double quotes so that the blank in "open sesame" does not
        // split it.
        EXPECT_EQ(ReadFileText(dir / "record/file-1"), "\"-sUserPassword=open sesame\"\n\"-sOwnerPassword=keeper\"\n");
        // A path under /dev/fd/ names an open descriptor that the child inherited, not a file on
        // disk. rfind from position 0 tests for the prefix only.
        EXPECT_EQ(path.rfind("/dev/fd/", 0), 0u) << path;
        EXPECT_TRUE(IsEmptyFolder(dir / "tmp"));
    }
}

// The refused password has a line break directly followed by "#". Each of the two on its own is
// accepted, as the passwords run through the real Ghostscript show.
TEST(RunGhostscript, RefusesAPasswordItCannotPassUnchangedWithoutStartingGhostscript)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "tmp");
    ScopedEnv tmp("TMPDIR", dir / "tmp");
    const std::string fake = WriteFakeGhostscript(dir, "", 0);

    const ProcessResult run =
        RunGhostscript({ToArrayString({fake, "-f", "in.pdf"}), Strings({"-sUserPassword#line\n#comment"}), 1});

    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.notStartedReason, "A password contains a character that cannot be passed to Ghostscript unchanged.");
    // The message must not reveal any part of the password.
    EXPECT_EQ(run.notStartedReason.utf8_string().find("comment"), std::string::npos);
    // The fake creates this folder before anything else, so its absence shows that it never ran.
    EXPECT_FALSE(FileExists(dir / "record"));
    EXPECT_TRUE(IsEmptyFolder(dir / "tmp"));
}

// Prints 400,000 numbered lines to see that only the end is kept, then checks the last six
// exactly.
TEST(RunGhostscript, KeepsTheLastWholeLinesInArrivalOrderAndRemovesGhostscriptOptions)
{
    TempDir dir;
    ScopedEnv options("GS_OPTIONS", "-sDEVICE=nullpage");
    // Each of the last lines is printed once the one before it has been read, so that
    // their order across the two streams is known.
    const std::string seen = dir / "seen";
    // read_by_now waits for the file `seen` and removes it, so the same name serves for both
    // waits. The script goes on to "out last" after the callback has seen "caf", and to "err last"
    // after it has seen "out last".
    const std::string fake = WriteFakeGhostscript(dir,
                                                  "read_by_now() { until [ -e '" + seen
                                                      + "' ]; do sleep 0.01; done; "
                                                        "rm '"
                                                      + seen
                                                      + "'; }\n"
                                                        "echo out 1; echo err 1 >&2\n"
                                                        // Far more than is kept, on both streams.
                                                        "seq 1 200000 | sed 's/^/o/'\n"
                                                        "seq 1 200000 | sed 's/^/e/' >&2\n"
                                                        "printf 'err 2\\r\\ncaf\\351\\n' >&2; read_by_now\n"
                                                        "echo out last; read_by_now; echo err last >&2",
                                                  3);

    const ProcessResult run = RunGhostscript({ToArrayString({fake, "-q"})}, [&](const std::string& line) {
        // Comparing only "caf" keeps the match independent of how the following byte, which is not
        // UTF-8, reaches the callback.
        if (line.rfind("caf", 0) == 0 || line == "out last")
            WriteFileText(seen, "");
    });

    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(ReadFileText(dir / "record/gs_options"), "(unset)");
    const std::vector<std::string> lines = ToUtf8Strings(OutputLines(run));
    ASSERT_GT(lines.size(), 1000u);
    EXPECT_LT(lines.size(), 10000u);
    // The kept text begins inside a line, which is left out.
    EXPECT_EQ(lines.front().size(), 7u) << lines.front();
    EXPECT_EQ(lines.front()[0], 'e');
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    // The carriage return after "err 2" is gone, and the single byte 351 has become the UTF-8
    // bytes C3 A9.
    EXPECT_EQ(tail, (std::vector<std::string>{"e199999", "e200000", "err 2", "caf\xC3\xA9", "out last", "err last"}));
}

// With its input closed, cat ends at once with status 0. If it had to be stopped after 20 seconds,
// timeout would report 124 and the expected line would not match.
TEST(RunGhostscript, ClosesTheInputSoThatAPromptDoesNotWaitForEver)
{
    TempDir dir;
    // Without end-of-file on its input the fake would wait the full 20 seconds.
    const std::string fake = WriteFakeGhostscript(dir, "timeout 20 cat; echo \"read ended $?\"", 0);

    const ProcessResult run = RunGhostscript({ToArrayString({fake})});

    EXPECT_EQ(ToUtf8Strings(OutputLines(run)), (std::vector<std::string>{"read ended 0"}));
}

// Tries a path that does not exist, a file without execute permission and a folder. A password is
// passed each time, and the reason stays the same general sentence.
TEST(RunGhostscript, MissingOrUnrunnableExecutableIsNotStarted)
{
    TempDir dir;
    WriteFileText(dir / "not-executable", "#!/bin/sh\nexit 0\n");
    for (const std::string& program : {dir / "missing", dir / "not-executable", dir.Path()})
    {
        const ProcessResult run = RunGhostscript({ToArrayString({program}), Strings({"-sUserPassword#secret"}), 1});
        EXPECT_FALSE(run.started) << program;
        EXPECT_EQ(run.notStartedReason, "Ghostscript could not be started.") << program;
    }
}
