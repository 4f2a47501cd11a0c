// The start-up sweep of the temporary files that killed writers of an INI file left.
#include "core/ini_temp_sweep.h"

#include <algorithm>
#include <cctype>

#include "core/claimed_files.h"
#include "core/ini_file_update.h"

size_t SweepStaleIniTemps(const std::string& path)
{
    const std::string target = IniFileTarget(path);
    const std::string prefix = IniTempNamePrefix(target);
    return SweepUnclaimedFiles(FolderOf(target), [&prefix](const std::string& name) {
        return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0
               && std::all_of(name.begin() + prefix.size(), name.end(),
                              [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    });
}
