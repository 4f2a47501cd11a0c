// The Ghostscript command of a merge run, built from the argument template.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "document/argument_template.h"
#include "document/input_inspection.h"
#include "merge/ghostscript_process.h"

struct SecuritySettings;

/// The output path as it stands in its argument: every "%" doubled, because
/// Ghostscript reads printf-style codes and device prefixes in output names.
wxString OutputFileText(const wxString& outputPath);

/// One argument of the template with its placeholders replaced, in one left-to-right
/// pass that never scans what it inserted: "%OUTFILE%" by `outputText` inside the
/// argument, "%INFILES%" by the input arguments, the text before it an argument of
/// its own and the text after it joined to the last input. Adds the result to `into`.
void ReplacePlaceholders(const wxString& argument, const wxString& outputText, const wxArrayString& inputs,
                         wxArrayString& into);

/// Index of the template argument that holds the first "-dCompatibilityLevel#" (matched
/// in exact letter case), behind which the security switches go; wxString::npos when
/// none holds it.
size_t SecuritySwitchArgument(const wxArrayString& templateArguments);

/// The input arguments of a merge run: the marker procedures, then every file followed
/// by its page marker, PostScript enclosed (`inspections`, one per source, tell which is
/// which). Without `enclosePostScript` PostScript runs bare, like a PDF: Ghostscript
/// cannot copy the device that chooses pages (-dFirstPage and the like), which the
/// enclosing needs.
wxArrayString RunInputArguments(const wxArrayString& sourcePaths, const std::vector<InputInspection>& inspections,
                                bool enclosePostScript = true);

/// True when security is on but the template has no compatibility level to put its
/// switches behind: the run would write an unprotected document.
bool SecurityWithoutPlace(const wxString& argsTemplate, const SecuritySettings& security);

/// The whole command: the executable, then the template split once into arguments (by
/// the rules of SplitCommandLine), the security switches behind the compatibility level
/// when Ghostscript writes the security and the template has one, and every template
/// argument's placeholders replaced (ReplacePlaceholders). The passwords stay out of
/// the arguments, in the command's own field.
GhostscriptCommand BuildCommand(const wxString& ghostscriptPath, const wxString& argsTemplate,
                                const SecuritySettings& security, const wxString& outputPath,
                                const wxArrayString& inputs);
