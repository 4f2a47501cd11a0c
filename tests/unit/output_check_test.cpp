// The check of a finished document.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <regex>

#include <fcntl.h>
#include <unistd.h>

#include "document/encryption.h"
#include "document/output_check.h"
#include "document/security.h"
#include "support/fixtures.h"
#include "support/pdf_fixture.h"
#include "support/temp_dir.h"

namespace
{
// Both passwords are given as UTF-8. The permissions are the signed 32-bit value of the PDF
// standard, in which a cleared bit forbids something; -4 leaves every permission bit set.
SecuritySettings Security(SecurityLevel level, const char* open, const char* permissionsPassword, int32_t permissions)
{
    SecuritySettings security;
    security.level = level;
    security.openPassword = wxString::FromUTF8(open);
    security.permissionsPassword = wxString::FromUTF8(permissionsPassword);
    security.permissions = permissions;
    return security;
}

/// A three-page document written by libqpdf with the security chosen: plain at level
/// none, otherwise encrypted as the copy merge encrypts.
bool WriteSecuredPdf(const std::string& path, const SecuritySettings& security)
{
    PdfFixture pdf;
    for (const char* label : {"A", "B", "C"})
        pdf.AddPage(label);
    QPDFWriter writer(pdf.Pdf(), path.c_str());
    // A fixed document ID keeps the written file the same from run to run.
    writer.setStaticID(true);
    // The encryption has to be set before write(), which produces the file. At level none the call
    // is skipped, and a failure returns before anything is written.
    if (IsEncryptedLevel(security.level) && !SetWriterEncryption(writer, security))
        return false;
    writer.write();
    return true;
}

// Turns the result into a word so that a failed comparison prints a name, not a number. The switch
// has no default, which lets a compiler warn about an enumerator without a case; a value outside
// the enumeration gives "?".
const char* ProblemName(OutputProblem problem)
{
    switch (problem)
    {
    case OutputProblem::None:
        return "None";
    case OutputProblem::Incomplete:
        return "Incomplete";
    case OutputProblem::NoPages:
        return "NoPages";
    case OutputProblem::WrongPassword:
        return "WrongPassword";
    case OutputProblem::NotEncrypted:
        return "NotEncrypted";
    case OutputProblem::WrongEncryption:
        return "WrongEncryption";
    case OutputProblem::WrongPermissions:
        return "WrongPermissions";
    }
    return "?";
}

// Without a second argument the document is expected to be plain.
OutputCheck Check(const std::string& path, const SecuritySettings& security = SecuritySettings())
{
    return CheckOutput(wxString::FromUTF8(path), security);
}
} // namespace

TEST(OutputCheck, ACompleteDocumentPassesAndEveryCutCopyIsIncomplete)
{
    TempDir dir;
    const std::string whole = dir / "whole.pdf";
    ASSERT_TRUE(WritePdf(whole, {"A", "B", "C"}));
    const OutputCheck complete = Check(whole);
    EXPECT_STREQ(ProblemName(complete.problem), "None");
    EXPECT_EQ(complete.pages, 3);

    const std::string pdf = ReadFileText(whole);
    // The last occurrence is wanted in each search, because these three parts close the file and
    // the same words could stand earlier in it.
    const size_t trailer = pdf.rfind("trailer");
    const size_t startxref = pdf.rfind("startxref");
    const size_t eof = pdf.rfind("%%EOF");
    ASSERT_NE(eof, std::string::npos);
    // Each length keeps that many bytes from the start of the file. The last cut, eof + 3, leaves
    // "%%E", so part of the end marker must not pass for all of it.
    const struct
    {
        const char* where;
        size_t length;
    } cuts[] = {
        {"nothing written", 0},
        {"header only", 100},
        {"half way", pdf.size() / 2},
        {"before the trailer", trailer},
        {"before startxref", startxref},
        {"before the end marker", eof},
        {"inside the end marker", eof + 3},
    };
    for (const auto& cut : cuts)
    {
        const std::string cutPath = dir / "cut.pdf";
        WriteFileText(cutPath, pdf.substr(0, cut.length));
        EXPECT_STREQ(ProblemName(Check(cutPath).problem), "Incomplete") << cut.where;
    }

    // Damage that a repair would hide still counts against a result.
    const size_t xref = pdf.rfind("\nxref\n") + 1;
    // Each offset of an object in use becomes 1. The replacement has as many digits as before, so
    // the table keeps its length and startxref still points to it; only the entries are wrong. A
    // reader that rebuilds the table could still open this file.
    const std::string table =
        std::regex_replace(pdf.substr(xref, trailer - xref), std::regex("\\d{10} 00000 n"), "0000000001 00000 n");
    WriteFileText(dir / "wrong offsets.pdf", pdf.substr(0, xref) + table + pdf.substr(trailer));
    EXPECT_STREQ(ProblemName(Check(dir / "wrong offsets.pdf").problem), "Incomplete");

    // Only the final line break missing: still complete.
    WriteFileText(dir / "no final newline.pdf", pdf.substr(0, eof + 5));
    // The five bytes of "%%EOF" are all there, and that is enough.
    EXPECT_STREQ(ProblemName(Check(dir / "no final newline.pdf").problem), "None");
    // A file that does not exist counts as incomplete, not as a problem of its own.
    EXPECT_STREQ(ProblemName(Check(dir / "never written.pdf").problem), "Incomplete");
}

