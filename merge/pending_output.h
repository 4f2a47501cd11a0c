// The file Ghostscript writes a merge into, and how it takes the destination's place.
#pragma once

#include <wx/string.h>

#include <sys/types.h>

#include <string>

/// Which kind of file a PendingOutput makes.
enum class PendingFileKind
{
    /// An unnamed file (O_TMPFILE) where the file system has them, else a named one.
    Unnamed,
    /// A private file with a short hidden name, as on file systems without unnamed files.
    Named,
    /// A file that never gets a name and never becomes the destination (for bytes that
    /// must not be seen, such as a document still to be encrypted): unnamed in the
    /// destination's folder, else in the temporary folder, else in memory.
    Scratch,
};

/// The file Ghostscript writes a merge into, made in the destination's folder so
/// that it can take the destination's name in one rename. It is unnamed until
/// committed, so nothing is ever left beside the destination, even when the program
/// is killed; where the file system has no unnamed files it is a private file with
/// a short fixed-length hidden name, removed unless committed, and held locked so that
/// the next merge into the folder can tell a killed run's file from a running one's.
class PendingOutput
{
public:
    /// Makes the file for `destination` (an absolute path).
    explicit PendingOutput(const wxString& destination, PendingFileKind kind = PendingFileKind::Unnamed);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    /// False when no file could be made in the folder (missing, not writable).
    bool IsCreated() const { return m_fd >= 0; }
    /// The system's error when no file could be made, else 0.
    int Error() const { return m_error; }
    /// True for the unnamed kind.
    bool IsUnnamed() const { return IsCreated() && m_path.empty(); }
    /// What %OUTFILE% becomes: "/dev/fd/N" for an unnamed file (N = ChildFd(), which
    /// the Ghostscript child must inherit), else the named file's path.
    wxString GhostscriptPath() const;
    /// The descriptor the Ghostscript child must inherit; -1 for a named file.
    int ChildFd() const { return IsUnnamed() ? m_fd : -1; }
    /// A path this process can open to check the finished file.
    wxString ReadablePath() const;
    /// A path any process of this user can open while this object lives, for a
    /// Ghostscript started without inheriting ChildFd().
    wxString GetPath() const;
    /// Size of the file as it is now; -1 when there is none.
    long long GetSize() const;
    /// Gives the file the permissions a new file gets (or those of the file it replaces),
    /// and puts it in the destination's place in one rename; a symbolic link there is
    /// replaced, not written through. True when the destination is now the new file;
    /// always false for the scratch kind. The same as Prepare, then Replace.
    bool Commit();
    /// Everything before the rename: the permissions, the file on disk, and a hidden
    /// name for the unnamed kind. The destination is untouched; false on a failure.
    bool Prepare();
    /// The rename alone, after Prepare: true when the destination is now the new file.
    bool Replace();

private:
    void Make(PendingFileKind kind);

    wxString m_destination;
    std::string m_folder; // bytes, with a trailing slash
    std::string m_path;   // the named kind's path; empty for the unnamed kind
    /// The name a prepared file takes the destination's place from; removed unless committed.
    std::string m_prepared;
    int m_fd = -1;
    int m_error = 0;
    /// The permissions a new file gets here, learned when this one was made.
    mode_t m_newFileMode = 0600;
    bool m_committed = false;
    bool m_scratch = false;
};

/// Makes a new private (0600) file with a name of the form ".pdfq-XXXXXX" in
/// `folder` (bytes, ending in "/"); returns its descriptor (close-on-exec) and its
/// path in `path`, or -1. `newFileMode`, when given, receives the permissions a new
/// file gets there. The file is claimed (see ClaimFile) while the descriptor is open.
int MakeHiddenFile(const std::string& folder, std::string& path, mode_t* newFileMode = nullptr);

/// True for a name of the form MakeHiddenFile gives.
bool IsHiddenFileName(const std::string& name);
/// Removes from `folder` the hidden files that no running merge holds: those a killed
/// run left (where the file system has no unnamed files, or killed in the middle of its
/// rename). Returns how many were removed.
size_t SweepStaleHiddenFiles(const std::string& folder);
