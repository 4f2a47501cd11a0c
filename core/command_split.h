// Command-line splitting by Microsoft's rules, as the argument template is written.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// Splits a command line into arguments by Microsoft's rules for command-line
/// arguments: blanks and tabs separate arguments; a double quote opens or closes a
/// stretch in which they do not; backslashes are literal except before a double
/// quote, where 2n of them give n and the quote keeps its role, and 2n+1 give n
/// and a literal quote.
wxArrayString SplitCommandLine(const wxString& commandLine);
