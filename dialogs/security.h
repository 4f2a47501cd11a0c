#pragma once

#include <wx/string.h>

#include <cstdint>

/// Encryption level; also the index of the entry in the security dialog's level choice.
enum SecurityLevel : int32_t
{
    SECURITY_NONE = 0,
    SECURITY_40BIT = 1,
    SECURITY_128BIT = 2
};

/// PDF permission value with nothing restricted.
inline constexpr int32_t NoRestrictions = -4;

/// The document security chosen for the next run; kept in memory only.
struct SecuritySettings
{
    int32_t level = SECURITY_NONE;
    wxString openPassword;
    wxString permissionsPassword;
    int32_t permissions = NoRestrictions;
    /// Ghostscript switches built from the other fields; empty while level is none.
    wxString switches;

    void Reset() { *this = SecuritySettings(); }
};
