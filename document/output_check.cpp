// The check of a finished document before it replaces the destination.
#include "document/output_check.h"

#include <wx/intl.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <string>

#include "document/input_inspection.h"
#include "document/mapped_file.h"
#include "document/passwords.h"
#include "document/security.h"
#include "core/posix_io.h"

namespace
{
// The end-of-file marker must lie in this many last bytes.
constexpr size_t TailLength = 1024;

/// True when the file ends with the end-of-file marker, white space aside. A writer that
/// stopped half way (a full disk) leaves it out even where the rest happens to parse.
bool EndsWithEofMarker(const MappedFile& file)
{
    const size_t start = file.Size() > TailLength ? file.Size() - TailLength : 0;
    const std::string tail(file.Data() + start, file.Size() - start);
    const size_t end = tail.find_last_not_of(std::string(" \t\r\n\f\0", 6));
    static const std::string Marker = "%%EOF";
    return end != std::string::npos && end + 1 >= Marker.size()
           && tail.compare(end + 1 - Marker.size(), Marker.size(), Marker) == 0;
}

/// Opens a finished document as it is: no repair, so a damaged one fails.
void OpenUnrepaired(QPDF& pdf, const MappedFile& file, const std::string& name, const std::string& password)
{
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    pdf.processInputSource(file.Source(name), password.c_str());
}

bool IsPasswordError(const QPDFExc& e)
{
    return e.getErrorCode() == qpdf_e_password;
}

/// True when the encryption dictionary is that of the chosen level.
bool IsLevel(QPDF& pdf, SecurityLevel level, int revision)
{
    QPDFObjectHandle encrypt = pdf.getTrailer().getKey("/Encrypt");
    const auto number = [&encrypt](const char* key, int absent) {
        return encrypt.isDictionary() && encrypt.getKey(key).isInteger() ? encrypt.getKey(key).getIntValueAsInt()
                                                                         : absent;
    };
    // Without /Length the key has the original 40 bits.
    const int keyBits = number("/Length", 40);
    switch (level)
    {
    case SecurityLevel::Bits40:
        return revision == 2 && keyBits == 40;
    case SecurityLevel::Bits128:
        return revision == 3 && keyBits == 128;
    case SecurityLevel::Aes256:
        return revision == 6 && number("/V", 0) == 5;
    case SecurityLevel::None:
        break;
    }
    return false;
}

/// Checks encryption, passwords and permissions of a document opened with the open password.
OutputProblem CheckSecurity(QPDF& pdf, const MappedFile& file, const std::string& name,
                            const SecuritySettings& security, const std::string& open)
{
    int revision = 0;
    int permissions = 0;
    if (!pdf.isEncrypted(revision, permissions))
        return OutputProblem::NotEncrypted;
    if (!IsLevel(pdf, security.level, revision))
        return OutputProblem::WrongEncryption;

    const EncodedPassword owner = EncodePassword(security.level, security.permissionsPassword.empty()
                                                                     ? security.openPassword
                                                                     : security.permissionsPassword);
    if (owner.fault != PasswordFault::None)
        return OutputProblem::WrongPassword;
    // A password that also opens as the permissions password is not reported as the
    // open password by libqpdf when it is longer than the bytes that count; the open
    // password it recovers from the document then says whether it is the chosen one.
    const bool openMatched = pdf.userPasswordMatched()
                             || (revision < 5 && pdf.ownerPasswordMatched() && pdf.getTrimmedUserPassword() == open);
    if (!openMatched)
        return OutputProblem::WrongPassword;
    if (owner.bytes == open)
    {
        if (!pdf.ownerPasswordMatched())
            return OutputProblem::WrongPassword;
    }
    else
    {
        QPDF asOwner;
        try
        {
            OpenUnrepaired(asOwner, file, name, owner.bytes);
        }
        catch (const QPDFExc& e)
        {
            return IsPasswordError(e) ? OutputProblem::WrongPassword : OutputProblem::Incomplete;
        }
        if (!asOwner.ownerPasswordMatched())
            return OutputProblem::WrongPassword;
    }

    if (permissions != DocumentPermissions(security.level, security.permissions))
        return OutputProblem::WrongPermissions;
    return OutputProblem::None;
}
} // namespace

OutputCheck CheckOutput(const wxString& path, const SecuritySettings& security, bool copiedObjects)
{
    OutputCheck check;
    const std::string name = FileNameBytes(path);
    // Read from a mapping: libqpdf seeks for every object, a system call each through a
    // FILE*. Ghostscript has ended, so the file no longer changes.
    const MappedFile file(name);
    if (name.empty() || !file.IsMapped() || !EndsWithEofMarker(file))
    {
        check.problem = OutputProblem::Incomplete;
        return check;
    }

    const bool secured = IsEncryptedLevel(security.level);
    const EncodedPassword open = EncodePassword(security.level, security.openPassword);
    if (secured && open.fault != PasswordFault::None)
    {
        check.problem = OutputProblem::WrongPassword;
        return check;
    }
    try
    {
        QPDF pdf;
        OpenUnrepaired(pdf, file, name, secured ? open.bytes : std::string());
        // The header, the cross-reference data and the trailer are read by now.
        const bool structureWarned = pdf.anyWarnings();
        check.pages = CountPdfPages(pdf);
        // Unrepaired reading of a complete document produces no warnings at all, but for
        // what libqpdf copies unchanged from an input (a name with a stray "#").
        if (structureWarned || (!copiedObjects && pdf.anyWarnings()))
            check.problem = OutputProblem::Incomplete;
        else if (check.pages == 0)
            check.problem = OutputProblem::NoPages;
        else if (secured)
            check.problem = CheckSecurity(pdf, file, name, security, open.bytes);
    }
    catch (const QPDFExc& e)
    {
        check.problem = IsPasswordError(e) ? OutputProblem::WrongPassword : OutputProblem::Incomplete;
    }
    catch (const std::exception&)
    {
        check.problem = OutputProblem::Incomplete;
    }
    return check;
}

wxString OutputProblemText(OutputProblem problem)
{
    switch (problem)
    {
    case OutputProblem::Incomplete:
        return _("The merged document is incomplete. The disk may be full, or Ghostscript was stopped before it "
                 "had finished.");
    case OutputProblem::NoPages:
        return _("The merged document has no pages.");
    case OutputProblem::WrongPassword:
        return _("The merged document does not carry the passwords chosen in Document Security.");
    case OutputProblem::NotEncrypted:
        return _("The merged document is not encrypted, although Document Security is on.");
    case OutputProblem::WrongEncryption:
        return _("The merged document is not encrypted at the level chosen in Document Security.");
    case OutputProblem::WrongPermissions:
        return _("The merged document does not carry the permissions chosen in Document Security.");
    case OutputProblem::None:
        break;
    }
    return wxString();
}
