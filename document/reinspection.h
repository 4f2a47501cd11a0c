// Inspection of an input again only when it has changed since it was last inspected.
#pragma once

#include <wx/string.h>

#include <functional>

#include "document/input_inspection.h"

/// Inspects one input: InspectInput, or a stand-in that counts what it reads.
using InputInspector = std::function<InputInspection(const wxString& path)>;

/// Everything a merge asks of an input, what a Ghostscript rewrite would lose included:
/// what the list finds can then stand in for the merge's own look.
inline InputInspection InspectFully(const wxString& path)
{
    return InspectInput(path, true);
}

/// True when `path` opens for reading and is the file with this stamp.
bool IsStillTheFile(const wxString& path, const FileStamp& stamp);

/// What `known` found, when `path` is still the file it was made from: the same stamp,
/// settled when it was taken, and the file still opens for reading. Anything else is
/// inspected again with `inspect`.
/// Costs an open and a stat where an inspection parses the whole document.
InputInspection InspectIfChanged(const wxString& path, const InputInspection& known,
                                 const InputInspector& inspect = InspectFully);
