// Ghostscript runs through RunGhostscript: a fake Ghostscript that records what it
// received, and the real one encrypting with awkward passwords checked by qpdf.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "merge/ghostscript_run.h"
#include "support/fixtures.h"
#include "support/string_lists.h"
#include "support/temp_dir.h"

namespace
{

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const wxString& name, const wxString& value) : m_name(name)
    {
        wxString old;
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
    WriteFileText(script,
                  "#!/bin/sh\n"
                  "rec=" + record + "\n"
                  "mkdir -p \"$rec\"\n"
                  "printf '%s\\0' \"$@\" > \"$rec/args\"\n"
                  "printf '%s' \"${GS_OPTIONS-(unset)}\" > \"$rec/gs_options\"\n"
                  "n=0\n"
                  "for a in \"$@\"; do\n"
                  "  case \"$a\" in @*)\n"
                  "    n=$((n+1)); f=\"${a#@}\"\n"
                  "    printf '%s' \"$f\" > \"$rec/path-$n\"\n"
                  "    cat \"$f\" > \"$rec/file-$n\"\n"
                  "    stat -c %a \"$f\" \"$(dirname \"$f\")\" > \"$rec/modes-$n\";;\n"
                  "  esac\n"
                  "done\n"
                  + body + "\nexit " + std::to_string(exitCode) + "\n");
    chmod(script.c_str(), 0700);
    return script;
}

std::vector<std::string> RecordedArgs(const TempDir& dir)
{
    std::vector<std::string> args;
    const std::string all = ReadFileText(dir / "record/args");
    size_t start = 0;
    for (size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(all.substr(start, end - start));
    return args;
}

bool IsEmptyFolder(const std::string& path)
{
    return std::filesystem::is_empty(path);
}

} // namespace

TEST(RunGhostscript, PassesPasswordsThroughAPrivateFileThatIsRemovedAfterwards)
{
    for (const int exitCode : {0, 7})
    {
        SCOPED_TRACE(exitCode);
        TempDir dir;
        std::filesystem::create_directory(dir / "tmp");
        ScopedEnv tmp("TMPDIR", dir / "tmp");
        const std::string fake = WriteFakeGhostscript(dir, "", exitCode);

        const GhostscriptRun run = RunGhostscript(ToArrayString(
            {fake, "-dCompatibilityLevel#1.4", "-sUserPassword#open sesame", "-sOwnerPassword#keeper",
             "-dPermissions#-4", "-sOutputFile#/out/a=b.pdf", "-f", "in.pdf"}));

        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, exitCode);
        const std::string path = ReadFileText(dir / "record/path-1");
        ASSERT_FALSE(path.empty()) << "no argument file given";
        EXPECT_FALSE(FileExists(dir / "record/path-2"));
        // Position kept, "#" given as "=" so that a "=" in a value cannot split the switch.
        EXPECT_EQ(RecordedArgs(dir),
                  (std::vector<std::string>{"-dCompatibilityLevel=1.4", "@" + path, "-dPermissions=-4",
                                            "-sOutputFile=/out/a=b.pdf", "-f", "in.pdf"}));
        EXPECT_EQ(ReadFileText(dir / "record/file-1"),
                  "\"-sUserPassword=open sesame\"\n\"-sOwnerPassword=keeper\"\n");
        EXPECT_EQ(ReadFileText(dir / "record/modes-1"), "600\n700\n");
        EXPECT_EQ(path.rfind(dir / "tmp/", 0), 0u) << path;
        EXPECT_FALSE(FileExists(path));
        EXPECT_TRUE(IsEmptyFolder(dir / "tmp"));
    }
}

TEST(RunGhostscript, RefusesAPasswordItCannotPassUnchangedWithoutStartingGhostscript)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "tmp");
    ScopedEnv tmp("TMPDIR", dir / "tmp");
    const std::string fake = WriteFakeGhostscript(dir, "", 0);

    const GhostscriptRun run =
        RunGhostscript(ToArrayString({fake, "-sUserPassword#line\n#comment", "-f", "in.pdf"}));

    EXPECT_FALSE(run.started);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].utf8_string().find("comment"), std::string::npos);
    EXPECT_FALSE(FileExists(dir / "record"));
    EXPECT_TRUE(IsEmptyFolder(dir / "tmp"));
}

