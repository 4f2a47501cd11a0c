#pragma once

/// The default Ghostscript argument template.
inline constexpr const char DefaultGhostscriptArgs[] =
    "-dCompatibilityLevel#1.4 -sstdout=%stderr -q -dSAFER -dNOPAUSE -dBATCH -dAutoRotatePages=/None "
    "-sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%";

/// Placeholder of the template replaced by the output path.
inline constexpr const char OutputFilePlaceholder[] = "%OUTFILE%";
/// Placeholder of the template replaced by the input list.
inline constexpr const char InputFilesPlaceholder[] = "%INFILES%";
/// The switch whose value the security switches follow.
inline constexpr const char CompatibilityLevelSwitch[] = "-dCompatibilityLevel#";
