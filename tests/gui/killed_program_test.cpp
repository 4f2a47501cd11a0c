// The program killed during an encrypted merge: Ghostscript goes with it, no file ever
// holds the password, nothing is left beside the destination, and a polite request to
// stop (SIGTERM, SIGHUP, SIGINT) still stores the window's geometry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process/private_folder.h"
#include "support/processes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{
const char Password[] = "hunter2-Pa55word";

/// Every regular file below `folder` whose content holds `secret`.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& secret)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        if (error)
            break;
        if (it->is_regular_file(error) && ReadFileText(it->path().string()).find(secret) != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

} // namespace

TEST(KilledProgram, LeavesNoGhostscriptNoSecretAndNothingBesideTheDestination)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGKILL})
    {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string tmp = dir / "tmp", out = dir / "out", gsPid = dir / "gs.pid";
        fs::create_directories(tmp);
        fs::create_directories(out);
        WriteFileText(out + "/merged.pdf", "the old result");
        const std::string input = dir / "in.ps";
        WriteFileText(input, "%!PS\nshowpage\n");
        // Reads whatever argument files it is given, as Ghostscript does, then takes its time.
        const std::string fake = dir / "fake-gs";
        WriteFileText(fake, "#!/bin/sh\necho $$ > " + ShellQuote(gsPid)
                                + "\nfor a in \"$@\"; do case \"$a\" in @*) cat \"${a#@}\" > /dev/null;; esac; done\n"
                                  "exec sleep 60\n");
        chmod(fake.c_str(), 0700);
        WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=0\n[Ghostscript]\nGSPath=" + fake
                                                  + "\n[Destination]\nFolder=" + out + "\nFile=merged.pdf\n");

        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0)
        {
            if (chdir(dir.Path().c_str()) != 0)
                _exit(126);
            setenv("TMPDIR", tmp.c_str(), 1);
            setenv("VICTIM_PASSWORD", Password, 1);
            const std::string victim = std::string(PDFQ_BINARY_DIR) + "/tests/merge_victim";
            execl(victim.c_str(), victim.c_str(), input.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }

        // While the merge runs, no file anywhere of the program's holds the password.
        pid_t ghostscript = 0;
        for (int i = 0; i < 500 && !ghostscript; ++i)
        {
            EXPECT_TRUE(FilesHolding(dir.Path(), Password).empty());
            const std::string text = ReadFileText(gsPid);
            if (!text.empty())
                ghostscript = std::stoi(text);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GT(ghostscript, 0) << "the merge never started";
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_TRUE(FilesHolding(dir.Path(), Password).empty());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }

        kill(program, signal);
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);
        EXPECT_TRUE(GoneWithin(ghostscript, std::chrono::seconds(3))) << "Ghostscript outlived the program";
        EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"merged.pdf"}));
        EXPECT_EQ(ReadFileText(out + "/merged.pdf"), "the old result");
        EXPECT_TRUE(FilesHolding(dir.Path(), Password).empty());
        const std::string settings = ReadFileText(dir / "PDFQuormer.ini");
        if (signal == SIGKILL)
        {
            // Nothing can run at a SIGKILL; the private folder goes at the next start.
            ScopedEnv env;
            env.Set("TMPDIR", tmp);
            SweepStalePrivateFolders();
        }
        else
        {
            EXPECT_TRUE(WIFEXITED(status)) << "a request to stop ends the program, it does not kill it";
            EXPECT_NE(settings.find("\nw="), std::string::npos) << "the geometry is stored: " << settings;
        }
        EXPECT_TRUE(FolderEntries(tmp).empty());
    }
}
