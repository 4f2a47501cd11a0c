// Private temporary folders of this program's child processes, and the sweep of stale ones.
#pragma once

#include <string>

/// A folder only this user can enter, named after this program and its process id
/// ("pdfquormer-<pid>-XXXXXX" in the temporary folder), removed with everything in it
/// when the object goes.
class PrivateFolder
{
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    /// False when the folder could not be made; Path() is then empty.
    bool IsCreated() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

/// Removes the private folders of runs whose program no longer runs (one killed
/// while its child ran leaves its folder behind). Called once at start-up.
void SweepStalePrivateFolders();
