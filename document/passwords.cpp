// Passwords as a PDF stores them: PDFDocEncoding, SASLprep, and the dialog's checks.
#include "document/passwords.h"

#include <wx/intl.h>

#include <glib.h>

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <memory>
#include <vector>

#include "document/security.h"

namespace
{
/// Revisions 2 and 3 pad or cut every password to 32 bytes.
constexpr size_t RevisionThreeBytes = 32;
/// Revision 6 uses the first 127 bytes of the UTF-8.
constexpr size_t RevisionSixBytes = 127;

// Turns typed passwords into the bytes a PDF's encryption works with, and judges whether a pair of
// them can be used. EncodePassword picks SASLprep for 256-bit AES and PDFDocEncoding for the other
// levels, then cuts the result to the bytes that count. ReviewPasswords runs both passwords
// through it and reports the first problem it meets, which PasswordReviewMessage puts into words.
// A character that cannot be stored travels along as a fault inside EncodedPassword, so callers
// must look at the fault before using the bytes.
struct Range
{
    // Both ends belong to the range; a single character has first equal to last.
    char32_t first;
    char32_t last;
};

bool InRanges(char32_t c, const Range* begin, const Range* end)
{
    return std::any_of(begin, end, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// The stringprep tables SASLprep names.
// Non-ASCII space characters, mapped to a space.
const Range NonAsciiSpaces[] = {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B},
                                {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
// Commonly mapped to nothing: soft hyphen, joiners, variation selectors and the like.
const Range MappedToNothing[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806}, {0x180B, 0x180D},
                                 {0x200B, 0x200D}, {0x2060, 0x2060}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}};
// Control, private-use, surrogate, non-plain-text, display-changing and tagging characters.
const Range ProhibitedRanges[] = {{0x0000, 0x001F},   {0x007F, 0x009F},   {0x0340, 0x0341},   {0x06DD, 0x06DD},
                                  {0x070F, 0x070F},   {0x180E, 0x180E},   {0x200C, 0x200F},   {0x2028, 0x202E},
                                  {0x2060, 0x2063},   {0x206A, 0x206F},   {0x2FF0, 0x2FFB},   {0xD800, 0xF8FF},
                                  {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFD},   {0x1D173, 0x1D17A},
                                  {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF}};

bool IsProhibited(char32_t c)
{
    // Every plane's last two code points are non-characters.
    if ((c & 0xFFFE) == 0xFFFE)
        return true;
    // U+200C, U+200D, U+2060 and U+FEFF are also in MappedToNothing. SaslPreparedPassword drops
    // them before this check, so typing one does not get a password refused.
    if (InRanges(c, std::begin(ProhibitedRanges), std::end(ProhibitedRanges)))
        return true;
    // What counts as unassigned follows the Unicode tables of the GLib in use, so a newer GLib may
    // accept characters an older one refuses.
    return g_unichar_type(static_cast<gunichar>(c)) == G_UNICODE_UNASSIGNED;
}

// Covers ASCII controls and DEL only; U+0080 to U+009F are left to the PDFDocEncoding conversion.
bool IsControl(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

// The text must be valid UTF-8, because GLib's stepping macros do not check it. Both callers pass
// text that has just come out of Normalised with valid set. Reading stops at the first NUL.
std::vector<char32_t> CodePoints(const std::string& utf8)
{
    std::vector<char32_t> points;
    for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p))
        points.push_back(g_utf8_get_char(p));
    return points;
}

std::string Utf8(char32_t c)
{
    char buffer[8];
    // g_unichar_to_utf8 writes no terminating NUL, so the string is built from the length it
    // returns, at most 6 bytes.
    return std::string(buffer, static_cast<size_t>(g_unichar_to_utf8(static_cast<gunichar>(c), buffer)));
}

/// Normalised by GLib; empty when the text is not valid UTF-8 (a lone surrogate).
std::string Normalised(const std::string& utf8, GNormalizeMode mode, bool* valid)
{
    std::unique_ptr<gchar, decltype(&g_free)> result(g_utf8_normalize(utf8.c_str(), static_cast<gssize>(utf8.size()),
                                                                      mode),
                                                     &g_free);
    *valid = result != nullptr;
    // An empty result can also come from an empty text, so callers have to test valid and not the
    // string.
    return result ? std::string(result.get()) : std::string();
}

// Leaves bytes empty, so a refused password never comes back half encoded.
EncodedPassword Fault(PasswordFault fault, char32_t character)
{
    EncodedPassword encoded;
    encoded.fault = fault;
    encoded.character = wxUniChar(static_cast<wxUint32>(character));
    return encoded;
}

/// The first character of a text that is not valid UTF-8 once converted (a lone surrogate).
char32_t FirstUnencodable(const wxString& text)
{
    for (const wxUniChar c : text)
        if (c.GetValue() >= 0xD800 && c.GetValue() <= 0xDFFF)
            return c.GetValue();
    // No surrogate found: the replacement character stands in for the unknown culprit.
    return 0xFFFD;
}

/// How many characters of a UTF-8 text start within its first `bytes` bytes.
size_t CharactersIn(const std::string& utf8, size_t bytes)
{
    size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. A two-byte letter whose
    // first byte is the last one within the limit still counts as one character, although it is
    // cut.
    for (size_t i = 0; i < utf8.size() && i < bytes; ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            ++characters;
    return characters;
}
} // namespace

size_t SignificantPasswordBytes(SecurityLevel level)
{
    return level == SecurityLevel::Aes256 ? RevisionSixBytes : RevisionThreeBytes;
}

// Returns the whole password, uncut: ReviewPasswords needs the full length to tell whether a cut
// made two passwords equal.
EncodedPassword PdfDocEncodedPassword(const wxString& password)
{
    bool valid = false;
    // A letter typed as letter plus combining accent is stored as the one accented letter.
    const std::string composed = Normalised(password.utf8_string(), G_NORMALIZE_NFC, &valid);
    if (!valid)
        return Fault(PasswordFault::Prohibited, FirstUnencodable(password));

    EncodedPassword encoded;
    // Converting one code point at a time lets the fault name the exact character. An "e" followed
    // by U+0301 has become U+00E9 by now and is stored as the single byte E9.
    for (const char32_t c : CodePoints(composed))
    {
        // PDFDocEncoding leaves most control codes undefined; no reader lets one be typed.
        if (IsControl(c))
            return Fault(PasswordFault::Prohibited, c);
        std::string byte;
        if (!QUtil::utf8_to_pdf_doc(Utf8(c), byte))
            return Fault(PasswordFault::NotInPdfDocEncoding, c);
        encoded.bytes += byte;
    }
    return encoded;
}

// Works in the order SASLprep needs: map single characters, normalise to NFKC, then look for
// prohibited ones. The check comes last because normalisation can change which characters are
// there. Like its PDFDocEncoding counterpart it returns the password uncut.
EncodedPassword SaslPreparedPassword(const wxString& password)
{
    std::string mapped;
    for (const wxUniChar ch : password)
    {
        const char32_t c = ch.GetValue();
        // Refused before conversion, while the surrogate can still be named; a failure of the
        // normalisation further down can only report U+FFFD.
        if (c >= 0xD800 && c <= 0xDFFF)
            return Fault(PasswordFault::Prohibited, c);
        // Tested before the spaces because U+200B is in both tables: it is removed, not turned
        // into a space.
        if (InRanges(c, std::begin(MappedToNothing), std::end(MappedToNothing)))
            continue;
        mapped += InRanges(c, std::begin(NonAsciiSpaces), std::end(NonAsciiSpaces)) ? std::string(" ") : Utf8(c);
    }
    bool valid = false;
    EncodedPassword encoded;
    encoded.bytes = Normalised(mapped, G_NORMALIZE_NFKC, &valid);
    if (!valid)
        return Fault(PasswordFault::Prohibited, 0xFFFD);
    for (const char32_t c : CodePoints(encoded.bytes))
        if (IsProhibited(c))
            return Fault(PasswordFault::Prohibited, c);
    return encoded;
}

EncodedPassword EncodePassword(SecurityLevel level, const wxString& password)
{
    EncodedPassword encoded = level == SecurityLevel::Aes256 ? SaslPreparedPassword(password)
                                                             : PdfDocEncodedPassword(password);
    // The limit is in bytes, so the cut may fall inside a multi-byte UTF-8 character. A faulty
    // password has no bytes and passes through with its fault.
    if (encoded.bytes.size() > SignificantPasswordBytes(level))
        encoded.bytes.resize(SignificantPasswordBytes(level));
    return encoded;
}

PasswordReview ReviewPasswords(SecurityLevel level, const wxString& openPassword, const wxString& permissionsPassword)
{
    PasswordReview review;
    // Without encryption the passwords are not looked at, so even unusable ones leave the review
    // at its defaults.
    if (level == SecurityLevel::None)
        return review;
    if (openPassword.empty() && permissionsPassword.empty())
    {
        review.verdict = PasswordVerdict::BothEmpty;
        return review;
    }
    // An empty password encodes to no bytes and no fault, so giving only one of the two is fine.
    const EncodedPassword open = EncodePassword(level, openPassword);
    if (open.fault != PasswordFault::None)
    {
        review.verdict = PasswordVerdict::OpenPasswordFault;
        review.fault = open;
        return review;
    }
    const EncodedPassword permissions = EncodePassword(level, permissionsPassword);
    if (permissions.fault != PasswordFault::None)
    {
        review.verdict = PasswordVerdict::PermissionsPasswordFault;
        review.fault = permissions;
        return review;
    }
    // Texts that differ only where SASLprep maps them alike are the same password, and
    // saying so would confuse more than help: only a cut is worth a word.
    const bool different = !permissionsPassword.empty() && openPassword != permissionsPassword;
    // These bytes are already cut, so equality may come from the cut or from the mapping; the
    // uncut encodings below tell which.
    if (different && open.bytes == permissions.bytes)
    {
        const std::string full = level == SecurityLevel::Aes256 ? SaslPreparedPassword(openPassword).bytes
                                                                : PdfDocEncodedPassword(openPassword).bytes;
        const std::string other = level == SecurityLevel::Aes256 ? SaslPreparedPassword(permissionsPassword).bytes
                                                                 : PdfDocEncodedPassword(permissionsPassword).bytes;
        // At a 32-byte level, a 33-letter ASCII password and its own first 32 letters encode to
        // the same 32 bytes but differ in full. That gives SameSignificantPart with 32 characters.
        if (full != other)
        {
            review.verdict = PasswordVerdict::SameSignificantPart;
            review.significantCharacters = CharactersIn(full, SignificantPasswordBytes(level));
        }
    }
    return review;
}

wxString PasswordReviewMessage(const PasswordReview& review)
{
    const wxUint32 code = review.fault.character.GetValue();
    // Pads to four digits and grows beyond them: a tab gives U+0009, an emoji U+1F600.
    const wxString number = wxString::Format("U+%04X", static_cast<unsigned>(code));
    // A control or space character shows as nothing: its number names it.
    const bool visible = code > 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0xA0);
    const wxString character = visible ? "\"" + wxString(review.fault.character) + "\" (" + number + ")" : number;
    const bool open = review.verdict == PasswordVerdict::OpenPasswordFault;
    switch (review.verdict)
    {
    case PasswordVerdict::Accepted:
        break;
    case PasswordVerdict::BothEmpty:
        return _("Encryption needs a password: enter an open password, a permissions password or both.");
    case PasswordVerdict::OpenPasswordFault:
    case PasswordVerdict::PermissionsPasswordFault:
        // Only PdfDocEncodedPassword raises this fault, so the advice to switch to 256-bit AES
        // does not appear when that level is already chosen.
        if (review.fault.fault == PasswordFault::NotInPdfDocEncoding)
            return wxString::Format(
                open ? _("The open password contains %s, which 40 and 128 bit encryption cannot hold: "
                         "their passwords are limited to the characters of PDFDocEncoding (Western European "
                         "letters, digits and common signs).\n\nChoose another password, or 256-bit AES, which "
                         "takes any letter.")
                     : _("The permissions password contains %s, which 40 and 128 bit encryption cannot "
                         "hold: their passwords are limited to the characters of PDFDocEncoding (Western "
                         "European letters, digits and common signs).\n\nChoose another password, or 256-bit "
                         "AES, which takes any letter."),
                character);
        // Gives the number alone, since a prohibited character often has no visible shape.
        return wxString::Format(open ? _("The open password contains a character that no password may hold: %s "
                                         "(a control character, or one that is reserved or not assigned in "
                                         "Unicode).")
                                     : _("The permissions password contains a character that no password may "
                                         "hold: %s (a control character, or one that is reserved or not "
                                         "assigned in Unicode)."),
                                number);
    case PasswordVerdict::SameSignificantPart:
        return wxString::Format(_("Only the first %zu characters of a password count at this encryption level, "
                                  "and in those the open and the permissions password agree: the open password "
                                  "would also lift the restrictions.\n\nKeep these passwords?"),
                                review.significantCharacters);
    }
    // Reached for Accepted: an empty message means there is nothing to tell the user.
    return wxString();
}
