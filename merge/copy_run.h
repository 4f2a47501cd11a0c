// The copy method of a merge: PostScript inputs turned into PDFs one by one, then every page copied.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <vector>

#include "document/input_inspection.h"
#include "document/security.h"

/// How far a copy run has come: written by the run's thread, read by the job's timer.
struct CopyRunProgress
{
    /// The input being converted or copied, from 0.
    std::atomic<size_t> input{0};
    /// Pages copied so far, all inputs together.
    std::atomic<long long> pages{0};
    std::atomic<bool> writing{false};
    /// Share of the writing done, 0 to 100.
    std::atomic<int> percent{0};
};

/// Everything a copy run needs.
struct CopyRunRequest
{
    wxString ghostscriptPath;
    wxArrayString sources;
    /// One per source, as the job's inspection found them.
    std::vector<InputInspection> inspections;
    SecuritySettings security;
    bool bookmarkEachFile = false;
};

/// What a copy run hands back.
struct CopyRunOutcome
{
    bool cancelled = false;
    /// The translated failure text for the box; empty when the document was written.
    wxString report;
    /// libqpdf's or Ghostscript's own words, for the box's details.
    wxString details;
    /// Pages each input brought, PostScript inputs counted once converted.
    std::vector<long long> inputPages;
};

/// Runs a whole copy merge on the calling thread, writing the document to `outputFd`.
/// Each PostScript input is first converted alone by Ghostscript into a private folder
/// (lossless images, pages turned as its DSC comments say), which is removed at the end.
/// Stops within a second of `cancel` being set, a running Ghostscript included.
CopyRunOutcome RunCopyMerge(const CopyRunRequest& request, int outputFd, const std::atomic<bool>& cancel,
                            CopyRunProgress& progress);

/// The security the copy method's result carries, for the result check: the choice with
/// the permission value as libqpdf writes it.
SecuritySettings WrittenSecurity(const SecuritySettings& security);

/// Ghostscript's arguments (without the executable) that turn one PostScript file into a PDF
/// the way ps2pdf would, with lossless images.
wxArrayString PostScriptConversionArguments(const wxString& input, const wxString& output);
