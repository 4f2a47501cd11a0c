// The Document Security choices: level, passwords, permissions.
#pragma once

#include <wx/string.h>

#include <array>
#include <iterator>
#include <cstddef>
#include <cstdint>

/// How the merged document is encrypted; the number is the entry of the security
/// dialog's level choice.
enum class SecurityLevel
{
    None = 0,
    /// RC4, 40-bit key, revision 2.
    Bits40 = 1,
    /// RC4, 128-bit key, revision 3.
    Bits128 = 2,
    /// AES, 256-bit key, revision 6 (PDF 2.0): written by libqpdf, also after Ghostscript.
    Aes256 = 3
};

/// Every level, in the order of the dialog's choice.
inline constexpr SecurityLevel SecurityLevels[] = {SecurityLevel::None, SecurityLevel::Bits40, SecurityLevel::Bits128,
                                                   SecurityLevel::Aes256};

/// The level at an entry of the dialog's choice; none for an entry that names no level.
inline SecurityLevel SecurityLevelAt(int index)
{
    return index > 0 && index < int(std::size(SecurityLevels)) ? SecurityLevels[index] : SecurityLevel::None;
}

/// The entry of the dialog's choice that shows a level.
inline int SecurityLevelIndex(SecurityLevel level)
{
    return static_cast<int>(level);
}

/// True for a level that encrypts.
inline bool IsEncryptedLevel(SecurityLevel level)
{
    return level != SecurityLevel::None;
}

/// True for a level Ghostscript writes itself, from the switches.
inline bool IsGhostscriptLevel(SecurityLevel level)
{
    return level == SecurityLevel::Bits40 || level == SecurityLevel::Bits128;
}

/// PDF permission value with nothing restricted.
inline constexpr int32_t NoRestrictions = -4;

/// The document security chosen for the next run; kept in memory only.
struct SecuritySettings
{
    SecurityLevel level = SecurityLevel::None;
    wxString openPassword;
    wxString permissionsPassword;
    int32_t permissions = NoRestrictions;

    void Reset() { *this = SecuritySettings(); }
};

/// One restriction offered by the security dialog: ticking it clears `value`
/// from the PDF permission flags.
struct Permission
{
    /// Untranslated label of the dialog's check box.
    const char* label;
    int32_t value;
    /// Bit 1 << level for each level at which the restriction counts.
    unsigned levels;
};

inline constexpr size_t PermissionCount = 8;

/// The restrictions in the order the dialog shows them.
extern const std::array<Permission, PermissionCount> Permissions;

/// Which restrictions are ticked, in the order of `Permissions`.
using PermissionTicks = std::array<bool, PermissionCount>;

/// True when the restriction `index` of `Permissions` counts at an encryption level.
bool PermissionCounts(size_t index, SecurityLevel level);

/// The permission flags for the ticked restrictions at an encryption level.
int32_t PermissionsFromTicks(const PermissionTicks& ticks, SecurityLevel level);

/// The permission flags a document encrypted at a level carries for `permissions`:
/// where printing is restricted, high-quality printing is too, as libqpdf writes it,
/// so that both ways of writing give one value; at 256-bit AES access for the visually
/// impaired is always granted.
int32_t DocumentPermissions(SecurityLevel level, int32_t permissions);

/// Ticks the restrictions whose bits a flags value clears. Returns true when the
/// value decodes exactly; otherwise the ticks are what the decoding got to.
bool TicksFromPermissions(int32_t value, PermissionTicks* ticks);

/// Why an argument template cannot carry an encryption level.
enum class CompatibilityProblem
{
    None,
    TooLowFor40Bit,
    TooLowFor128Bit,
    NoLevel
};

/// Where the value of the first "-dCompatibilityLevel#" in a text begins (the switch
/// matched in exact letter case); wxString::npos when the text has none.
size_t CompatibilityValueAt(const wxString& text);

/// Checks the compatibility level written after "-dCompatibilityLevel#" in an
/// argument template against an encryption level other than none.
CompatibilityProblem CheckCompatibilityLevel(const wxString& argumentTemplate, SecurityLevel level);

/// The translated message for a problem; empty for none.
wxString CompatibilityProblemMessage(CompatibilityProblem problem);

/// Reads the longest leading decimal number of a text (white space first skipped;
/// sign, digits with an optional full stop, optional exponent) with a full stop as
/// decimal separator in every locale. Gives 0 when there is none; `used` receives
/// the number of characters read, white space included, or 0.
double ParseLeadingDecimal(const wxString& text, size_t* used);

/// Why a run with security on cannot go ahead when the argument template has no
/// compatibility level for the switches, and what to change.
wxString SecurityWithoutPlaceMessage();
