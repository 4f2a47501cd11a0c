// Ghostscript argument files: arguments written so that Ghostscript reads them back unchanged.
#include "merge/argument_file.h"

// How Ghostscript 10 reads an argument file, as measured: blanks, tabs and line
// breaks separate arguments; a double quote at the start of an argument opens a
// quoted stretch, which only a double quote followed by white space (or "\n")
// closes. Everywhere, backslash + double quote gives a double quote and
// backslash + line break is a continuation that vanishes; any other backslash
// stays, and "\\" stays two backslashes. "#" directly after a line break starts
// a comment, and U+FEFF is dropped as a byte-order mark.

namespace
{

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

/// Quotes bytes that passed the checks on their source text.
ArgumentFileProblem EncodeBytes(const std::string& bytes, std::string& out)
{
    if (bytes.length() > MaxArgumentFileArgumentBytes)
        return ArgumentFileProblem::TooLong;

    out += '"';
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        const bool last = i + 1 == bytes.size();
        if (IsLineBreak(c) && !last && bytes[i + 1] == '#')
            return ArgumentFileProblem::Uncarried;
        if (c == '"')
        {
            out += "\\\"";
        }
        else if (c == '\\')
        {
            out += '\\';
            // A continuation keeps this backslash from pairing with the closing
            // quote or with a line break; Ghostscript drops it.
            if (last || IsLineBreak(bytes[i + 1]))
                out += "\\\n";
        }
        else
        {
            // UTF-8 sequences hold no ASCII bytes, so they pass byte by byte.
            out += c;
        }
    }
    out += "\"\n";
    return ArgumentFileProblem::None;
}

ArgumentFileProblem EncodeArgument(const wxString& argument, std::string& out)
{
    // An empty argument is skipped and one starting with "@" names another file.
    if (!argument.StartsWith("-"))
        return ArgumentFileProblem::Uncarried;
    for (const wxUniChar c : argument)
    {
        const wxUint32 code = c.GetValue();
        // NUL ends the text, U+FEFF is dropped, and no UTF-8 exists for the rest.
        if (code == 0 || code == 0xFEFF || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return ArgumentFileProblem::Uncarried;
    }
    return EncodeBytes(argument.utf8_string(), out);
}

} // namespace

ArgumentFileProblem EncodeArgumentFile(const wxArrayString& arguments, std::string& text)
{
    std::string encoded;
    for (const wxString& argument : arguments)
    {
        const ArgumentFileProblem problem = EncodeArgument(argument, encoded);
        if (problem != ArgumentFileProblem::None)
        {
            text.clear();
            return problem;
        }
    }
    text = encoded;
    return ArgumentFileProblem::None;
}

ArgumentFileProblem EncodeArgumentFileBytes(const std::vector<std::string>& arguments, std::string& text,
                                            size_t* problemIndex)
{
    static const std::string ByteOrderMark = "\xEF\xBB\xBF";
    std::string encoded;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        ArgumentFileProblem problem = ArgumentFileProblem::Uncarried;
        // Quoted or not, an argument starting with "@" names another file.
        if (!argument.empty() && argument[0] != '@' && argument.find('\0') == std::string::npos
            && argument.find(ByteOrderMark) == std::string::npos)
            problem = EncodeBytes(argument, encoded);
        if (problem != ArgumentFileProblem::None)
        {
            text.clear();
            if (problemIndex)
                *problemIndex = i;
            return problem;
        }
    }
    text = encoded;
    return ArgumentFileProblem::None;
}
