// Ghostscript's switches: the "#" and "=" spellings, and the switches of a security choice.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>

struct SecuritySettings;

/// A define switch (-s, -S, -d, -D) written with "#" before the value, given with
/// "=" instead; any other argument unchanged. Ghostscript splits a switch at its
/// first "=" before it looks for "#", so "-sUserPassword#a=b" would otherwise set
/// a name "UserPassword#a" and no password at all.
wxString SwitchWithEqualsSign(const wxString& argument);

/// Applies SwitchWithEqualsSign to every switch Ghostscript reads as a switch: not to
/// argv[0], the executable, nor to the arguments after one that hands the rest to a
/// PostScript program ("--", "-+", "-@").
wxArrayString WithEqualsSigns(const wxArrayString& argv);

/// The switches that have Ghostscript encrypt its document for a security choice.
struct SecuritySwitchSet
{
    /// Encryption revision, key length and permission flags: nothing secret.
    wxArrayString switches;
    /// Both passwords, each a switch of its own, as PostScript hexadecimal strings of
    /// their bytes (Ghostscript would drop the bytes of a text switch that are not UTF-8).
    wxArrayString passwords;
    /// Where the passwords stand among `switches`: before the switch at this index.
    size_t passwordsAt = 0;
};

/// The switches for a security choice: none at level none and at 256-bit AES (which is
/// written after Ghostscript). The open password stands in for an empty permissions
/// password; the flags are those the document carries at the level.
SecuritySwitchSet SecuritySwitches(const SecuritySettings& security);

/// The texts that must never be shown: both passwords, and the forms in which
/// Ghostscript may quote them from its switches.
wxArrayString SecretTexts(const SecuritySettings& security);
