// The command line of pdfquormer-merge read into one merge's choices.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <vector>

#include "core/preferences.h"
#include "document/security.h"
#include "merge/merge_request.h"

/// The option words of the eight restrictions, in the order of `Permissions`.
extern const std::array<const char*, PermissionCount> PermissionWords;

/// What the command line asks for; `error` says why it cannot be used.
struct MergeArguments
{
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool noClobber = false;
    bool padOddFiles = false;
    bool bookmarkEachFile = false;
    /// False: the settings file's method.
    bool methodGiven = false;
    MergeMethod method = MergeMethod::Ghostscript;
    wxString output;
    wxArrayString inputs;
    /// One per input, in the same order.
    std::vector<PageChoice> choices;
    SecurityLevel security = SecurityLevel::None;
    /// A file holding the password, or "-" for standard input; empty for none.
    wxString userPasswordFile;
    wxString ownerPasswordFile;
    /// Restricted (ticked in the dialog's terms): all but the --allow words once --allow is given.
    PermissionTicks restrictions{};
    /// A translated usage error; empty when the command line is sound.
    wxString error;
};

/// Reads the arguments (the program's name left out). Options may come anywhere,
/// "--name=value" or "--name value"; "--pages" and "--rotate" apply to the next input
/// only; after "--" every argument is an input.
MergeArguments ReadMergeArguments(const std::vector<wxString>& arguments);

/// The translated --help text.
wxString MergeUsageText();
