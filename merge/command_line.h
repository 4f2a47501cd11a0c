// The Ghostscript command line of a merge run, built from the argument template.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "document/argument_template.h"
#include "document/input_inspection.h"

struct SecuritySettings;

/// The plain input list: for each path, in order, a blank and the path between double quotes.
wxString BuildInputList(const wxArrayString& sourcePaths);

/// The output path as it goes between the quotes of the output switch: every "%" doubled,
/// because Ghostscript reads printf-style codes and device prefixes in output names.
wxString QuoteOutputPath(const wxString& outputPath);

/// Replaces both placeholders in one left-to-right pass; inserted text is never scanned.
wxString ReplacePlaceholders(const wxString& text, const wxString& outputText, const wxString& inputList);

/// Where the security switches replace a character of the template: the first blank or tab
/// behind the value of the first "-dCompatibilityLevel#", or the template's length when that
/// value ends it; wxString::npos when the switch is absent (matched in exact letter case).
size_t SecuritySwitchPosition(const wxString& argsTemplate);

/// The input list of a merge run: the marker procedures, then every file followed by
/// its page marker, PostScript enclosed (`inspections`, one per source, tell which is
/// which). Without `enclosePostScript` PostScript runs bare, like a PDF: Ghostscript
/// cannot copy the device that chooses pages (-dFirstPage and the like), which the
/// enclosing needs.
wxString RunInputList(const wxArrayString& sourcePaths, const std::vector<InputInspection>& inspections,
                      bool enclosePostScript = true);

/// True when security is on but the template has no compatibility level to put its
/// switches behind: the run would write an unprotected document.
bool SecurityWithoutPlace(const wxString& argsTemplate, const SecuritySettings& security);

/// The whole command line: the executable between double quotes, a blank, and the
/// template with the security switches behind the compatibility level (when security is
/// on and the template has one) and its placeholders replaced by the output path and the
/// input list. Only the template's own text is searched for placeholders.
wxString BuildCommandLine(const wxString& ghostscriptPath, const wxString& argsTemplate,
                          const SecuritySettings& security, const wxString& outputPath, const wxString& inputList);
