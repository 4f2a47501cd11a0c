// A password read from a file or standard input, so that it never stands in the arguments.
#pragma once

#include <wx/string.h>

/// Reads the password held in `file` ("-": standard input): its text up to the end,
/// one line end at the very end dropped, in UTF-8. False with a translated reason
/// (naming the file) when it cannot be read or is no UTF-8 text.
bool ReadPasswordFile(const wxString& file, wxString* password, wxString* error);
