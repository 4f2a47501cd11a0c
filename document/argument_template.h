// The Ghostscript argument template: its default, its placeholders and earlier defaults.
#pragma once

#include <wx/string.h>

/// The default Ghostscript argument template. Images are compressed losslessly: left to
/// itself pdfwrite re-encodes lossless colour and grey images as JPEG. Monochrome images
/// stay lossless (CCITT) and nothing is downsampled without these switches; JPEG images
/// pass through as they are.
inline constexpr const char DefaultGhostscriptArgs[] =
    "-dCompatibilityLevel#1.4 -sstdout=%stderr -q -dSAFER -dNOPAUSE -dBATCH -dAutoRotatePages=/None "
    "-dAutoFilterColorImages#false -dColorImageFilter#/FlateEncode "
    "-dAutoFilterGrayImages#false -dGrayImageFilter#/FlateEncode "
    "-sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%";

/// The first default template; Ghostscript 10 no longer knows ".setpdfwrite".
inline constexpr const char FirstDefaultGhostscriptArgs[] =
    "-dCompatibilityLevel#1.4 -sstdout=%stderr -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite "
    "-sOutputFile#\"%OUTFILE%\" -c .setpdfwrite -f %INFILES%";

/// The default template before images were kept lossless.
inline constexpr const char SecondDefaultGhostscriptArgs[] =
    "-dCompatibilityLevel#1.4 -sstdout=%stderr -q -dSAFER -dNOPAUSE -dBATCH -dAutoRotatePages=/None "
    "-sDEVICE#pdfwrite -sOutputFile#\"%OUTFILE%\" -f %INFILES%";

/// Every earlier default, oldest first. A stored template equal to one of them was never
/// chosen by the user and is read as today's default.
inline constexpr const char* EarlierDefaultGhostscriptArgs[] = {FirstDefaultGhostscriptArgs,
                                                                SecondDefaultGhostscriptArgs};

/// Today's default in place of an earlier default; any other template as it is.
inline wxString CurrentGhostscriptArgs(const wxString& stored)
{
    for (const char* earlier : EarlierDefaultGhostscriptArgs)
    {
        if (stored == earlier)
            return DefaultGhostscriptArgs;
    }
    return stored;
}

/// How pdfwrite turns the pages of a PostScript input, in either merge method, whatever
/// the template says for PDF pages: page by page, from the DSC orientation comments and,
/// where there are none, from the direction of the text, as ps2pdf turns them.
inline constexpr const char PostScriptPageRotation[] = "/PageByPage";

/// Placeholder of the template replaced by the output path.
inline constexpr const char OutputFilePlaceholder[] = "%OUTFILE%";
/// Placeholder of the template replaced by the input list.
inline constexpr const char InputFilesPlaceholder[] = "%INFILES%";
/// The switch whose value the security switches follow.
inline constexpr const char CompatibilityLevelSwitch[] = "-dCompatibilityLevel#";
