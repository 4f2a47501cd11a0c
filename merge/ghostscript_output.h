// Decoding Ghostscript's kept output for display.
#pragma once

#include <wx/arrstr.h>

#include <functional>
#include <string>

struct ProcessResult;

/// The kept output as lines, decoded for showing: UTF-8, or Latin-1 for a line that is
/// not (file names need not be UTF-8); a line cut short at the start of a cut tail is
/// left out. Lines for which `skip` is true are left out too.
wxArrayString OutputLines(const ProcessResult& result, const std::function<bool(const std::string&)>& skip = nullptr);
