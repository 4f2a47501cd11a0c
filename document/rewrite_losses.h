// What rewriting a PDF with Ghostscript would take from it, found before the rewrite.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class QPDF;

/// Parts of a PDF that Ghostscript's pdfwrite does not carry into the merged document.
struct RewriteLosses
{
    /// Fields that can be filled in: they come out flattened into the page.
    bool formFields = false;
    /// JavaScript of the document or its form fields (or of its links, where they are read).
    bool scripts = false;
    /// A tagged (structured) document: screen readers lose its reading order and roles.
    bool tags = false;
    /// Optional content (layers): everything is drawn, nothing can be hidden.
    bool layers = false;
    /// Links that go to a named destination: they stop working.
    bool namedLinks = false;

    bool Any() const { return formFields || scripts || tags || layers || namedLinks; }
};

/// Looks through an open PDF for what a rewrite would lose. The pages are read only in a
/// document with named destinations (for the links that use them; scripts of link
/// annotations are found there too). Broken parts are skipped, never thrown: a warning
/// must not stop a merge the user could still want.
RewriteLosses FindRewriteLosses(QPDF& pdf);

/// The translated list of what `losses` names, such as "fillable form fields, layers".
wxString RewriteLossesText(const RewriteLosses& losses);

/// One line per input that would lose something (its full path, then what), bounded
/// like the list of bad inputs; empty when none would. `losses` holds one per path.
wxString RewriteLossesReport(const wxArrayString& paths, const std::vector<RewriteLosses>& losses);
