// The check of a finished document before it replaces the destination.
#pragma once

#include <wx/string.h>

struct SecuritySettings;

/// Why a finished document must not replace anything.
enum class OutputProblem
{
    None,
    /// Does not open as a complete PDF (a full disk, a writer stopped half way).
    Incomplete,
    NoPages,
    /// Does not open with the open password, or the permissions password is not the chosen one.
    WrongPassword,
    NotEncrypted,
    /// Encrypted, but not with the revision and key length of the chosen level.
    WrongEncryption,
    WrongPermissions
};

/// What checking the finished document found out.
struct OutputCheck
{
    OutputProblem problem = OutputProblem::None;
    int pages = 0;
};

/// Opens the finished document (a plain path or "/proc/self/fd/N") and checks that it is
/// complete, has pages and, when security is on, carries exactly the chosen encryption,
/// passwords and permissions. With `copiedObjects` the document holds the inputs' objects
/// as they were (the copy method): a warning on the syntax inside an object, which the
/// input had already, does not make it incomplete; one on its structure still does.
OutputCheck CheckOutput(const wxString& path, const SecuritySettings& security, bool copiedObjects = false);

/// The translated text for a problem, for the failure box; empty for none.
wxString OutputProblemText(OutputProblem problem);
