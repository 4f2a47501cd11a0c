// What the inspection finds in PDF and PostScript inputs.
#include <gtest/gtest.h>

#include <wx/strconv.h>

#include <chrono>
#include <future>
#include <regex>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "document/input_inspection.h"
#include "support/file_name_conversion.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{
/// Byte position of the cross-reference table of a fixture PDF.
size_t XrefStart(const std::string& pdf)
{
    // The leading newline in the pattern keeps "startxref" from matching, and rfind takes the last
    // table. Adding 1 steps over that newline, so the result is the position of the "x" itself.
    return pdf.rfind("\nxref\n") + 1;
}

// Turns the raw bytes of a file name into a wxString. The result depends on what wxConvFileName
// points to at the time of the call, so the conversion under test has to be set up first. Bytes it
// cannot convert give an empty string.
wxString Path(const std::string& bytes)
{
    return wxString(bytes.c_str(), *wxConvFileName);
}

// Gives the kind as a word, so that a failed comparison prints "Pdf" or "PostScript" and not a
// bare number.
const char* KindName(InputKind kind)
{
    switch (kind)
    {
    case InputKind::Pdf:
        return "Pdf";
    case InputKind::PostScript:
        return "PostScript";
    case InputKind::Unknown:
        // Leaves the switch for the shared return below, which also catches a value outside the
        // enumerators. With no default case, a compiler can warn when a new kind is added but not
        // named here.
        break;
    }
    return "Unknown";
}

