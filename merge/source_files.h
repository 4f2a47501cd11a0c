// The source files without a window: which names join the list, how they show and sort.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <chrono>
#include <string>
#include <vector>

#include "document/input_inspection.h"
#include "merge/merge_request.h"

/// The text the source list shows for a path: its final component.
wxString SourceDisplayName(const wxString& path);
/// The folder the source list shows beside the name, so same-named files tell apart.
wxString SourceFolder(const wxString& path);
/// Whether a dropped file joins the list: extension "pdf" or "ps" in any letter case.
bool IsDroppableSource(const wxString& path);
/// The paths of a drop or a command line that join the list, in their order.
wxArrayString DroppableSources(const wxArrayString& paths);
/// The Add Files dialog's filters: PDF and PostScript files in any letter case, and all files.
wxString AddFilesWildcard();
/// The paths of a drop or a command line that are skipped, in their order.
wxArrayString SkippedSources(const wxArrayString& paths);
/// What the status bar says when files were skipped: how many, and the first one's name;
/// empty when none was.
wxString SkippedSourcesText(size_t count, const wxString& firstPath);
/// Command-line arguments, given as the bytes the system passed, read the way the names
/// of dropped files are read: through the file-name conversion, which keeps bytes that
/// are not valid in the locale's encoding, so that every name reaches the list intact.
wxArrayString ArgumentsAsFileNames(const std::vector<std::string>& arguments);
/// The files named on the command line (argument 0 is the program), made absolute
/// against `workingFolder`.
wxArrayString CommandLineFiles(const wxArrayString& arguments, const wxString& workingFolder);

/// Compares two names the way people read them: letter case ignored and runs of digits
/// by their value ("a2" before "a10"). Negative, zero or positive like strcmp.
int CompareNatural(const wxString& a, const wxString& b);
/// The order of `names` sorted naturally; equal names keep their order.
std::vector<size_t> NaturalOrder(const std::vector<wxString>& names);

/// A new order of the list: `order[i]` is the old index of the entry now at i;
/// `selected` the new indices of the entries that were selected, ascending.
struct Reordering
{
    std::vector<size_t> order;
    std::vector<size_t> selected;
};

/// Moves the selected entries one step up (`step` -1) or down (+1), each keeping its
/// place in the block; nothing moves when one of them is already at that edge.
/// `selected` is ascending.
Reordering MoveSelectionBy(size_t count, const std::vector<size_t>& selected, int step);
/// Moves the selected entries, together and in their order, to the drop index `at`
/// (counted in the list before the move).
Reordering MoveSelectionTo(size_t count, const std::vector<size_t>& selected, size_t at);

/// The short total under the list: "12 files, 148 pages", or only the files while
/// a page count is still unknown.
wxString SourceTotalText(size_t files, long pages, bool allPagesKnown);

/// How long a file may be read before the list says it is slow.
inline constexpr std::chrono::seconds SlowInspection{10};

/// Where reading a listed file stands.
enum class SourceReading
{
    /// Queued or being read.
    Reading,
    /// Being read for longer than SlowInspection.
    ReadingSlowly,
    Read
};

/// How far reading a listed file is, or why it has no page count ("damaged", "needs a
/// password", "not a PDF"); empty once it is counted.
wxString SourceStateText(SourceReading reading, const InputInspection& inspection);
/// The Pages cell of a listed file: its state while it has no count, else its count with
/// the pages chosen of it and their turn.
wxString SourcePagesText(SourceReading reading, const InputInspection& inspection, const PageChoice& choice);
/// What a screen reader is told of a listed file on request: its full path, and what
/// its Pages cell says when that is no count.
wxString SourceRowDescription(const wxString& path, SourceReading reading, const InputInspection& inspection);
