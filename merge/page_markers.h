// The markers Ghostscript prints after each input, and each input's run between them.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

/// Ghostscript is asked to print this, followed by the number of pages written so far,
/// on a line of its own after every input file: it tells which inputs delivered their
/// pages, and how far a run has come.
inline constexpr const char PageMarker[] = "ZADQ-PAGES ";

/// The arguments that start a run's input list: PostScript, run once, that defines the
/// short procedures called between the inputs: the page marker and, with `postScript`
/// (some input is enclosed), the pair that encloses a PostScript input. That also asks
/// for no outermost save, so that the enclosing save is the outermost one and takes back
/// what an input puts into global memory too. Entered and left in file mode ("-f").
wxArrayString MarkerProcedures(bool postScript);

/// The arguments that run one input and then print its page marker, entered and left in
/// file mode: a PDF by its path; a PostScript file enclosed, so that its `quit` ends
/// only that file and nothing it defines, leaves on the stacks or draws without showpage
/// reaches the next input. Calls the procedures of MarkerProcedures().
wxArrayString MarkedInput(const wxString& path, bool postScript);

/// True for a line that is one of our markers, not a message of Ghostscript's.
bool IsPageMarkerLine(const std::string& line);

/// The page counts the markers in `output` report, in order (one per finished input).
std::vector<int> ReadPageMarkers(const std::string& output);

/// True when the template chooses pages on purpose (-dFirstPage, -dLastPage, -sPageList),
/// so a result with fewer pages than its inputs is what the user asked for.
bool TemplateSelectsPages(const wxString& argsTemplate);
