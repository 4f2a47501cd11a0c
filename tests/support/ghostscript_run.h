// Runs Ghostscript to its end for tests that do not watch the run.
#pragma once

#include <functional>
#include <string>

#include "merge/ghostscript_process.h"

/// Runs Ghostscript with a command through a GhostscriptProcess, the way a merge does,
/// and waits for it to end; `lineObserver` sees every line as it is read.
ProcessResult RunGhostscript(const GhostscriptCommand& command,
                             std::function<void(const std::string&)> lineObserver = nullptr);
