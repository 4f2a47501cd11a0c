// Runs Ghostscript to its end for tests that do not watch the run.
#pragma once

#include <wx/arrstr.h>

#include <functional>
#include <string>

#include "process/child_process.h"

/// Runs Ghostscript with an argument vector (argv[0] = the executable) through a
/// GhostscriptProcess, the way a merge does, and waits for it to end; `lineObserver`
/// sees every line as it is read.
ProcessResult RunGhostscript(const wxArrayString& argv, std::function<void(const std::string&)> lineObserver = nullptr);
