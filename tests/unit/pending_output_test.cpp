// The pending output file and how it takes the destination's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "merge/pending_output.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{
// Runs PendingOutput against real folders: a pending file is made for a destination, filled
// through its readable path, then either committed over the destination or dropped with the
// object. Most tests repeat their steps for both kinds listed here; Scratch is tested apart
// because its Commit is refused. Each round has its own TempDir, and inner blocks end the object's
// life before the folder is looked at again.
const PendingFileKind Kinds[] = {PendingFileKind::Unnamed, PendingFileKind::Named};

// Keeps the permission bits, including set-id and sticky, and masks out the file type. stat
// follows links, so a /proc/self/fd path gives the mode of the open file behind it. A failed stat
// gives 0, which matches none of the modes expected here.
unsigned Mode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Labels a round in failure output. Any kind but Unnamed reads "named", so it suits the values in
// Kinds and not Scratch.
const char* KindName(PendingFileKind kind)
{
    return kind == PendingFileKind::Unnamed ? "unnamed" : "named";
}
} // namespace

// The unnamed file is nowhere in the folder; the named one (for file systems without
// unnamed files) is one short hidden private file. Either is gone unless committed.
TEST(PendingOutput, IsAPrivateFileInTheDestinationsFolderGoneUnlessCommitted)
{
    for (const PendingFileKind kind : Kinds)
    {
        SCOPED_TRACE(KindName(kind));
        TempDir dir;
        // Ghostscript treats a percent sign in an output file name as a page number pattern, so
        // the name given to it must not be built from this one.
        const std::string destination = dir / "100% merged.pdf";
        WriteFileText(destination, "old");
        {
            PendingOutput first(wxString::FromUTF8(destination), kind);
            // Two outputs for one destination are alive at once and must not share a file.
            PendingOutput second(wxString::FromUTF8(destination), kind);
            ASSERT_TRUE(first.IsCreated());
            ASSERT_TRUE(second.IsCreated());
            EXPECT_EQ(first.IsUnnamed(), kind == PendingFileKind::Unnamed);
            const std::string readable = first.ReadablePath().utf8_string();
            EXPECT_NE(readable, second.ReadablePath().utf8_string());
            // The file is private from the start, whatever mode the destination has.
            EXPECT_EQ(Mode(readable), 0600u);
            EXPECT_EQ(first.GetSize(), 0);
            WriteFileText(readable, "partial");
            // The text was written through the path, not through the object, so a size of 7 shows
            // that GetSize looks at the file as it is now.
            EXPECT_EQ(first.GetSize(), 7);
            EXPECT_EQ(ReadFileText(first.GetPath().utf8_string()), "partial");

            // Read while both outputs are alive, since leaving the block removes the named files.
            const std::vector<std::string> entries = FolderEntries(dir.Path());
            if (kind == PendingFileKind::Unnamed)
            {
                // Ghostscript gets the descriptor as a path that a child process can open, while
                // this process reads the same file through /proc/self/fd.
                EXPECT_EQ(first.GhostscriptPath(), wxString::Format("/dev/fd/%d", first.ChildFd()));
                EXPECT_EQ(readable, "/proc/self/fd/" + std::to_string(first.ChildFd()));
                EXPECT_EQ(entries, std::vector<std::string>{"100% merged.pdf"});
            }
            else
            {
                EXPECT_EQ(first.ChildFd(), -1);
                EXPECT_EQ(first.GhostscriptPath(), first.ReadablePath());
                EXPECT_EQ(fs::path(readable).parent_path(), fs::path(dir.Path()));
                // The destination and one file for each of the two outputs.
                ASSERT_EQ(entries.size(), 3u);
                for (const std::string& name : entries)
                {
                    if (name == "100% merged.pdf")
                        continue;
                    // Six characters of prefix and six that tell the files apart.
                    EXPECT_EQ(name.size(), 12u) << name;
                    // With position 0, rfind can match only at the start, so this is a prefix
                    // test.
                    EXPECT_EQ(name.rfind(".pdfq-", 0), 0u) << name;
                }
            }
        }
        EXPECT_EQ(ReadFileText(destination), "old");
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"100% merged.pdf"});
    }
}

