// The settings file: reading, writing, and concurrent writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/intl.h>

#include "core/languages.h"
#include "core/assert_log.h"
#include "core/settings.h"
#include "support/temp_dir.h"

namespace
{

struct ReadCase
{
    const char* line; // what the file holds for the key, or nullptr for no line at all
    long integer;     // ReadInteger with default 7
    bool flag;
    const char* text; // ReadText with default "dflt"
};

} // namespace

TEST(Settings, ReadRulesForStoredValues)
{
    // An integer counts only if the whole value is a number: "1x" and "1.0" fall back to 7. A flag
    // is true only for the number 1, so "01" is true and "2" is false. Text comes back as stored,
    // except that an empty value gives the default just like a missing line.
    const ReadCase cases[] = {
        {nullptr, 7, false, "dflt"}, {"", 7, false, "dflt"},   {"1", 1, true, "1"},   {"2", 2, false, "2"},
        {"0", 0, false, "0"},        {"-8", -8, false, "-8"},  {"01", 1, true, "01"}, {"1x", 7, false, "1x"},
        {"one", 7, false, "one"},    {"1.0", 7, false, "1.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line ? c.line : "(absent)");
        // A fresh folder for each case, made the current directory, since that is where Settings
        // looks for its file.
        TempDir dir(true);
        std::string content = "[Options]\n";
        if (c.line)
            content += std::string("Key=") + c.line + "\n";
        WriteFileText(dir / "PDFQuormer.ini", content);

        Settings settings("/Options");
        EXPECT_EQ(settings.ReadInteger("Key", 7), c.integer);
        EXPECT_EQ(settings.ReadFlag("Key"), c.flag);
        EXPECT_EQ(settings.ReadText("Key", "dflt").utf8_string(), c.text);
    }
}

TEST(Settings, TextComesBackExactlyAsWritten)
{
    TempDir dir(true);
    // Quotes, backslashes, dollar signs and percent signs are what an ini reader might unescape or
    // expand; here they must pass through untouched.
    const wxString texts[] = {
        "-sOutputFile#\"%OUTFILE%\" -f %INFILES%",
        "$HOME/${X}/gs",
        "C:\\path\\with \"quotes\"\\",
        wxString::FromUTF8("Grüße €"),
        wxString(5000, 'a') + "end", // far beyond any old length limit
    };
    for (const auto& text : texts)
    {
        {
            // There is no Commit call: the writer's destructor puts the text into the file at the
            // end of this block, before the reader is created.
            Settings writer("/Ghostscript");
            writer.WriteText("GSArgs", text);
        }
        // A new object has no pending writes of its own, so the text it returns must have come
        // from the file.
        Settings reader("/Ghostscript");
        EXPECT_EQ(reader.ReadText("GSArgs"), text);
    }
}

TEST(Settings, FileIsInTheCurrentWorkingDirectoryAtEachAccess)
{
    TempDir first(true);
    Settings settings("/Destination");
    // This write has not been committed when the directory changes below. It must stay with the
    // first folder and be neither visible in the second nor written there.
    settings.WriteText("File", "one.pdf");
    EXPECT_EQ(SettingsFilePath().utf8_string(), first / "PDFQuormer.ini");
    {
        TempDir second(true);
        // The same object now looks in the second folder, which has no settings file yet, so the
        // default is returned.
        EXPECT_EQ(settings.ReadText("File", "none"), "none");
        settings.WriteText("File", "two.pdf");
        EXPECT_TRUE(settings.Commit());
        EXPECT_NE(ReadFileText(second / "PDFQuormer.ini").find("File=two.pdf"), std::string::npos);
    }
    // The end of the inner block made the first folder current again, and the object follows it
    // back to the value written there.
    EXPECT_EQ(settings.ReadText("File"), "one.pdf");
}

TEST(Settings, TwoOpenObjectsKeepEachOthersWrites)
{
    TempDir dir(true);
    Settings startup("/MainFrame");
    // This read comes before the other object writes, so startup has already seen a state of the
    // file without LangID.
    EXPECT_EQ(startup.ReadInteger("LangID", -1), -1);
    {
        Settings chooser("/MainFrame");
        chooser.WriteInteger("LangID", 87);
    }
    startup.WriteInteger("x", -8);
    // Commit has to merge only this object's own changes into the file as it is now. Writing back
    // the state startup read earlier would drop the 87 stored by chooser.
    EXPECT_TRUE(startup.Commit());
    Settings later("/MainFrame");
    EXPECT_EQ(later.ReadInteger("LangID", -1), 87);
    EXPECT_EQ(later.ReadInteger("x", 50), -8);
}

TEST(Settings, WritesIniLayoutWithGroupsAsSections)
{
    TempDir dir(true);
    Settings settings("/Options");
    // Flags are stored as 1 and 0, and the group's leading slash does not appear in the section
    // name. One object can collect writes for several groups before a single Commit.
    settings.WriteFlag("LeaveOpen", true);
    settings.WriteFlag("OpenFile", false);
    settings.SetGroup("/MainFrame");
    settings.WriteInteger("w", 640);
    EXPECT_TRUE(settings.Commit());
    const std::string file = ReadFileText(dir / "PDFQuormer.ini");
    EXPECT_NE(file.find("[Options]\nLeaveOpen=1\nOpenFile=0\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[MainFrame]\nw=640\n"), std::string::npos) << file;
}

TEST(Settings, MissingOrUnwritableFileIsSilent)
{
    TempDir dir(true);
    Settings settings("/MainFrame");
    EXPECT_EQ(settings.ReadInteger("x", 50), 50);
    EXPECT_FALSE(settings.HasKey("x"));
    // A folder in the file's place: the write is lost, nothing is raised or shown.
    std::filesystem::create_directory(dir / "PDFQuormer.ini");
    settings.WriteInteger("x", 3);
    // A failed Commit also drops the pending value: the next read gives the default 50, not the 3
    // that could not be stored.
    EXPECT_FALSE(settings.Commit());
    EXPECT_EQ(settings.ReadInteger("x", 50), 50);
    // A FIFO, which nobody writes to: neither reading nor writing waits for it.
    std::filesystem::remove(dir / "PDFQuormer.ini");
    // Opening a FIFO the ordinary way blocks until the other end is opened, so a plain open here
    // would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "PDFQuormer.ini").c_str(), 0644), 0);
    Settings fifo("/MainFrame");
    EXPECT_EQ(fifo.ReadInteger("x", 50), 50);
    fifo.WriteInteger("x", 3);
    EXPECT_FALSE(fifo.Commit());
}

TEST(Settings, MalformedLinesAreIgnoredAndKeptWhereTheyStand)
{
    TempDir dir(true);
    // The header without its closing bracket opens no section, and a line with no key before the
    // equals sign defines nothing. Blanks around key and value are dropped on reading, so "  x =
    // -8" gives -8, yet they remain in the file.
    const std::string content = "=oops\n"
                                "garbage without an equals sign\n"
                                "[MainFrame\n"
                                "[MainFrame]\n"
                                "; a comment\n"
                                "=\n"
                                "  x = -8\n"
                                "\xff\xfe binary junk\n"
                                "w=1\n"
                                "w=640\r\n"
                                "[Options]\n"
                                "LeaveOpen\n"
                                "OpenFile=1\n";
    WriteFileText(dir / "PDFQuormer.ini", content);
    {
        Settings settings("/MainFrame");
        EXPECT_EQ(settings.ReadInteger("x", 50), -8);
        EXPECT_EQ(settings.ReadInteger("w", -1), 640); // the last of two counts
        EXPECT_EQ(settings.ReadInteger("y", 50), 50);
        // The lines "=oops" and "=" must not create a key with an empty name.
        EXPECT_FALSE(settings.HasKey(""));
        settings.SetGroup("/Options");
        EXPECT_FALSE(settings.ReadFlag("LeaveOpen"));
        EXPECT_FALSE(settings.HasKey("LeaveOpen"));
        EXPECT_TRUE(settings.ReadFlag("OpenFile"));

        settings.SetGroup("/MainFrame");
        // The write changes the second w line, the one that counts on reading, and keeps its \r\n
        // ending. Changing the first instead would leave 640 in effect.
        settings.WriteInteger("w", 800);
        settings.WriteInteger("h", 600);
        settings.SetGroup("/Options");
        // The bare LeaveOpen line has no equals sign and so is not the key. It stays, and
        // LeaveOpen=1 is added at the end of the section.
        settings.WriteFlag("LeaveOpen", true);
        EXPECT_TRUE(settings.Commit());
    }
    // Kept byte for byte: only the written values changed, new keys at the end of their section.
    EXPECT_EQ(ReadFileText(dir / "PDFQuormer.ini"), "=oops\n"
                                                    "garbage without an equals sign\n"
                                                    "[MainFrame\n"
                                                    "[MainFrame]\n"
                                                    "; a comment\n"
                                                    "=\n"
                                                    "  x = -8\n"
                                                    "\xff\xfe binary junk\n"
                                                    "w=1\n"
                                                    "w=800\r\n"
                                                    "h=600\n"
                                                    "[Options]\n"
                                                    "LeaveOpen\n"
                                                    "OpenFile=1\n"
                                                    "LeaveOpen=1\n");
}

TEST(Settings, BytesThatAreNotUtf8SurviveReadingAndWritingBack)
{
    TempDir dir(true);
    // Latin-1 "é" and a lone continuation byte, as another program might have left them.
    const std::string folder = "/home/ren\xe9/docs \x80 end";
    WriteFileText(dir / "PDFQuormer.ini", "[Destination]\nFolder=" + folder + "\nFile=r\xe9sum\xe9.pdf\n");
    {
        Settings settings("/Destination");
        // Invalid bytes must neither empty the text nor cut it short, hence the checks on both its
        // start and its end. How they look in between is left open, as long as writing the text
        // back restores them.
        const wxString read = settings.ReadText("Folder");
        EXPECT_TRUE(read.StartsWith("/home/ren"));
        EXPECT_TRUE(read.EndsWith(" end"));
        settings.WriteText("Folder", read); // the frame stores what it was given
        settings.WriteText("File", settings.ReadText("File"));
    }
    const std::string file = ReadFileText(dir / "PDFQuormer.ini");
    EXPECT_EQ(file, "[Destination]\nFolder=" + folder + "\nFile=r\xe9sum\xe9.pdf\n");
    // C3 A9 is the UTF-8 form of é. Finding it would mean the single byte E9 had been converted on
    // the way through instead of being restored.
    EXPECT_EQ(file.find("\xc3\xa9"), std::string::npos) << "encoded twice";
}

TEST(Settings, ALargeFileIsReadByTheSameRulesAndKeptWhole)
{
    TempDir dir(true);
    // Foreign lines up to just before the first megabyte, so that one entry straddles the
    // point where a file is read in pieces; then a 2 MB value and the program's keys.
    std::string content = "[MainFrame]\nx=-8\n=oops\n[Foreign]\n";
    // Each line is at most 36 bytes long, so the loop ends 40 to 5 bytes short of 1048576. The
    // section header and entry added next are 40 bytes together, so they reach or cross that point
    // wherever the loop stops.
    while (content.size() < (1u << 20) - 40)
        content += "foreign" + std::to_string(content.size()) + "=" + std::string(20, 'f') + "\n";
    content += "[Straddling]\nKey = across the boundary\r\n";
    const std::string huge(2u << 20, 'v');
    // MainFrame appears a second time here, and its keys join those of the first: x comes from one
    // and y from the other. The last line has no newline, which must not hide y.
    content += "[Destination]\nNotes=" + huge + "\nFolder=/tmp/out\ngarbage\n[MainFrame]\ny=7";
    WriteFileText(dir / "PDFQuormer.ini", content);
    {
        Settings settings("/MainFrame");
        EXPECT_EQ(settings.ReadInteger("x", 50), -8);
        EXPECT_EQ(settings.ReadInteger("y", 50), 7);
        EXPECT_FALSE(settings.HasKey(""));
        settings.SetGroup("/Straddling");
        EXPECT_EQ(settings.ReadText("Key"), "across the boundary");
        settings.SetGroup("/Destination");
        EXPECT_EQ(settings.ReadText("Folder"), "/tmp/out");
        EXPECT_EQ(settings.ReadText("Notes").length(), huge.size());
        settings.WriteText("File", "m.pdf");
        settings.SetGroup("/MainFrame");
        settings.WriteInteger("y", 8);
        EXPECT_TRUE(settings.Commit());
    }
    std::string expected = content;
    // The content ends in "y=7", so replacing its last character gives the changed entry, still
    // without a newline after it.
    expected.back() = '8';
    // "garbage\n" is 8 characters long, so the new key is expected right after that line, at the
    // end of the Destination section and before the second MainFrame header.
    expected.insert(expected.find("garbage\n") + 8, "File=m.pdf\n");
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing two texts of more than
    // three megabytes each.
    EXPECT_TRUE(ReadFileText(dir / "PDFQuormer.ini") == expected);
}

TEST(Settings, TheFileIsReadOncePerObject)
{
    TempDir dir(true);
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nx=1\ny=2\n");
    Settings settings("/MainFrame");
    EXPECT_EQ(settings.ReadInteger("x", 50), 1);
    // Later reads of the same object come from what it read first, not from the disk.
    WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nx=10\ny=20\n");
    // y was not asked for before the file changed, so 2 shows that the first read took in the
    // whole file and not just the key requested.
    EXPECT_EQ(settings.ReadInteger("y", 50), 2);
    EXPECT_EQ(Settings("/MainFrame").ReadInteger("y", 50), 20);
}

TEST(Settings, WritesReplaceTheFileWholeAndLeaveNothingElse)
{
    TempDir dir(true);
    const std::string path = dir / "PDFQuormer.ini";
    WriteFileText(path, "[MainFrame]\nx=1\n");
    // A replacement file gets its own mode when it is created, so the old mode has to be carried
    // over for the 0640 check below to hold.
    chmod(path.c_str(), 0640);
    // A second name for the old file: a file rewritten in place would change under it too.
    ASSERT_EQ(link(path.c_str(), (dir / "old").c_str()), 0);
    {
        Settings settings("/MainFrame");
        settings.WriteInteger("x", 2);
        EXPECT_TRUE(settings.Commit());
    }
    // The second name still leads to the old content, which shows that a new file took over the
    // name instead of the old one being overwritten.
    EXPECT_EQ(ReadFileText(dir / "old"), "[MainFrame]\nx=1\n");
    EXPECT_EQ(ReadFileText(path), "[MainFrame]\nx=2\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits for the
    // comparison.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // The list is exact, so a leftover temporary or lock file would fail here. Uppercase sorts
    // before lowercase in byte order, which puts PDFQuormer.ini first.
    EXPECT_EQ(names, (std::vector<std::string>{"PDFQuormer.ini", "old"}));
}

TEST(Settings, TwoProcessesWritingAtOnceNeverLoseAKey)
{
    TempDir dir(true);
    constexpr int Rounds = 150;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w)
    {
        // Separate processes share no memory, so the two writers can only be kept in order through
        // the file system. Reading, merging and replacing must happen as one step, or one writer
        // would overwrite a key the other had just added.
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0)
        {
            // Each round one new key of its own, and one shared key both keep changing.
            for (int i = 0; i < Rounds; ++i)
            {
                Settings settings(w == 0 ? "/First" : "/Second");
                settings.WriteInteger(wxString::Format("k%d", i), i);
                settings.SetGroup("/Both");
                settings.WriteInteger("last", i);
                if (!settings.Commit())
                    _exit(1);
            }
            // The child must end here: returning would let it carry on with the parent's part of
            // the test. _exit also skips the destructor of dir, which belongs to the parent.
            _exit(0);
        }
    }
    for (pid_t writer : writers)
    {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    Settings settings("/First");
    for (const char* group : {"/First", "/Second"})
    {
        settings.SetGroup(group);
        for (int i = 0; i < Rounds; ++i)
            EXPECT_EQ(settings.ReadInteger(wxString::Format("k%d", i), -1), i) << group << " k" << i;
    }
    settings.SetGroup("/Both");
    // Whichever process commits last does so in its own final round, so the shared key ends at 149
    // in either order.
    EXPECT_EQ(settings.ReadInteger("last", -1), Rounds - 1);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        ++files;
        EXPECT_EQ(entry.path().filename(), "PDFQuormer.ini");
    }
    EXPECT_EQ(files, 1u);
}

