// Composing and resolving the destination.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "merge/destination.h"

namespace
{

// One typed folder and file name with the three texts expected from them: the whole path, and what
// each of the two form functions gives back for the composed destination.
struct CompositionCase
{
    const char* folder;
    const char* file;
    const char* fullPath;
    const char* folderForm;
    const char* fileForm;
};

// An extension is replaced, not added to: report.old becomes report.pdf and merged.PDF becomes
// merged.pdf. Folders typed in the file field are dropped, so /other/x.pdf still lands in /out.
// The folder form loses its final slash except for the root, where the slash is the whole name.
const CompositionCase Compositions[] = {
    {"/out", "merged", "/out/merged.pdf", "/out", "merged.pdf"},
    {"/out/", "merged", "/out/merged.pdf", "/out", "merged.pdf"},
    {"/out", "merged.PDF", "/out/merged.pdf", "/out", "merged.pdf"},
    {"/out", "report.old", "/out/report.pdf", "/out", "report.pdf"},
    {"/out", "a/b.pdf", "/out/b.pdf", "/out", "b.pdf"},
    {"/out", "/other/x.pdf", "/out/x.pdf", "/out", "x.pdf"},
    {"/", "merged", "/merged.pdf", "/", "merged.pdf"},
    {"out", "merged", "out/merged.pdf", "out", "merged.pdf"},
    // A backslash is an ordinary file-name character here.
    {"/out", "a\\b", "/out/a\\b.pdf", "/out", "a\\b.pdf"},
    {"/my docs", "two words", "/my docs/two words.pdf", "/my docs", "two words.pdf"},
    {"", "", "/.pdf", "/", ".pdf"},
};

} // namespace

TEST(Destination, ComposesFullPathFolderFormAndFileForm)
{
    for (const auto& c : Compositions)
    {
        SCOPED_TRACE(std::string("folder '") + c.folder + "' file '" + c.file + "'");
        const wxFileName d = ComposeDestination(c.folder, c.file);
        EXPECT_EQ(d.GetFullPath().utf8_string(), c.fullPath);
        EXPECT_EQ(DestinationFolderForm(d).utf8_string(), c.folderForm);
        EXPECT_EQ(DestinationFileForm(d).utf8_string(), c.fileForm);
    }
}

TEST(Destination, RelativeFolderIsRelativeToWorkingDirectory)
{
    wxFileName d = ComposeDestination("out", "merged");
    // Were the path absolute already, MakeAbsolute would have nothing to do and the comparison
    // below would prove nothing about relative folders.
    ASSERT_FALSE(d.IsAbsolute());
    d.MakeAbsolute();
    EXPECT_EQ(d.GetFullPath(), wxFileName::GetCwd() + "/out/merged.pdf");
}

#include <sys/stat.h>
#include <unistd.h>

#include "support/file_name_conversion.h"
#include "support/temp_dir.h"

