// The sweep of files that killed runs and settings writes left: a running owner's file is kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/claimed_files.h"
#include "core/ini_temp_sweep.h"
#include "merge/pending_output.h"
#include "support/temp_dir.h"

namespace
{
/// A child process that makes a file with `make` and holds it until it is killed.
class FileOwner
{
public:
    explicit FileOwner(const std::function<std::string()>& make)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(ends[0]);
            const std::string path = make();
            if (write(ends[1], path.data(), path.size()) != ssize_t(path.size()))
                _exit(1);
            close(ends[1]);
            for (;;)
                pause();
        }
        close(ends[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(ends[0], buffer, sizeof buffer)) > 0)
            m_path.append(buffer, size_t(n));
        close(ends[0]);
    }
    ~FileOwner() { Kill(); }

    const std::string& Path() const { return m_path; }
    /// Ends the owner as a crash would, without its clean-up.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_path;
};

struct SweepCase
{
    const char* what;
    /// Makes the file the way its owner does, in `folder`; returns its path.
    std::function<std::string(const std::string& folder)> make;
    /// Sweeps the folder; returns how many files went.
    std::function<size_t(const std::string& folder)> sweep;
};

const SweepCase Cases[] = {
    {"a merge's hidden file",
     [](const std::string& folder) {
         std::string path;
         return MakeHiddenFile(folder + "/", path) >= 0 ? path : std::string();
     },
     [](const std::string& folder) { return SweepStaleHiddenFiles(folder); }},
    {"a settings write's temporary file",
     [](const std::string& folder) {
         // As the writer makes it: beside the settings file, claimed before it is written.
         std::string path = folder + "/.PDFQuormer.ini.XXXXXX";
         const int fd = mkostemp(path.data(), O_CLOEXEC);
         return fd >= 0 && ClaimFile(fd, path) ? path : std::string();
     },
     [](const std::string& folder) { return SweepStaleIniTemps(folder + "/PDFQuormer.ini"); }},
};
} // namespace

TEST(DebrisSweep, AFileOfARunningOwnerIsKeptAndOneOfAKilledOwnerRemoved)
{
    for (const SweepCase& c : Cases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFileText(dir / "PDFQuormer.ini", "[Options]\n");
        FileOwner owner([&] { return c.make(dir.Path()); });
        ASSERT_FALSE(owner.Path().empty());
        ASSERT_TRUE(FileExists(owner.Path()));

        EXPECT_EQ(c.sweep(dir.Path()), 0u);
        EXPECT_TRUE(FileExists(owner.Path())) << "a running owner's file was removed";

        owner.Kill();
        EXPECT_EQ(c.sweep(dir.Path()), 1u);
        EXPECT_FALSE(FileExists(owner.Path()));
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"PDFQuormer.ini"});
    }
}

// Only names of the program's own form go, and only regular files: a link of that name
// is not followed or removed.
TEST(DebrisSweep, LeavesOtherNamesAndAnythingButRegularFiles)
{
    TempDir dir;
    const std::vector<std::string> kept = {".pdfq-ABC12",        ".pdfq-ABC1234",   "pdfq-ABC123",
                                           ".pdfq-AB-123",       ".PDFQuormer.ini", "PDFQuormer.ini",
                                           ".PDFQuormer.ini.A1", "merged.pdf",      ".PDFQuormer.ini.ABC1234"};
    for (const std::string& name : kept)
        WriteFileText(dir / name, "x");
    ASSERT_EQ(symlink((dir / "merged.pdf").c_str(), (dir / ".pdfq-LINK01").c_str()), 0);
    WriteFileText(dir / ".pdfq-Stale1", "left by a killed run");
    WriteFileText(dir / ".PDFQuormer.ini.Stale1", "left by a killed write");

    EXPECT_EQ(SweepStaleHiddenFiles(dir.Path()), 1u);
    EXPECT_EQ(SweepStaleIniTemps(dir / "PDFQuormer.ini"), 1u);
    std::vector<std::string> expected = kept;
    expected.push_back(".pdfq-LINK01");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.Path()), expected);
    EXPECT_EQ(ReadFileText(dir / "merged.pdf"), "x");
}

// This process's own merge is a running owner too, at every step up to the rename.
TEST(DebrisSweep, KeepsTheFileOfAMergeInThisProcessUntilItIsCommitted)
{
    for (const PendingFileKind kind : {PendingFileKind::Named, PendingFileKind::Unnamed})
    {
        TempDir dir;
        const std::string destination = dir / "merged.pdf";
        PendingOutput output(wxString::FromUTF8(destination), kind);
        ASSERT_TRUE(output.IsCreated());
        ASSERT_TRUE(output.Prepare());
        EXPECT_EQ(SweepStaleHiddenFiles(dir.Path()), 0u);
        ASSERT_TRUE(output.Replace());
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"merged.pdf"});
    }
}
