// Messages of pdfquormer-merge on standard error and its help on standard output, in the terminal's encoding.
#pragma once

#include <wx/string.h>

#include <cstdio>

/// Sets the character encoding of the terminal from the environment (UTF-8 when it names none).
void UseTerminalEncoding();

/// Writes `text` as it stands.
void WriteText(FILE* stream, const wxString& text);

/// Writes "pdfquormer-merge: " and `message` on a line of its own to standard error.
void Complain(const wxString& message);
