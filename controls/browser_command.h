#pragma once

#include <wx/string.h>

/// The command line that opens `address` with a browser command registered for web
/// links. Where the command has a "%1", every one becomes the quoted address and
/// nothing else changes. Without one, only its first word counts (the text between
/// the first pair of double quotes when it starts with one, else up to the first
/// blank) and the line is that program and the address, each in double quotes.
wxString BrowserCommandLine(const wxString& registeredCommand, const wxString& address);

/// A desktop entry's Exec line in the form of a registered browser command: its
/// URL or file field code (%u, %U, %f, %F) becomes "%1", "%%" a percent sign, and
/// the other field codes, which a browser does not need here, vanish.
wxString BrowserCommandFromExec(const wxString& exec);