TEST(Settings, AReadOnlyFileIsLeftAloneAndTheWriteFails)
{
    TempDir dir(true);
    const std::string path = dir / "PDFQuormer.ini";
    WriteFileText(path, "[Ghostscript]\nGSPath=/usr/bin/gs\n");
    // Replacing a file by renaming needs write access to the folder only, so the file's own mode
    // has to be respected separately for Commit to fail here.
    chmod(path.c_str(), 0444);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    Settings settings("/Ghostscript");
    settings.WriteText("GSPath", "/opt/gs");
    EXPECT_FALSE(settings.Commit());
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // An unchanged inode shows that the file was not swapped for a copy, which comparing the
    // content alone would not reveal.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadFileText(path), "[Ghostscript]\nGSPath=/usr/bin/gs\n");
    EXPECT_EQ(settings.ReadText("GSPath"), "/usr/bin/gs");
}

TEST(Settings, AFolderThatTakesNoNewFileGetsTheFileRewrittenInPlace)
{
    TempDir dir(true);
    const std::string path = dir / "PDFQuormer.ini";
    WriteFileText(path, "[MainFrame]\nx=1\n");
    // Root may create files anywhere, so the writer runs as an ordinary user when the test is root.
    const passwd* nobody = getpwnam("nobody");
    const bool asNobody = geteuid() == 0;
    if (asNobody)
    {
        ASSERT_NE(nobody, nullptr);
        // Without the change of owner the unprivileged writer could not open the file for writing,
        // and the rewrite in place would fail for the wrong reason.
        ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // Taking away the write permission rules out creating a new file beside the old one, while the
    // file itself stays writable. This has to come after the file is set up.
    chmod(dir.Path().c_str(), 0555);
    // Giving up root with setuid cannot be undone, so it is done in a child and the test process
    // keeps its rights.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. Exit code 2 keeps a failure here apart from a failed Commit, which gives
        // 1.
        if (asNobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
            _exit(2);
        Settings settings("/MainFrame");
        settings.WriteInteger("x", 2);
        _exit(settings.Commit() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    // The folder becomes writable again so that its content can be removed after the test.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFileText(path), "[MainFrame]\nx=2\n");
}

TEST(Settings, ASymlinkedFileIsWrittenThroughToItsTarget)
{
    TempDir dir(true);
    std::filesystem::create_directory(dir / "kept");
    WriteFileText(dir / "kept/real.ini", "[MainFrame]\nx=1\n");
    // A relative link target is resolved from the folder holding the link, so this leads to the
    // real file under kept.
    ASSERT_EQ(symlink("kept/real.ini", (dir / "PDFQuormer.ini").c_str()), 0);
    {
        Settings settings("/MainFrame");
        EXPECT_EQ(settings.ReadInteger("x", 50), 1);
        settings.WriteInteger("x", 2);
        EXPECT_TRUE(settings.Commit());
    }
    // Renaming a new file over the link's name would turn the link into a regular file and leave
    // the target with the old value.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "PDFQuormer.ini"));
    EXPECT_EQ(ReadFileText(dir / "kept/real.ini"), "[MainFrame]\nx=2\n");
    // The default-constructed iterator marks the end, so this counts the entries: nothing but the
    // target may remain in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "kept"), {}), 1);
}

TEST(Settings, PendingWritesReachTheFileWhenTheObjectEnds)
{
    TempDir dir(true);
    {
        Settings settings("/Destination");
        settings.WriteText("Folder", "/tmp");
        settings.WriteText("File", "a.pdf");
        EXPECT_EQ(settings.ReadText("File"), "a.pdf"); // seen at once by the writer
        // Writes are only collected in memory until Commit or the destructor, so no file exists
        // yet although the value can already be read back.
        EXPECT_FALSE(FileExists(dir / "PDFQuormer.ini"));
    }
    EXPECT_EQ(ReadFileText(dir / "PDFQuormer.ini"), "[Destination]\nFolder=/tmp\nFile=a.pdf\n");
}

TEST(AssertLog, AFailedCheckIsLoggedAndTheProgramGoesOn)
{
    // The assert handler is global to the process, so the previous one is kept and put back before
    // the checks.
    const wxAssertHandler_t previous = wxSetAssertHandler(LogAssertionAndContinue);
    testing::internal::CaptureStderr();
    // The second check runs only if the first let the program go on, and is logged too.
    wxFAIL_MSG("settings line without a key");
    wxFAIL_MSG("second failed check");
    const std::string logged = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(previous);
    const size_t first = logged.find("settings line without a key");
    EXPECT_NE(first, std::string::npos) << logged;
    // Searching from the first message onwards also checks that the two were logged in order.
    EXPECT_NE(logged.find("second failed check", first), std::string::npos) << logged;
    EXPECT_NE(logged.find("settings_test.cpp"), std::string::npos) << logged;
}

TEST(Languages, StoredCodesMapToLibraryLanguages)
{
    // The stored numbers belong to the settings file and the constants to wxWidgets, so the
    // mapping is checked pair by pair rather than assuming the two are equal.
    const std::pair<long, int> builtIn[] = {
        {0, wxLANGUAGE_DEFAULT},   {53, wxLANGUAGE_DANISH},   {87, wxLANGUAGE_GERMAN},
        {108, wxLANGUAGE_ITALIAN}, {175, wxLANGUAGE_SPANISH},
    };
    for (const auto& [stored, language] : builtIn)
        EXPECT_EQ(LanguageFromStoredCode(stored), language) << stored;
    EXPECT_EQ(LanguageFromStoredCode(230), NerdyEnglishLanguage());
    EXPECT_EQ(LanguageFromStoredCode(231), DeveloperLanguage());
    // wxWidgets leaves the numbers above wxLANGUAGE_USER_DEFINED to languages an application adds,
    // so a lower one could collide with a built-in language.
    EXPECT_GT(NerdyEnglishLanguage(), wxLANGUAGE_USER_DEFINED);
    EXPECT_NE(NerdyEnglishLanguage(), DeveloperLanguage());
    // 1 is reserved for an undetermined language; other unknown numbers run untranslated too.
    for (long unknown : {1L, 2L, 229L, 5000L, -7L})
        EXPECT_EQ(LanguageFromStoredCode(unknown), wxLANGUAGE_UNKNOWN) << unknown;
}

TEST(Languages, ListHasTheSevenEntriesInOrderWithTheirCodes)
{
    // This must stop the test on a mismatch, because the loop below uses the table's size to index
    // codes and would read past its seven entries.
    ASSERT_EQ(LanguageTableSize, 7u);
    const long codes[] = {0, 231, 53, 87, 108, 175, 230};
    for (size_t i = 0; i < LanguageTableSize; ++i)
        EXPECT_EQ(LanguageTable[i].storedCode, codes[i]) << LanguageTable[i].listText;
    EXPECT_STREQ(LanguageTable[0].listText, "System default");
    EXPECT_STREQ(LanguageTable[6].listText, "English (Nerdy)");
}
