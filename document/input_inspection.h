// The look at each input before a merge: kind, readability, pages, what a rewrite would lose.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <vector>

#include "document/rewrite_losses.h"
#include "document/file_stamp.h"

class QPDF;

/// What an input file is, judged by its first bytes as Ghostscript judges them; the name
/// only decides for a ".ps" file whose bytes say nothing.
enum class InputKind
{
    Pdf,
    PostScript,
    Unknown
};

/// Why an input cannot be merged.
enum class InputProblem
{
    None,
    Missing,
    NotRegularFile,
    Unreadable,
    NeedsPassword,
    Damaged,
    NotPdfOrPostScript,
    /// The limit on open files was reached: the file may well be fine.
    TooManyOpenFiles,
    /// A PDF without the header Ghostscript needs to take it for one.
    NoPdfHeader
};

/// What inspecting one input found out.
struct InputInspection
{
    InputKind kind = InputKind::Unknown;
    InputProblem problem = InputProblem::None;
    /// Page count of a PDF; -1 for PostScript and a damaged PDF, whose pages are only
    /// known once Ghostscript has run.
    int pages = -1;
    /// A PDF with page labels of its own.
    bool hasPageLabels = false;
    /// What rewriting a PDF with Ghostscript would take from it, when asked for.
    RewriteLosses losses;
    /// A PDF by its header that libqpdf cannot open (or finds no page in): Ghostscript,
    /// which repairs more, is left to recover what it can.
    bool damaged = false;
    /// A PDF libqpdf reads although its first kilobyte has no "%PDF-" header: the copy
    /// method takes it, Ghostscript would read it as PostScript.
    bool headerMissing = false;
    /// The file as it was when it was opened for this inspection; unknown when it was not.
    FileStamp stamp;
};

/// Inspects one input before a merge: whether it is there, a regular readable file, a
/// PDF or PostScript, and for a PDF whether it opens without a password and how many
/// pages it has. Never opens anything that is not a regular file (a FIFO would hang).
/// PostScript is recognised where Ghostscript finds it: after white space, Ctrl-D and a
/// PJL job header, and in a ".ps" or ".eps" file that has no "%!" line at all.
/// With `findRewriteLosses` it also looks for what a Ghostscript rewrite would lose.
/// Once `abandoned` turns true, reading the PDF stops soon and the result means nothing.
InputInspection InspectInput(const wxString& path, bool findRewriteLosses = false,
                             const std::atomic<bool>* abandoned = nullptr);

/// The translated reason for a problem, to follow a file name ("needs a password");
/// empty for none.
wxString InputProblemText(InputProblem problem);

/// A path as a report shows it: one longer than a line is shortened in the middle.
wxString ShownPath(const wxString& path);

/// How many bad files a report lists by name; the rest are counted.
inline constexpr size_t ListedBadInputs = 15;

/// One translated message naming every bad input (full path) and why, bounded so that a
/// message box fits on the screen; empty when no input has a problem. `inspections`
/// holds the result for each path, in the same order.
wxString InputProblemsReport(const wxArrayString& paths, const std::vector<InputInspection>& inspections);

/// Pages of an open PDF; a flat page tree whose /Count agrees with its kids is taken at
/// its word (walking the tree parses every page and costs several times more).
int CountPdfPages(QPDF& pdf);