/// Inputs of every kind, made once for the whole suite.
class InputInspectionTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. "good.pdf" has to be written first, because
    // many of the damaged files are cut or patched from its bytes. The names must match those in
    // the table of cases, which says what each file should be judged as.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        const TempDir& d = *s_dir;
        ASSERT_TRUE(WritePdf(d / "good.pdf", {"A", "B", "C"}));
        WritePostScript(d / "pages.ps", {"A", "B"});
        // This file has the user password "open", so it cannot be opened without one. The next has
        // an empty user password and only an owner password, so its two pages can be counted
        // without asking.
        ASSERT_TRUE(WritePdf(d / "user password.pdf", {"A"}, "open", "owner"));
        ASSERT_TRUE(WritePdf(d / "owner password only.pdf", {"A", "B"}, "", "owner"));
        // The header and end marker are there but nothing between them is PDF syntax. It is
        // expected to count as a damaged PDF without a page count, not as an unknown file.
        WriteFileText(d / "garbage.pdf", "%PDF-1.4\n" + std::string(3000, 'x') + "\n%%EOF\n");

        // Repairable damage: every offset in the cross-reference table wrong, or the table
        // gone with only the trailer left, as qpdf and Ghostscript both rebuild them.
        const std::string good = ReadFileText(d / "good.pdf");
        // The table is the stretch from here up to the trailer. Both positions are searched from
        // the end of the file, and the variants below are put together from the pieces around
        // them.
        const size_t xref = XrefStart(good);
        const size_t trailer = good.rfind("trailer");
        // Every in-use entry gets offset 1. The replacement is as long as the original, ten digits
        // for ten digits, so the trailer does not move and startxref still points at the table.
        // Entries marked "f" do not match and stay as they are.
        const std::string table =
            std::regex_replace(good.substr(xref, trailer - xref), std::regex("\\d{10} 00000 n"), "0000000001 00000 n");
        WriteFileText(d / "wrong offsets.pdf", good.substr(0, xref) + table + good.substr(trailer));
        // With the table cut out, no startxref value can lead to one, so the three pages can be
        // found only by rebuilding the table.
        WriteFileText(d / "no xref.pdf", good.substr(0, xref) + good.substr(trailer, good.rfind("startxref") - trailer)
                                             + "startxref\n123456\n%%EOF\n");

        // Cut just before its cross-reference table: beyond libqpdf, not beyond Ghostscript.
        WriteFileText(d / "cut before xref.pdf", good.substr(0, xref));

        // A page count that disagrees with the pages there: Ghostscript counts the pages.
        std::string miscounted = good;
        // The position is checked before use, since replace would throw on npos and end the setup
        // without a clear message.
        const size_t count = miscounted.find("/Count 3");
        ASSERT_NE(count, std::string::npos);
        // Eight characters replace eight, so every offset in the file stays right and the wrong
        // count is the only fault. The expected answer is still 3.
        miscounted.replace(count, 8, "/Count 2");
        WriteFileText(d / "miscounted.pdf", miscounted);

        // Viewers find the header in the first kilobyte, and only there; libqpdf still reads a file whose header lies later.
        WriteFileText(d / "late header.pdf", std::string(500, ' ') + good);
        // 1100 spaces put the header past byte 1024, while the 500 above leave it within the first
        // kilobyte. Only this one is expected to have headerMissing set; both still give three
        // pages.
        WriteFileText(d / "too late header.pdf", std::string(1100, ' ') + good);
        // Without a header anywhere near the top: libqpdf still reads it, Ghostscript would not.
        std::string headless = good;
        // Five bytes for five, so the cross-reference offsets still hold and only the header is
        // lost.
        headless.replace(headless.find("%PDF-"), 5, "%XYZ-");
        WriteFileText(d / "header gone.pdf", headless);
        // Object syntax with nothing libqpdf can make a document of.
        WriteFileText(d / "objects only.pdf", "1 0 obj\n(hello)\nendobj\n");
        // The extension .pdf alone does not make a PDF: this text is expected to be Unknown.
        WriteFileText(d / "notes.pdf", "Shopping list\nmilk\n");
        WriteFileText(d / "empty.pdf", "");
        // The 4 bytes and 28 zeros put "%!PS" at offset 32, so a look at the first bytes alone
        // would miss it. The zeros are a string of their own because a literal read as a C string
        // would end at the first of them.
        WriteFileText(d / "dos.eps",
                      std::string("\xC5\xD0\xD3\xC6", 4) + std::string(28, '\0') + "%!PS-Adobe-3.0 EPSF\n");
        // A PostScript program that mentions a PDF header stays PostScript.
        WriteFileText(d / "mentions pdf.ps", "%!PS\n% writes %PDF-1.7 files\nshowpage\n");
        // What printing to a file writes, and what spoolers put first: Ghostscript reads past it.
        const std::string job = "/Helvetica findfont 24 scalefont setfont 72 700 moveto (J) show showpage\n";
        // The "%!PS" header is only on the third line here, after two lines of job control, and
        // more job control follows the program.
        WriteFileText(d / "pjl.ps", "\x1B%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!PS\n" + job
                                        + "\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X");
        // One control byte stands directly before the header and another after the program.
        WriteFileText(d / "ctrl-d.prn", "\x04%!PS\n" + job + "\x04");
        // An empty line and one of blanks and a tab come before the header.
        WriteFileText(d / "blank first line.prn", "\n  \t\n%!PS-Adobe-3.0\n" + job);
        // The same headerless program under three names. With .ps or .EPS it counts as PostScript,
        // with .prn it is Unknown, so the extension decides when the bytes do not, in either
        // letter case.
        WriteFileText(d / "no header.ps", job);
        WriteFileText(d / "no header.EPS", job);
        WriteFileText(d / "no header.prn", job);
        // An empty file stays Unknown even with a PostScript extension.
        WriteFileText(d / "empty.ps", "");
        // Named like PostScript, but a PDF by its bytes.
        WriteFileText(d / "really a pdf.ps", good);
        mkdir((d / "folder.pdf").c_str(), 0755);
        // Only the FIFO test uses this one, since it needs a time limit around the inspection.
        mkfifo((d / "fifo.pdf").c_str(), 0644);
        symlink((d / "good.pdf").c_str(), (d / "link.pdf").c_str());
        // The target "gone.pdf" must never be created: both the link and the name itself are
        // expected to be Missing.
        symlink((d / "gone.pdf").c_str(), (d / "dangling.pdf").c_str());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // Shared by all tests of the suite, which add files of their own to it. A new test must pick
    // names that no other test uses or expects to be missing.
    static TempDir* s_dir;
};
TempDir* InputInspectionTest::s_dir = nullptr;
} // namespace