namespace
{

// The path is expected even for IsFolder and NameTooLong, where the destination is known but
// cannot be used. For an empty folder or file name there is none, and the text is empty.
struct ResolutionCase
{
    const char* name;
    const char* folder; // "$T" stands for the test's folder
    const char* file;
    DestinationProblem problem;
    const char* path; // expected, with "$T" for the test's real folder
};

// Names of 255 bytes with the extension, the most a Linux file system takes, and one more.
const std::string LongestName(251, 'n');
// The folder of this case is typed as "out/..", so the expected path also shows that the detour
// through out is gone.
const std::string LongestNamePath = "$T/cwd/" + LongestName + ".pdf";
const std::string TooLongName(252, 'n');
// Two bytes each in UTF-8: 126 of them and ".pdf" make 256 bytes.
std::string Repeated(const char* text, int times)
{
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}
// With the extension this is only 130 characters, so a limit counted in characters would let it
// pass.
const std::string TooLongAccented = Repeated("\xC3\xA9", 126);
const std::string TooLongNamePath = "$T/cwd/" + TooLongName + ".pdf";
const std::string TooLongAccentedPath = "$T/missing/" + TooLongAccented + ".pdf";

// The table keeps pointers into the strings above. They must therefore be defined before it in
// this file, since that is the order in which they are initialised, and must not change
// afterwards.
const ResolutionCase Resolutions[] = {
    {"tilde is home", "~", "merged", DestinationProblem::None, "$T/home/merged.pdf"},
    {"tilde slash is below home", "~/sub", "merged", DestinationProblem::None, "$T/home/sub/merged.pdf"},
    {"tilde inside a name stays", "x~", "merged", DestinationProblem::None, "$T/cwd/x~/merged.pdf"},
    {"relative is below the cwd", "out", "m", DestinationProblem::None, "$T/cwd/out/m.pdf"},
    // The disk resolves the link before "..": the real parent of the link's target.
    {"dot-dot after a link follows the disk", "$T/link/..", "m", DestinationProblem::None, "$T/deep/m.pdf"},
    {"link folder resolved", "$T/link", "m", DestinationProblem::None, "$T/deep/target/m.pdf"},
    {"missing folder kept as typed", "$T/missing", "m", DestinationProblem::None, "$T/missing/m.pdf"},
    {"empty folder", "", "m", DestinationProblem::EmptyFolder, ""},
    {"blank folder", "   ", "m", DestinationProblem::EmptyFolder, ""},
    {"empty file", "$T", "", DestinationProblem::EmptyFileName, ""},
    {"file of only a folder", "$T", "sub/", DestinationProblem::EmptyFileName, ""},
    {"file of only the extension", "$T", ".pdf", DestinationProblem::None, "$T/.pdf.pdf"},
    {"a folder has the name", "out", "taken", DestinationProblem::IsFolder, "$T/cwd/out/taken.pdf"},
    {"a link to a folder is replaced like a file", "out", "pointer", DestinationProblem::None,
     "$T/cwd/out/pointer.pdf"},
    {"the longest name", "out/..", LongestName.c_str(), DestinationProblem::None, LongestNamePath.c_str()},
    {"a name one byte too long", "$T/cwd", TooLongName.c_str(), DestinationProblem::NameTooLong,
     TooLongNamePath.c_str()},
    {"too long in bytes, not in letters", "$T/missing", TooLongAccented.c_str(), DestinationProblem::NameTooLong,
     TooLongAccentedPath.c_str()},
};

// Puts the test's folder in for each "$T": with the root /tmp/a, "$T/link/.." becomes
// /tmp/a/link/... Text without the mark, an empty one included, comes back as it was.
std::string Expand(std::string text, const std::string& root)
{
    // The search starts again from the beginning after each replacement, so the root must not
    // contain "$T" itself, or the loop would not end.
    for (size_t at; (at = text.find("$T")) != std::string::npos;)
        text.replace(at, 2, root);
    return text;
}

} // namespace

TEST(ResolveDestination, DecidesTheOnePathThatIsWritten)
{
    TempDir dir;
    char real[PATH_MAX];
    // The temporary folder may itself be reached through a link. Resolving gives paths without
    // links, so the expected ones have to start from the real folder.
    ASSERT_NE(realpath(dir.Path().c_str(), real), nullptr);
    const std::string root = real;
    // Parents stand before their children because mkdir makes one level at a time. The last one is
    // a folder in spite of its name; it is the one that takes the place of the file.
    for (const char* sub :
         {"/home", "/home/sub", "/cwd", "/cwd/out", "/cwd/x~", "/deep", "/deep/target", "/cwd/out/taken.pdf"})
        ASSERT_EQ(mkdir((root + sub).c_str(), 0700), 0);
    // The link leads two levels down, so that "$T/link/.." is $T/deep on the disk, while cutting
    // the text short would give $T.
    ASSERT_EQ(symlink((root + "/deep/target").c_str(), (root + "/link").c_str()), 0);
    ASSERT_EQ(symlink((root + "/deep").c_str(), (root + "/cwd/out/pointer.pdf").c_str()), 0);

    // Names are measured in the bytes the file system gets.
    ApplicationFileNames fileNames;
    for (const auto& c : Resolutions)
    {
        SCOPED_TRACE(c.name);
        // Home and the working directory are passed in, so the result does not depend on where or
        // by whom the tests are run.
        const ResolvedDestination resolved =
            ResolveDestination(Expand(c.folder, root), wxString::FromUTF8(c.file), root + "/home", root + "/cwd");
        EXPECT_EQ(resolved.problem, c.problem);
        EXPECT_EQ(resolved.path.utf8_string(), Expand(c.path, root));
    }
}

TEST(Destination, TheSaveDialogStartsFromTheFieldsOrFromHomeWithADefaultName)
{
    struct Case
    {
        const char* folder;
        const char* file;
        const char* dialogFolder;
        const char* dialogFile;
    };
    // Folder and name fall back separately: a typed folder is kept when the name is missing, and a
    // typed name when the folder is. A folder of blanks counts as missing.
    const Case cases[] = {
        // The first start: nothing typed yet.
        {"", "", "/home/ann", "merged.pdf"},      {"  ", "", "/home/ann", "merged.pdf"},
        {"/out", "", "/out", "merged.pdf"},       {"", "report", "/home/ann", "report.pdf"},
        {"/out", "report", "/out", "report.pdf"}, {"/", "merged", "/", "merged.pdf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("folder '") + c.folder + "' file '" + c.file + "'");
        const SaveDialogStart start = DestinationDialogStart(c.folder, c.file, "/home/ann");
        EXPECT_EQ(start.folder, c.dialogFolder);
        EXPECT_EQ(start.file, c.dialogFile);
    }
}
