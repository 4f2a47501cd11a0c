// The locked, atomic update of an INI file on disk, and where its temporary files go.
#pragma once

#include <functional>
#include <string>

#include "core/ini_document.h"

/// One locked read-modify-write of the file at `path`. Under an exclusive advisory lock
/// (flock on the file itself) the file is read afresh, `change` edits it, and the result
/// is written to a temporary file in the same folder, flushed to disk and renamed over the
/// file; a folder that takes no temporary file gets the file rewritten in place. A
/// symbolic link is followed, so its target is written. A read-only file, or anything that
/// is not a regular file, is left alone and the write fails. Returns whether the file was
/// written.
bool UpdateIniFile(const std::string& path, const std::function<void(IniDocument&)>& change);

/// The file a write to `path` changes: symbolic links followed, dangling ones too, so
/// that a link to a file not yet written gets its target created.
std::string IniFileTarget(std::string path);
/// The folder of a path: "." when it names none, "/" for the root's entries.
std::string FolderOf(const std::string& path);
/// The start of the name of a temporary file of a write to `target`: ".<name>.".
std::string IniTempNamePrefix(const std::string& target);
