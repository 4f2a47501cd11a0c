#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "merge/pending_output.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{
size_t EntryCount(const std::string& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

unsigned Mode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
} // namespace

TEST(PendingOutput, IsANewPrivateFileNextToTheDestinationRemovedUnlessCommitted)
{
    TempDir dir;
    const std::string destination = dir / "100% merged.pdf";
    WriteFileText(destination, "old");
    std::string path;
    {
        PendingOutput first(wxString::FromUTF8(destination));
        PendingOutput second(wxString::FromUTF8(destination));
        ASSERT_TRUE(first.IsCreated());
        ASSERT_TRUE(second.IsCreated());
        path = first.GetPath().utf8_string();
        EXPECT_NE(path, second.GetPath().utf8_string());
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir.Path()));
        EXPECT_EQ(Mode(path), 0600u);
        EXPECT_EQ(first.GetSize(), 0);
        WriteFileText(path, "partial");
        EXPECT_EQ(first.GetSize(), 7);
    }
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadFileText(destination), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(PendingOutput, CommitReplacesTheDestinationKeepingItsPermissions)
{
    TempDir dir;
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old");
    chmod(destination.c_str(), 0640);
    {
        PendingOutput output(wxString::FromUTF8(destination));
        WriteFileText(output.GetPath().utf8_string(), "new");
        EXPECT_TRUE(output.Commit());
    }
    EXPECT_EQ(ReadFileText(destination), "new");
    EXPECT_EQ(Mode(destination), 0640u);
    EXPECT_EQ(EntryCount(dir.Path()), 1u);

    // A new destination gets what any new file gets.
    const mode_t mask = umask(022);
    const std::string fresh = dir / "fresh.pdf";
    {
        PendingOutput output(wxString::FromUTF8(fresh));
        EXPECT_TRUE(output.Commit());
    }
    umask(mask);
    EXPECT_EQ(Mode(fresh), 0644u);
}

TEST(PendingOutput, FailsWithoutAWritableFolderOrWhenAFolderHasTheName)
{
    TempDir dir;
    PendingOutput missing(wxString::FromUTF8(dir / "no such folder/merged.pdf"));
    EXPECT_FALSE(missing.IsCreated());
    EXPECT_EQ(missing.GetSize(), -1);
    EXPECT_FALSE(missing.Commit());

    fs::create_directory(dir / "taken.pdf");
    {
        PendingOutput output(wxString::FromUTF8(dir / "taken.pdf"));
        ASSERT_TRUE(output.IsCreated());
        EXPECT_FALSE(output.Commit());
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.pdf"));
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}