TEST_F(InputInspectionTest, JudgesEachInputByWhatItIs)
{
    // A row leaves out the two flags when both are false. To set only headerMissing it has to
    // spell out damaged as well, as in "false, true".
    const struct
    {
        std::string name;
        InputKind kind;
        InputProblem problem;
        // -1 means no page count, as for PostScript and for PDFs too damaged for their pages to be
        // counted.
        int pages;
        // Damage goes together with InputProblem::None in the rows below: such a file is flagged
        // but not refused.
        bool damaged = false;
        bool headerMissing = false;
    } cases[] = {
        {"good.pdf", InputKind::Pdf, InputProblem::None, 3},
        {"pages.ps", InputKind::PostScript, InputProblem::None, -1},
        {"dos.eps", InputKind::PostScript, InputProblem::None, -1},
        {"mentions pdf.ps", InputKind::PostScript, InputProblem::None, -1},
        {"really a pdf.ps", InputKind::Pdf, InputProblem::None, 3},
        {"user password.pdf", InputKind::Pdf, InputProblem::NeedsPassword, -1},
        {"owner password only.pdf", InputKind::Pdf, InputProblem::None, 2},
        {"garbage.pdf", InputKind::Pdf, InputProblem::None, -1, true},
        {"cut before xref.pdf", InputKind::Pdf, InputProblem::None, -1, true},
        {"pjl.ps", InputKind::PostScript, InputProblem::None, -1},
        {"ctrl-d.prn", InputKind::PostScript, InputProblem::None, -1},
        {"blank first line.prn", InputKind::PostScript, InputProblem::None, -1},
        {"no header.ps", InputKind::PostScript, InputProblem::None, -1},
        {"no header.EPS", InputKind::PostScript, InputProblem::None, -1},
        {"no header.prn", InputKind::Unknown, InputProblem::NotPdfOrPostScript, -1},
        {"empty.ps", InputKind::Unknown, InputProblem::NotPdfOrPostScript, -1},
        {"wrong offsets.pdf", InputKind::Pdf, InputProblem::None, 3},
        {"no xref.pdf", InputKind::Pdf, InputProblem::None, 3},
        {"miscounted.pdf", InputKind::Pdf, InputProblem::None, 3},
        {"late header.pdf", InputKind::Pdf, InputProblem::None, 3},
        {"too late header.pdf", InputKind::Pdf, InputProblem::None, 3, false, true},
        {"header gone.pdf", InputKind::Pdf, InputProblem::None, 3, false, true},
        {"objects only.pdf", InputKind::Unknown, InputProblem::NotPdfOrPostScript, -1},
        {"notes.pdf", InputKind::Unknown, InputProblem::NotPdfOrPostScript, -1},
        {"empty.pdf", InputKind::Unknown, InputProblem::NotPdfOrPostScript, -1},
        {"gone.pdf", InputKind::Unknown, InputProblem::Missing, -1},
        {"good.pdf/inside.pdf", InputKind::Unknown, InputProblem::Missing, -1},
        {"dangling.pdf", InputKind::Unknown, InputProblem::Missing, -1},
        {"link.pdf", InputKind::Pdf, InputProblem::None, 3},
        {"folder.pdf", InputKind::Unknown, InputProblem::NotRegularFile, -1},
    };
    for (const auto& c : cases)
    {
        // A name may hold a slash: "good.pdf/inside.pdf" leads through a regular file, where the
        // lookup fails, and is expected to be Missing like a plain absent file.
        const InputInspection result = InspectInput(wxString::FromUTF8(*s_dir / c.name));
        EXPECT_STREQ(KindName(result.kind), KindName(c.kind)) << c.name;
        EXPECT_EQ(result.problem, c.problem) << c.name;
        EXPECT_EQ(result.damaged, c.damaged) << c.name;
        EXPECT_EQ(result.headerMissing, c.headerMissing) << c.name;
        // The page count is compared only for files without a problem, so the -1 of "user
        // password.pdf" is not checked.
        if (c.problem == InputProblem::None)
        {
            EXPECT_EQ(result.pages, c.pages) << c.name;
        }
    }
    EXPECT_EQ(InspectInput(wxString()).problem, InputProblem::Missing);
}

