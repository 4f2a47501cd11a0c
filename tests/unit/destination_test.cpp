#include <gtest/gtest.h>

#include <wx/filename.h>

#include "frame/destination.h"

namespace
{

struct CompositionCase
{
    const char* folder;
    const char* file;
    const char* fullPath;
    const char* folderForm;
    const char* fileForm;
};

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
    ASSERT_FALSE(d.IsAbsolute());
    d.MakeAbsolute();
    EXPECT_EQ(d.GetFullPath(), wxFileName::GetCwd() + "/out/merged.pdf");
}
