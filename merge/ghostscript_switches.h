// Ghostscript's switches: the "#" and "=" spellings and the password switches.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

/// A define switch (-s, -S, -d, -D) written with "#" before the value, given with
/// "=" instead; any other argument unchanged. Ghostscript splits a switch at its
/// first "=" before it looks for "#", so "-sUserPassword#a=b" would otherwise set
/// a name "UserPassword#a" and no password at all.
wxString SwitchWithEqualsSign(const wxString& argument);

/// True for a switch that carries a password: -sUserPassword, -sOwnerPassword or
/// -sPDFPassword (also -S, -d and -D), with "#" or "=" before the value.
bool IsPasswordSwitch(const wxString& argument);

/// An argument vector whose password switches were taken out for argument files.
struct PasswordSwitchSplit
{
    /// The arguments, with "@" and a file name in place of each run of
    /// consecutive password switches, so that Ghostscript reads them in place.
    wxArrayString argv;
    /// For each file named in `argv`, in order: its path and the switches it must carry.
    std::vector<std::pair<wxString, wxArrayString>> files;
};

/// Moves the password switches of `argv` into argument files named
/// `folder`/arguments-1, -2, ... (nothing is written here). Arguments after one
/// that hands the rest to a PostScript program ("--", "-+", "-@") stay as they are.
PasswordSwitchSplit MovePasswordSwitches(const wxArrayString& argv, const wxString& folder);

/// Applies SwitchWithEqualsSign to every switch Ghostscript reads as a switch.
wxArrayString WithEqualsSigns(const wxArrayString& argv);