TEST_F(InputInspectionTest, NeverOpensAFifoOrADevice)
{
    const std::string fifo = *s_dir / "fifo.pdf";
    // Opening a FIFO for reading blocks until a writer comes, so the inspection runs on a thread
    // of its own. The future waits for that thread when it is destroyed, so a failing test cannot
    // simply return while the reader is stuck.
    auto inspection = std::async(std::launch::async, [&] { return InspectInput(wxString::FromUTF8(fifo)); });
    if (inspection.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        // Give the stuck reader a writer, so the test fails instead of hanging.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        inspection.wait();
        close(writer);
        FAIL() << "inspecting a FIFO blocked";
    }
    EXPECT_EQ(inspection.get().problem, InputProblem::NotRegularFile);

    // Devices are refused by their file type. Reading /dev/zero would never reach an end.
    EXPECT_EQ(InspectInput("/dev/null").problem, InputProblem::NotRegularFile);
    EXPECT_EQ(InspectInput("/dev/zero").problem, InputProblem::NotRegularFile);

    const std::string socketPath = *s_dir / "socket.pdf";
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. The strict comparison leaves room for a closing zero, which
    // copy does not write but the zeroed address already holds.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's file, so it has to come before the inspection.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(InspectInput(wxString::FromUTF8(socketPath)).problem, InputProblem::NotRegularFile);
    close(sock);
}

