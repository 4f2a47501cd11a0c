#pragma once

#include <wx/string.h>

/// The file Ghostscript writes a merge into: new, unique and private, made in the
/// destination's folder so that it can take the destination's name in one rename.
/// Unless committed it is removed when the object ends, so a failed run leaves
/// neither a partial file nor a changed destination behind.
class PendingOutput
{
public:
    /// Makes the file next to `destination` (an absolute path).
    explicit PendingOutput(const wxString& destination);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    /// False when no file could be made in the folder (missing, not writable).
    bool IsCreated() const { return !m_path.empty(); }
    const wxString& GetPath() const { return m_path; }
    /// Size of the file as it is now; -1 when it is gone.
    long long GetSize() const;
    /// Gives the file the permissions a new file gets (or those of the file it replaces)
    /// and renames it over the destination. True when the destination is now the new file.
    bool Commit();

private:
    wxString m_destination;
    wxString m_path;
    bool m_committed = false;
};
