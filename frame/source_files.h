#pragma once

#include <wx/string.h>

/// The text the source list shows for a path: its final component.
wxString SourceDisplayName(const wxString& path);
/// Whether a dropped file joins the list: extension "pdf" or "ps" in any letter case.
bool IsDroppableSource(const wxString& path);