TEST_F(InputInspectionTest, AFileWithoutReadPermissionCannotBeRead)
{
    const std::string locked = *s_dir / "locked.pdf";
    ASSERT_TRUE(WritePdf(locked, {"A"}));
    // The mode is taken away only after the PDF has been written.
    chmod(locked.c_str(), 0);
    // Lets other users enter the directory. Without that the child's lookup could fail on the
    // directory, and the file's own mode would not be what is tested.
    chmod(s_dir->Path().c_str(), 0755);
    if (geteuid() != 0)
    {
        EXPECT_EQ(InspectInput(wxString::FromUTF8(locked)).problem, InputProblem::Unreadable);
        return;
    }
    // Root reads every file, so the inspection runs in a child that has given up root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group goes first, because a process that has given up root may no longer change it.
        // Exit code 2 tells the parent that the rights could not be dropped.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // Code 0 means Unreadable was reported, 1 anything else. _exit ends the child at once, so
        // it neither returns into the test runner nor runs the parent's exit handlers.
        _exit(InspectInput(wxString::FromUTF8(locked)).problem == InputProblem::Unreadable ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code means something only after a normal exit, so a crashed child fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "root cannot give up its rights here, and reads every file anyway";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a file without read permission was not reported as unreadable";
}

TEST_F(InputInspectionTest, FindsAFileWhoseNameIsNotUtf8)
{
    // Latin-1 "café.pdf": bytes a file manager may hand over unchanged.
    const std::string bytes = *s_dir / "caf\xE9.pdf";
    ASSERT_TRUE(WritePdf(bytes, {"A", "B"}));
    // Has to exist before Path converts the bytes and stay alive while the inspection turns the
    // name back into them.
    const ApplicationFileNames fileNames;
    const wxString path = Path(bytes);
    ASSERT_FALSE(path.empty());
    // fn_str gives the bytes that file calls will use. If a single one differed, the inspection
    // would look for another file.
    EXPECT_EQ(std::string(path.fn_str()), bytes) << "the name does not round-trip to its bytes";

    const InputInspection result = InspectInput(path);
    EXPECT_EQ(result.problem, InputProblem::None);
    EXPECT_EQ(result.pages, 2);
    // A name that merely looks alike is another file.
    EXPECT_EQ(InspectInput(wxString::FromUTF8(*s_dir / "caf\xC3\xA9.pdf")).problem, InputProblem::Missing);
}

TEST(InputProblemsReport, NamesEveryBadFileWithItsReason)
{
    wxArrayString paths;
    std::vector<InputInspection> inspections;
    // Adds to both lists together, because the report pairs path and inspection by index.
    const auto add = [&](const wxString& path, InputProblem problem) {
        paths.push_back(path);
        InputInspection inspection;
        inspection.problem = problem;
        inspections.push_back(inspection);
    };
    add("/home/ann/fine.pdf", InputProblem::None);
    // A list with only good files gives an empty report, not a heading without entries.
    EXPECT_TRUE(InputProblemsReport(paths, inspections).empty());

    add("/home/ann/locked.pdf", InputProblem::NeedsPassword);
    add("/home/ann/broken.pdf", InputProblem::Damaged);
    add("/home/ann/notes.pdf", InputProblem::NotPdfOrPostScript);
    add("/home/ann/gone.pdf", InputProblem::Missing);
    add("/home/ann/pipe", InputProblem::NotRegularFile);
    add("/home/ann/secret.ps", InputProblem::Unreadable);
    const wxString report = InputProblemsReport(paths, inspections);
    EXPECT_EQ(report.Find("fine.pdf"), wxNOT_FOUND);
    for (const char* line :
         {"\"/home/ann/locked.pdf\" needs a password", "\"/home/ann/broken.pdf\" is damaged",
          "\"/home/ann/notes.pdf\" is not a PDF or PostScript file", "\"/home/ann/gone.pdf\" can no longer be found",
          "\"/home/ann/pipe\" is not a regular file", "\"/home/ann/secret.ps\" cannot be read"})
        EXPECT_NE(report.Find(line), wxNOT_FOUND) << line << "\nin\n" << report;
    // All six bad files are named, so there is no count of left-out ones.
    EXPECT_EQ(report.Find("not listed"), wxNOT_FOUND);
}

TEST(InputProblemsReport, StaysShortForManyBadFilesAndLongNames)
{
    wxArrayString paths;
    std::vector<InputInspection> inspections(1000);
    for (size_t i = 0; i < inspections.size(); ++i)
    {
        // The index stands in the folder, near the start of the path, so it can still be found
        // after the 3000-letter name has been shortened.
        paths.push_back(wxString::Format("/data/%zu/%s.pdf", i, wxString('n', 3000)));
        inspections[i].problem = InputProblem::Damaged;
    }
    const wxString report = InputProblemsReport(paths, inspections);
    EXPECT_NE(report.Find("/data/0/"), wxNOT_FOUND);
    // The listed files are those with index 0 to ListedBadInputs - 1. The next one must be absent
    // and is only part of the count of files not listed.
    EXPECT_NE(report.Find(wxString::Format("/data/%zu/", ListedBadInputs - 1)), wxNOT_FOUND);
    EXPECT_EQ(report.Find(wxString::Format("/data/%zu/", ListedBadInputs)), wxNOT_FOUND);
    EXPECT_NE(report.Find(wxString::Format("Files not listed: %zu", inspections.size() - ListedBadInputs)),
              wxNOT_FOUND);
    // Every line fits a message box, and each still ends with the file's own name.
    const wxArrayString lines = wxSplit(report, '\n');
    // Allows four lines besides one for each listed file.
    EXPECT_LE(lines.size(), ListedBadInputs + 4);
    for (const auto& line : lines)
        EXPECT_LE(line.length(), 260u);
    // Together with the "/data/0/" found above, this shows that a long path loses its middle and
    // keeps both ends.
    EXPECT_NE(report.Find(wxString('n', 50) + ".pdf\" is damaged"), wxNOT_FOUND);
}
