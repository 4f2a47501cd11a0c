// A PostScript file turned into a PDF of its own by Ghostscript, as ps2pdf would, before its pages are used.
#pragma once

#include <wx/string.h>

#include <atomic>
#include <string>

#include "merge/merge_result.h"

/// Turns the PostScript file `input` into a PDF at `output` with the Ghostscript at
/// `ghostscript` (lossless images, pages turned as its DSC comments say). Runs to the end
/// or until `cancel` is set; true when Ghostscript exited with success. Its messages are
/// added to `details`.
bool ConvertPostScript(const wxString& ghostscript, const wxString& input, const std::string& output,
                       const std::atomic<bool>& cancel, wxString* details);

/// What a run comes to when ConvertPostScript failed for `source`: cancelled when `cancel`
/// is set, else failed naming the file, with Ghostscript's messages in `details`.
MergeResult ConversionFailed(const wxString& source, const std::atomic<bool>& cancel, wxString details);
