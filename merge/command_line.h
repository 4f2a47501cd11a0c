#pragma once

#include <wx/string.h>

/// The default Ghostscript argument template.
inline constexpr const char DefaultGhostscriptArgs[] =
    "-dCompatibilityLevel#1.4 -sstdout=%stderr -q -dSAFER -dNOPAUSE -dBATCH -dAutoRotatePages=/None "
    "-sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%";