TEST(OutputCheck, ReadsThePrivateOutputThroughItsDescriptor)
{
    TempDir dir;
    const std::string whole = dir / "whole.pdf";
    ASSERT_TRUE(WritePdf(whole, {"A", "B"}));
    const int fd = open(whole.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The name may already be gone while the descriptor still holds the file.
    unlink(whole.c_str());
    // On Linux this path leads to the open file itself, even without a name in any folder. The
    // descriptor must stay open until the check returns, because after the unlink nothing else
    // keeps the file alive.
    const OutputCheck check = Check("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    EXPECT_STREQ(ProblemName(check.problem), "None");
    EXPECT_EQ(check.pages, 2);
}

TEST(OutputCheck, ADocumentWithoutPagesIsNoResult)
{
    TempDir dir;
    QPDF empty;
    empty.emptyPDF();
    QPDFWriter writer(empty, (dir / "empty.pdf").c_str());
    writer.write();
    // The file is whole and readable, so it must be told apart from an incomplete one.
    EXPECT_STREQ(ProblemName(Check(dir / "empty.pdf").problem), "NoPages");
}

TEST(OutputCheck, SecuredDocumentMustCarryExactlyTheChosenSecurity)
{
    TempDir dir;
    const SecuritySettings none;
    // The value -64 clears the six lowest bits, among them the four permissions that 40-bit
    // encryption knows.
    const SecuritySettings weak = Security(SecurityLevel::Bits40, "open", "perm", -64);
    // -3904 is -4096 + 128 + 64: the permission bits 3 to 6 and 9 to 12 are all clear, so
    // everything is restricted.
    const SecuritySettings strong = Security(SecurityLevel::Bits128, "open", "perm", -3904);
    // Starting from -4, where everything is allowed, this takes away the bits worth 16 and 2048,
    // giving the -2068 used in a row below. Neither password is plain ASCII, which also tests how
    // they are encoded.
    const SecuritySettings aes = Security(SecurityLevel::Aes256, "caf\xC3\xA9", "\xE4\xB8\xAD", -4 - 16 - 2048);
    // This is -3904 + 512, so the bit worth 512 stays set while the other permissions are cleared.
    const SecuritySettings aesPlain = Security(SecurityLevel::Aes256, "open", "perm", -3392);
    // Non-ASCII passwords are written in PDFDocEncoding; the permissions password repeats the open one.
    const SecuritySettings sameOwner = Security(SecurityLevel::Bits128, "p\xC3\xA4sswort", "", -2052);
    // Only the permissions password is set, so the document opens without asking but is still
    // encrypted.
    const SecuritySettings noOpenPassword = Security(SecurityLevel::Bits128, "", "perm", -4);
    // Revisions 2 and 3 use 32 bytes: these two are one password to every reader.
    const SecuritySettings sameFirst32 = Security(SecurityLevel::Bits128, "0123456789012345678901234567890123456789",
                                                  "01234567890123456789012345678901-other", -4);
    // Printing restricted: high-quality printing is written as restricted too.
    const SecuritySettings noPrinting = Security(SecurityLevel::Bits128, "open", "perm", -8);
    // How the program passed a password before: the UTF-8 bytes, which some readers refuse.
    // Written as the characters whose PDFDocEncoding bytes those are ("p\u00C3\u00A4sswort").
    const SecuritySettings asUtf8 = Security(SecurityLevel::Bits128, "p\xC3\x83\xC2\xA4sswort", "", -2052);
    // Each row writes a document with one setting and checks it against another. The failing rows
    // mostly change a single thing, so that the problem reported can have only one cause: -3904 is
    // kept, for example, where just a password differs.
    const struct
    {
        const char* what;
        // A reference, because the address of the setting is the key under which its document is
        // kept. With a copy in each row, no two rows would share a document.
        const SecuritySettings& written;
        // Held by value, since many rows build their expectation in place.
        SecuritySettings expected;
        const char* problem;
    } cases[] = {
        {"40-bit as chosen", weak, weak, "None"},
        {"128-bit as chosen", strong, strong, "None"},
        {"owner password is the open password", sameOwner, sameOwner, "None"},
        {"no open password", noOpenPassword, noOpenPassword, "None"},
        {"256-bit AES as chosen", aes, aes, "None"},
        {"passwords equal in their first 32 characters", sameFirst32, sameFirst32, "None"},
        {"printing restricted", noPrinting, noPrinting, "None"},
        {"password in UTF-8 where PDFDocEncoding belongs", asUtf8, sameOwner, "WrongPassword"},
        {"128-bit although 256-bit AES chosen", strong, Security(SecurityLevel::Aes256, "open", "perm", -3904),
         "WrongEncryption"},
        {"256-bit AES although 128-bit chosen", aesPlain, Security(SecurityLevel::Bits128, "open", "perm", -3392),
         "WrongEncryption"},
        {"another AES permissions password", aes, Security(SecurityLevel::Aes256, "caf\xC3\xA9", "x", -2068),
         "WrongPassword"},
        {"other AES restrictions", aes, Security(SecurityLevel::Aes256, "caf\xC3\xA9", "\xE4\xB8\xAD", -4),
         "WrongPermissions"},
        {"plain although 128-bit chosen", none, strong, "NotEncrypted"},
        {"plain although 40-bit chosen", none, weak, "NotEncrypted"},
        {"40-bit although 128-bit chosen", weak, Security(SecurityLevel::Bits128, "open", "perm", -64),
         "WrongEncryption"},
        {"128-bit although 40-bit chosen", strong, Security(SecurityLevel::Bits40, "open", "perm", -3904),
         "WrongEncryption"},
        {"another open password", strong, Security(SecurityLevel::Bits128, "other", "perm", -3904), "WrongPassword"},
        {"another permissions password", strong, Security(SecurityLevel::Bits128, "open", "other", -3904),
         "WrongPassword"},
        {"permissions password left out", strong, Security(SecurityLevel::Bits128, "open", "", -3904), "WrongPassword"},
        {"an open password where none was chosen", strong, Security(SecurityLevel::Bits128, "", "perm", -3904),
         "WrongPassword"},
        {"other restrictions", strong, Security(SecurityLevel::Bits128, "open", "perm", -2052), "WrongPermissions"},
        {"no restrictions instead of some", weak, Security(SecurityLevel::Bits40, "open", "perm", -4),
         "WrongPermissions"},
    };
    // Each distinct document is written once.
    std::map<const SecuritySettings*, std::string> documents;
    for (const auto& c : cases)
    {
        // Looking up a new key inserts an empty path, which marks the document as not written yet.
        // The reference stays valid while other entries are added, because a map does not move its
        // elements.
        std::string& path = documents[&c.written];
        if (path.empty())
        {
            // The new entry is already counted here, so the first name is "secured 1.pdf".
            path = dir / ("secured " + std::to_string(documents.size()) + ".pdf");
            ASSERT_TRUE(WriteSecuredPdf(path, c.written)) << c.what;
        }
        const OutputCheck check = Check(path, c.expected);
        EXPECT_STREQ(ProblemName(check.problem), c.problem) << c.what;
        // The page count is promised only for a document that passes.
        if (std::string(c.problem) == "None")
        {
            EXPECT_EQ(check.pages, 3) << c.what;
        }
    }

    // A cut encrypted document is incomplete, whatever its passwords.
    const std::string whole = ReadFileText(documents[&strong]);
    // The first two thirds lack the end of the file with its startxref and end marker. The check
    // is given the right passwords, so only the cut can be the cause.
    WriteFileText(dir / "cut.pdf", whole.substr(0, whole.size() * 2 / 3));
    EXPECT_STREQ(ProblemName(Check(dir / "cut.pdf", strong).problem), "Incomplete");
}
