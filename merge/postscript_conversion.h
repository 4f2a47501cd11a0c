// A PostScript file turned into a PDF of its own by Ghostscript, as ps2pdf would, before its pages are used.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <string>

/// Turns the PostScript file `input` into a PDF at `output` with the Ghostscript at
/// `ghostscript` (lossless images, pages turned as its DSC comments say). Runs to the end
/// or until `cancel` is set; true when Ghostscript exited with success. Its messages are
/// added to `details`.
bool ConvertPostScript(const wxString& ghostscript, const wxString& input, const std::string& output,
                       const std::atomic<bool>& cancel, wxString* details);
