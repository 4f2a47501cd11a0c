// Ghostscript argument files: arguments written so that Ghostscript reads them back unchanged.
#pragma once

#include <wx/arrstr.h>

#include <string>
#include <vector>

/// Why a set of arguments cannot be written to a Ghostscript argument file.
enum class ArgumentFileProblem
{
    None,
    /// Ghostscript would not read it back unchanged: it is not a switch (does not
    /// begin with "-"), or holds NUL, U+FEFF, a line break directly followed by
    /// "#", or text that is not valid Unicode.
    Uncarried,
    /// Longer than Ghostscript accepts for one argument (it then echoes the argument).
    TooLong,
};

/// Longest argument, in UTF-8 bytes, written to an argument file. Ghostscript 10
/// stops at 2046 bytes; the margin covers its check before multi-byte characters.
inline constexpr size_t MaxArgumentFileArgumentBytes = 2000;

/// The content of a Ghostscript "@file" from which Ghostscript reads exactly
/// `arguments`, byte for byte, in order (UTF-8, one quoted argument a line).
/// Returns the problem and leaves `text` empty when one argument cannot be carried.
ArgumentFileProblem EncodeArgumentFile(const wxArrayString& arguments, std::string& text);

/// The same for arguments given as the bytes Ghostscript is to receive (file names
/// need not be UTF-8), switch or not: an empty argument, one starting with "@", or
/// one holding NUL or the bytes of U+FEFF is Uncarried. On a problem `problemIndex`
/// (when given) gets the index of the argument that has it.
ArgumentFileProblem EncodeArgumentFileBytes(const std::vector<std::string>& arguments, std::string& text,
                                            size_t* problemIndex = nullptr);