TEST(RunGhostscript, KeepsEveryOutputLineAndRemovesGhostscriptOptions)
{
    TempDir dir;
    ScopedEnv options("GS_OPTIONS", "-sDEVICE=nullpage");
    const std::string fake = WriteFakeGhostscript(dir,
                                                  "echo out 1; echo err 1 >&2; echo out 2\n"
                                                  "printf 'err 2\\r\\ncaf\\351\\n' >&2\n"
                                                  // More than any pipe holds, on both streams.
                                                  "seq 1 200000 | sed 's/^/o/'\n"
                                                  "seq 1 200000 | sed 's/^/e/' >&2\n"
                                                  "echo out last; echo err last >&2",
                                                  3);

    const GhostscriptRun run = RunGhostscript(ToArrayString({fake, "-q"}));

    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(ReadFileText(dir / "record/gs_options"), "(unset)");
    const std::vector<std::string> lines = ToUtf8Strings(run.messages);
    ASSERT_EQ(lines.size(), 2u + 200000 + 1 + 3 + 200000 + 1);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 3);
    EXPECT_EQ(head, (std::vector<std::string>{"out 1", "out 2", "o1"}));
    EXPECT_EQ(lines[200002], "out last");
    const std::vector<std::string> errors(lines.begin() + 200003, lines.begin() + 200007);
    EXPECT_EQ(errors, (std::vector<std::string>{"err 1", "err 2", "caf\xC3\xA9", "e1"}));
    EXPECT_EQ(lines.back(), "err last");
}

TEST(RunGhostscript, ClosesTheInputSoThatAPromptDoesNotWaitForEver)
{
    TempDir dir;
    // Without end-of-file on its input the fake would wait the full 20 seconds.
    const std::string fake = WriteFakeGhostscript(dir, "timeout 20 cat; echo \"read ended $?\"", 0);

    const GhostscriptRun run = RunGhostscript(ToArrayString({fake}));

    EXPECT_EQ(ToUtf8Strings(run.messages), (std::vector<std::string>{"read ended 0"}));
}

TEST(RunGhostscript, MissingOrUnrunnableExecutableIsNotStarted)
{
    TempDir dir;
    WriteFileText(dir / "not-executable", "#!/bin/sh\nexit 0\n");
    for (const std::string& program : {dir / "missing", dir / "not-executable", dir.Path()})
    {
        const GhostscriptRun run = RunGhostscript(ToArrayString({program, "-sUserPassword#secret"}));
        EXPECT_FALSE(run.started) << program;
        EXPECT_TRUE(run.messages.empty()) << program;
    }
}

// The real Ghostscript encrypts with each password; qpdf, reading the bytes as they
// are, must accept exactly that open password and that permissions password.
TEST(RunGhostscript, EncryptsWithEveryPasswordExactlyAsTyped)
{
    const std::string gs = GhostscriptPath();
    ASSERT_FALSE(gs.empty());
    TempDir dir;
    const std::string input = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(input, {"one"}));

    const char* const passwords[] = {
        "two words", "quote\"inside", "\"", "\"\"", "back\\slash", "trailing\\", "trailing\\\\",
        "\\\"", "\\", "%percent%", "%OUTFILE%", "#hash", "@at", "tab\there", "\xC3\xA4\xE2\x82\xAC",
        "", "a=b", "line\nbreak", "cr\rreturn", "\\\nx", " blanks around ", "-sFoo=x", "'single'",
    };
    int index = 0;
    for (const std::string password : passwords)
    {
        SCOPED_TRACE("password [" + password + "]");
        const std::string owner = "own:" + password;
        const std::string output = dir / ("out-" + std::to_string(++index) + ".pdf");

        const GhostscriptRun run = RunGhostscript(ToArrayString(
            {gs, "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE#pdfwrite", "-dEncryptionR#3",
             "-dKeyLength#128", "-sUserPassword#" + password, "-sOwnerPassword#" + owner,
             "-sOutputFile#" + output, "-f", input}));
        ASSERT_TRUE(run.started);
        ASSERT_EQ(run.exitCode, 0) << (run.messages.empty() ? "" : run.messages.Last().utf8_string());

        const auto show = [&](const std::string& pw) {
            return RunCapture("qpdf --show-encryption --password-mode=bytes --password="
                              + ShellQuote(pw) + " " + ShellQuote(output) + " 2>&1");
        };
        const std::string asUser = show(password);
        EXPECT_NE(asUser.find("R = 3\n"), std::string::npos) << asUser;
        EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
        const std::string asOwner = show(owner);
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        // The owner's view recovers the open password byte for byte.
        EXPECT_NE(asOwner.find("User password = " + password + "\n"), std::string::npos) << asOwner;
        EXPECT_NE(show(password + "x").find("Incorrect password supplied"), std::string::npos);
    }
}
