// The Document Security choices and the texts that describe them.
#include "document/security.h"

#include <wx/intl.h>

#include <charconv>
#include <limits>
#include <string>

#include "document/argument_template.h"

namespace
{
constexpr unsigned At(SecurityLevel level)
{
    return 1u << static_cast<unsigned>(level);
}

constexpr unsigned At40 = At(SecurityLevel::Bits40);
constexpr unsigned At128 = At(SecurityLevel::Bits128);
constexpr unsigned AtAes = At(SecurityLevel::Aes256);

constexpr int32_t PrintBit = 4;
constexpr int32_t HighQualityPrintBit = 2048;
} // namespace

// clang-format off
const std::array<Permission, PermissionCount> Permissions = {{
    {wxTRANSLATE("P&rint Document"), PrintBit, At40 | At128 | AtAes},
    {wxTRANSLATE("&Modify Document Contents"), 8, At40 | At128 | AtAes},
    {wxTRANSLATE("C&opy Text and Graphics"), 16, At40 | At128 | AtAes},
    {wxTRANSLATE("Modify &Form Fields/Annotations"), 32, At40 | At128 | AtAes},
    {wxTRANSLATE("Change Fill-&In Form Fields or Signing"), 256, At128 | AtAes},
    // PDF 2.0 always grants it: libqpdf keeps the bit set at 256-bit AES.
    {wxTRANSLATE("Content Access for &Visually Impaired"), 512, At128},
    {wxTRANSLATE("Change &Document Assembly"), 1024, At128 | AtAes},
    // Clears the bit that permits high-quality printing, so only low resolution remains.
    {wxTRANSLATE("&High Resolution Printing"), HighQualityPrintBit, At128 | AtAes},
}};
// clang-format on

namespace
{
// The level is read from this many characters after the token.
constexpr size_t CompatibilityValueLength = 3;

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// White space as the C locale's isspace sees it.
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t SkipDigits(const wxString& text, size_t pos)
{
    while (pos < text.length() && IsDigit(text[pos]))
        ++pos;
    return pos;
}
} // namespace

bool PermissionCounts(size_t index, SecurityLevel level)
{
    // At level none the first four count, so that their ticks are kept for later.
    const SecurityLevel counted = level == SecurityLevel::None ? SecurityLevel::Bits40 : level;
    return (Permissions[index].levels & At(counted)) != 0;
}

int32_t PermissionsFromTicks(const PermissionTicks& ticks, SecurityLevel level)
{
    int32_t value = NoRestrictions;
    for (size_t i = 0; i < PermissionCount; ++i)
    {
        if (ticks[i] && PermissionCounts(i, level))
            value -= Permissions[i].value;
    }
    return value;
}

int32_t DocumentPermissions(SecurityLevel level, int32_t permissions)
{
    constexpr int32_t AccessibilityBit = 512;
    const bool strong = level == SecurityLevel::Bits128 || level == SecurityLevel::Aes256;
    if (strong && (permissions & PrintBit) == 0)
        permissions &= ~HighQualityPrintBit;
    if (level == SecurityLevel::Aes256)
        permissions |= AccessibilityBit;
    return permissions;
}

bool TicksFromPermissions(int32_t value, PermissionTicks* ticks)
{
    // From the highest bit down: a value below minus a restriction's value must
    // have that bit cleared. Adding it back never overflows, as v stays negative.
    int32_t v = value;
    for (size_t i = PermissionCount; i-- > 0;)
    {
        const int32_t bit = Permissions[i].value;
        (*ticks)[i] = v < -bit;
        if ((*ticks)[i])
            v += bit;
    }
    return v == NoRestrictions;
}

double ParseLeadingDecimal(const wxString& text, size_t* used)
{
    *used = 0;
    size_t pos = 0;
    while (pos < text.length() && IsBlank(text[pos]))
        ++pos;
    const size_t start = pos;
    if (pos < text.length() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const size_t integerEnd = SkipDigits(text, pos);
    size_t end = integerEnd;
    size_t digits = integerEnd - pos;
    if (end < text.length() && text[end] == '.')
    {
        const size_t fractionEnd = SkipDigits(text, end + 1);
        digits += fractionEnd - (end + 1);
        end = fractionEnd;
    }
    if (digits == 0)
        return 0;

    // An exponent counts only when at least one digit follows its letter and sign.
    if (end < text.length() && (text[end] == 'e' || text[end] == 'E'))
    {
        size_t exponent = end + 1;
        if (exponent < text.length() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    *used = end;

    // from_chars never looks at the locale; it takes no plus sign, so the sign is applied here.
    const bool negative = text[start] == '-';
    const size_t unsignedStart = (text[start] == '+' || negative) ? start + 1 : start;
    const std::string number = text.Mid(unsignedStart, end - unsignedStart).ToStdString();
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
    {
        const bool tiny = number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

size_t CompatibilityValueAt(const wxString& text)
{
    const wxString switchName(CompatibilityLevelSwitch);
    const size_t at = text.find(switchName);
    return at == wxString::npos ? wxString::npos : at + switchName.length();
}

CompatibilityProblem CheckCompatibilityLevel(const wxString& argumentTemplate, SecurityLevel level)
{
    // libqpdf raises the document's version for 256-bit AES itself.
    if (level == SecurityLevel::Aes256)
        return CompatibilityProblem::None;
    double value = 0;
    const size_t valueAt = CompatibilityValueAt(argumentTemplate);
    if (valueAt != wxString::npos)
    {
        const wxString taken = argumentTemplate.Mid(valueAt, CompatibilityValueLength);
        size_t used = 0;
        value = ParseLeadingDecimal(taken, &used);
        // A number cut short by a blank or letters is not compared with the thresholds.
        if (!taken.empty() && used == taken.length())
        {
            if (level == SecurityLevel::Bits40 && value < 1.3)
                return CompatibilityProblem::TooLowFor40Bit;
            if (level == SecurityLevel::Bits128 && value < 1.4)
                return CompatibilityProblem::TooLowFor128Bit;
        }
    }
    if (value == 0)
        return CompatibilityProblem::NoLevel;
    return CompatibilityProblem::None;
}

wxString CompatibilityProblemMessage(CompatibilityProblem problem)
{
    switch (problem)
    {
    case CompatibilityProblem::TooLowFor40Bit:
        return _("40 bit Document Security requires Compatibility Level 1.3 or newer.\n\nUnable to set document "
                 "security.");
    case CompatibilityProblem::TooLowFor128Bit:
        return _("128 bit Document Security requires Compatibility Level 1.4 or newer.\n\nUnable to set document "
                 "security.");
    case CompatibilityProblem::NoLevel:
        return _("No Compatibility Level specified in Ghostscript Arguments.\n\nUnable to set document security.");
    case CompatibilityProblem::None:
        break;
    }
    return wxString();
}

wxString SecurityWithoutPlaceMessage()
{
    return _("Document security is on, but the Ghostscript arguments have no \"-dCompatibilityLevel#\" switch "
             "to place it behind.\n\nAdd one in the Preferences (for example -dCompatibilityLevel#1.4), or set "
             "Document Security to none.");
}
