// Passwords as a PDF stores them, and the checks the Document Security dialog makes on them.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/security.h"

/// Why a password cannot be stored at an encryption level.
enum class PasswordFault
{
    None,
    /// A control character, or one SASLprep prohibits (private use, non-characters,
    /// unassigned code points and the like).
    Prohibited,
    /// At 40 and 128 bit: a character PDFDocEncoding lacks.
    NotInPdfDocEncoding,
};

/// A password turned into the bytes the document's encryption is computed from.
struct EncodedPassword
{
    PasswordFault fault = PasswordFault::None;
    /// The first character that caused the fault.
    wxUniChar character;
    /// Only the bytes that count: at most 32 for 40 and 128 bit, 127 for 256-bit AES.
    /// Empty when there is a fault.
    std::string bytes;
};

/// How many leading bytes of a password the encryption of a level uses.
size_t SignificantPasswordBytes(SecurityLevel level);

/// The password in PDFDocEncoding (after composing accents with their letters), as
/// revisions 2 and 3 of the standard security handler define it.
EncodedPassword PdfDocEncodedPassword(const wxString& password);

/// The password prepared with SASLprep: non-ASCII spaces become spaces, characters
/// that are mapped to nothing are dropped, the rest NFKC-normalised; then checked for
/// prohibited characters. Gives the prepared text as UTF-8, in full.
EncodedPassword SaslPreparedPassword(const wxString& password);

/// The bytes a password becomes at an encryption level: PDFDocEncoding at 40 and
/// 128 bit, UTF-8 after SASLprep at 256-bit AES, cut to the bytes that count.
EncodedPassword EncodePassword(SecurityLevel level, const wxString& password);

/// What the dialog makes of the two passwords chosen for a level.
enum class PasswordVerdict
{
    Accepted,
    /// Encryption on, but neither password given.
    BothEmpty,
    OpenPasswordFault,
    PermissionsPasswordFault,
    /// Both given and different, but equal in the bytes that count: the open password
    /// would also lift the restrictions. Allowed once the user agrees.
    SameSignificantPart,
};

struct PasswordReview
{
    PasswordVerdict verdict = PasswordVerdict::Accepted;
    /// For a password fault: which fault and character.
    EncodedPassword fault;
    /// For SameSignificantPart: how many leading characters of the passwords count.
    size_t significantCharacters = 0;
};

/// Checks both passwords for a level; nothing is checked at level none.
PasswordReview ReviewPasswords(SecurityLevel level, const wxString& openPassword, const wxString& permissionsPassword);

/// The translated refusal or question for a review; empty for Accepted.
wxString PasswordReviewMessage(const PasswordReview& review);