TEST(PendingOutput, CommitReplacesTheDestinationKeepingItsPermissions)
{
    for (const PendingFileKind kind : Kinds)
    {
        SCOPED_TRACE(KindName(kind));
        TempDir dir;
        const std::string destination = dir / "merged.pdf";
        WriteFileText(destination, "old");
        // 0640 is neither the pending file's private 0600 nor the 0644 of a new file under the
        // usual mask, so finding it afterwards shows it was taken from the old destination.
        chmod(destination.c_str(), 0640);
        {
            PendingOutput output(wxString::FromUTF8(destination), kind);
            WriteFileText(output.ReadablePath().utf8_string(), "new");
            EXPECT_TRUE(output.Commit());
            // An output can be committed once. The second call fails and must leave the committed
            // file in place, as the checks after the block confirm.
            EXPECT_FALSE(output.Commit());
        }
        EXPECT_EQ(ReadFileText(destination), "new");
        EXPECT_EQ(Mode(destination), 0640u);
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"merged.pdf"});

        // A new destination gets what any new file gets.
        const mode_t mask = umask(022);
        const std::string fresh = dir / "fresh.pdf";
        {
            PendingOutput output(wxString::FromUTF8(fresh), kind);
            EXPECT_TRUE(output.Commit());
        }
        // The mask belongs to the whole process, so it is put back once the commit is done. 0666
        // without the bits of 022 gives the 0644 expected below.
        umask(mask);
        EXPECT_EQ(Mode(fresh), 0644u);

        // A symbolic link is replaced, its target left as it was.
        WriteFileText(dir / "target.pdf", "target");
        fs::create_symlink(dir / "target.pdf", dir / "link.pdf");
        {
            PendingOutput output(wxString::FromUTF8(dir / "link.pdf"), kind);
            WriteFileText(output.ReadablePath().utf8_string(), "through the link");
            EXPECT_TRUE(output.Commit());
        }
        // is_symlink looks at the name itself, not at what it points to, so it tells a replaced
        // link from one written through.
        EXPECT_FALSE(fs::is_symlink(dir / "link.pdf"));
        EXPECT_EQ(ReadFileText(dir / "link.pdf"), "through the link");
        EXPECT_EQ(ReadFileText(dir / "target.pdf"), "target");
        EXPECT_EQ(FolderEntries(dir.Path()),
                  (std::vector<std::string>{"fresh.pdf", "link.pdf", "merged.pdf", "target.pdf"}));
    }
}

// The longest name a folder takes still works: the private name is short.
TEST(PendingOutput, TakesADestinationNameOfTheLongestLength)
{
    for (const PendingFileKind kind : Kinds)
    {
        SCOPED_TRACE(KindName(kind));
        TempDir dir;
        // 251 letters and ".pdf" make 255 bytes, the usual limit for one name on Linux. A pending
        // name formed by adding to it would be too long.
        const std::string name = std::string(251, 'n') + ".pdf";
        const std::string destination = dir / name;
        WriteFileText(destination, "old");
        {
            PendingOutput output(wxString::FromUTF8(destination), kind);
            ASSERT_TRUE(output.IsCreated());
            WriteFileText(output.ReadablePath().utf8_string(), "new");
            EXPECT_TRUE(output.Commit());
        }
        EXPECT_EQ(ReadFileText(destination), "new");
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{name});
    }
}

TEST(PendingOutput, FailsWithoutAWritableFolderOrWhenAFolderHasTheName)
{
    for (const PendingFileKind kind : Kinds)
    {
        SCOPED_TRACE(KindName(kind));
        TempDir dir;
        // Creation fails because the parent folder does not exist. The object can still be asked:
        // size -1, an empty path and a refused commit.
        PendingOutput missing(wxString::FromUTF8(dir / "no such folder/merged.pdf"), kind);
        EXPECT_FALSE(missing.IsCreated());
        EXPECT_EQ(missing.GetSize(), -1);
        EXPECT_TRUE(missing.GhostscriptPath().empty());
        EXPECT_FALSE(missing.Commit());

        fs::create_directory(dir / "taken.pdf");
        {
            PendingOutput output(wxString::FromUTF8(dir / "taken.pdf"), kind);
            // Creating the file needs only the parent folder, so a folder with the destination's
            // name shows up as a failure in Commit.
            ASSERT_TRUE(output.IsCreated());
            EXPECT_FALSE(output.Commit());
        }
        EXPECT_TRUE(fs::is_directory(dir / "taken.pdf"));
        // A failed commit leaves no pending file behind either.
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"taken.pdf"});
    }
}

// A document still to be encrypted: no name in the folder, and it never becomes the destination.
TEST(PendingOutput, ScratchFileIsNeverNamed)
{
    TempDir dir;
    const std::string destination = dir / "merged.pdf";
    WriteFileText(destination, "old");
    {
        PendingOutput scratch(wxString::FromUTF8(destination), PendingFileKind::Scratch);
        ASSERT_TRUE(scratch.IsCreated());
        EXPECT_TRUE(scratch.IsUnnamed());
        EXPECT_EQ(scratch.GhostscriptPath(), wxString::Format("/dev/fd/%d", scratch.ChildFd()));
        WriteFileText(scratch.ReadablePath().utf8_string(), "plain");
        EXPECT_EQ(scratch.GetSize(), 5);
        // Refused although the file exists and holds data, so the unencrypted text cannot replace
        // the destination.
        EXPECT_FALSE(scratch.Commit());
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"merged.pdf"});
    }
    EXPECT_EQ(ReadFileText(destination), "old");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"merged.pdf"});

    // A folder that cannot be written is no reason to write somewhere else.
    PendingOutput missing(wxString::FromUTF8(dir / "no such folder/merged.pdf"), PendingFileKind::Scratch);
    EXPECT_FALSE(missing.IsCreated());
}
