// The start-up sweep of the temporary files that killed writers of an INI file left.
#pragma once

#include <cstddef>
#include <string>

/// Removes the temporary files of writes to `path` (".<name>.XXXXXX" beside the file a
/// link leads to) that a writer killed in the middle left; a running writer's is kept.
/// Returns how many were removed.
size_t SweepStaleIniTemps(const std::string& path);
