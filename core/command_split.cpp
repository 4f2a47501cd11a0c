// Command-line splitting by Microsoft's rules, as the argument template is written.
#include "core/command_split.h"

// Works in one pass, holding back each run of backslashes as a count until the next character
// shows whether they are literal.
wxArrayString SplitCommandLine(const wxString& commandLine)
{
    wxArrayString args;
    wxString current;
    bool inArgument = false;
    bool quoted = false;
    size_t backslashes = 0;

    for (const wxUniChar c : commandLine)
    {
        if (c == '\\')
        {
            ++backslashes;
            inArgument = true;
            continue;
        }
        if (c == '"')
        {
            // Three backslashes before a quote give one backslash and a literal quote; two give
            // one backslash, and the quote toggles quoting.
            current.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1)
                current += '"';
            else
                quoted = !quoted;
            backslashes = 0;
            // Set even when nothing was appended, so a bare "" still yields an empty argument.
            inArgument = true;
            continue;
        }
        current.append(backslashes, '\\');
        backslashes = 0;
        if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inArgument)
                args.Add(current);
            current.clear();
            inArgument = false;
            continue;
        }
        current += c;
        inArgument = true;
    }
    // Backslashes ending the line precede no quote, so all are kept.
    current.append(backslashes, '\\');
    if (inArgument)
        args.Add(current);
    return args;
}
