// The real Ghostscript through GhostscriptProcess, writing into an unnamed
// PendingOutput: awkward passwords through the pipe, checked by qpdf, and a list
// far beyond exec's limits, checked by pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <wx/strconv.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "merge/ghostscript_process.h"
#include "merge/pending_output.h"
#include "support/fixtures.h"
#include "support/string_lists.h"
#include "support/temp_dir.h"

namespace
{

/// Runs `argv` (with an argument "-sOutputFile#%OUTFILE%" given the output's path for
/// Ghostscript) and the password switches, read before argument `passwordsAt`, into an
/// unnamed output beside `destination`, and commits it on success.
ProcessResult RunInto(const std::string& destination, const std::vector<wxString>& argv,
                      const std::vector<wxString>& passwords, size_t passwordsAt)
{
    PendingOutput output(wxString::FromUTF8(destination));
    EXPECT_TRUE(output.IsUnnamed());
    GhostscriptProcess process;
    process.InheritFd(output.ChildFd());
    GhostscriptCommand command;
    for (const wxString& argument : argv)
        command.argv.Add(argument == "-sOutputFile#%OUTFILE%" ? "-sOutputFile#" + output.GhostscriptPath() : argument);
    for (const wxString& password : passwords)
        command.passwordSwitches.Add(password);
    command.passwordsAt = passwordsAt;
    if (process.Start(command, nullptr))
        process.Wait();
    const ProcessResult result = process.Result();
    if (result.started && result.exitCode == 0 && output.GetSize() > 0)
    {
        EXPECT_TRUE(output.Commit());
    }
    return result;
}

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

} // namespace

// Each password must open the document as qpdf reads the bytes: exactly that open
// password and that permissions password.
TEST(GhostscriptProcess, EncryptsWithEveryPasswordExactlyAsTyped)
{
    const std::string gs = GhostscriptPath();
    ASSERT_FALSE(gs.empty());
    TempDir dir;
    const std::string input = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(input, {"one"}));

    const char* const passwords[] = {
        "two words",
        "quote\"inside",
        "\"",
        "\"\"",
        "back\\slash",
        "trailing\\",
        "trailing\\\\",
        "\\\"",
        "\\",
        "%percent%",
        "%OUTFILE%",
        "#hash",
        "@at",
        "tab\there",
        "\xC3\xA4\xE2\x82\xAC",
        "",
        "a=b",
        "line\nbreak",
        "cr\rreturn",
        "\\\nx",
        " blanks around ",
        "-sFoo=x",
        "'single'",
    };
    int index = 0;
    for (const std::string password : passwords)
    {
        SCOPED_TRACE("password [" + password + "]");
        const std::string owner = "own:" + password;
        const std::string output = dir / ("out-" + std::to_string(++index) + ".pdf");

        const ProcessResult result =
            RunInto(output,
                    {Utf8(gs), "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE#pdfwrite", "-dEncryptionR#3",
                     "-dKeyLength#128", "-sOutputFile#%OUTFILE%", "-f", Utf8(input)},
                    {Utf8("-sUserPassword#" + password), Utf8("-sOwnerPassword#" + owner)}, 8);
        ASSERT_TRUE(result.started);
        ASSERT_EQ(result.exitCode, 0) << result.output;

        const auto show = [&](const std::string& pw) { return ShowEncryption(output, pw); };
        const std::string asUser = show(password);
        EXPECT_NE(asUser.find("R = 3\n"), std::string::npos) << asUser;
        EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
        const std::string asOwner = show(owner);
        EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;
        // The owner's view recovers the open password byte for byte.
        EXPECT_NE(asOwner.find("User password = " + password + "\n"), std::string::npos) << asOwner;
        EXPECT_NE(show(password + "x").find("Incorrect password supplied"), std::string::npos);
    }
    // Only the committed documents and the input: no private file stayed.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.is_regular_file() ? 1 : 100;
    EXPECT_EQ(entries, index + 1);
}

// 20,000 inputs, far more than exec takes, go through the list file; the password
// pipe is named inside it, and a name that is not UTF-8 arrives as its bytes.
TEST(GhostscriptProcess, MergesTwentyThousandInputsWithAPasswordAndANameThatIsNotUtf8)
{
    const std::string gs = GhostscriptPath();
    ASSERT_FALSE(gs.empty());
    TempDir dir;
    const std::string first = dir / "caf\xE9 first.ps";
    WritePostScript(first, {"FirstByBytes"});
    const wxString firstName(first.c_str(), *wxConvFileName);
    ASSERT_EQ(std::string(firstName.fn_str()), first);

    std::vector<wxString> argv = {Utf8(gs),
                                  "-q",
                                  "-dSAFER",
                                  "-dNOPAUSE",
                                  "-dBATCH",
                                  "-sDEVICE#pdfwrite",
                                  "-dEncryptionR#3",
                                  "-dKeyLength#128",
                                  "-sOutputFile#%OUTFILE%",
                                  "-f",
                                  firstName};
    const size_t count = 20000;
    for (size_t i = 1; i < count; ++i)
    {
        const std::string path = dir / ("input with a longer name to fill the list " + std::to_string(i) + ".ps");
        std::ofstream(path) << "%!PS\nshowpage\n";
        argv.push_back(Utf8(path));
    }

    const std::string output = dir / "merged.pdf";
    const ProcessResult result = RunInto(output, argv, {"-sUserPassword#open up", "-sOwnerPassword#keeper"}, 8);

    ASSERT_TRUE(result.started) << result.notStartedReason;
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(PdfPageCount(output, "open up"), int(count));
    const std::string firstPage = RunCapture("pdftotext -upw 'open up' -f 1 -l 1 " + ShellQuote(output) + " - 2>&1");
    EXPECT_NE(firstPage.find("FirstByBytes"), std::string::npos) << firstPage;
}
