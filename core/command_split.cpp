// Command-line splitting and quoting by Microsoft's rules, as the argument template is written.
#include "core/command_split.h"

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
            current.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1)
                current += '"';
            else
                quoted = !quoted;
            backslashes = 0;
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
    current.append(backslashes, '\\');
    if (inArgument)
        args.Add(current);
    return args;
}

wxString EscapeQuotes(const wxString& text)
{
    wxString escaped;
    size_t backslashes = 0;
    for (const wxUniChar c : text)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        if (c == '"')
        {
            escaped.append(backslashes * 2 + 1, '\\');
            escaped += '"';
        }
        else
        {
            escaped.append(backslashes, '\\');
            escaped += c;
        }
        backslashes = 0;
    }
    // Doubled so the closing quote written after the text still closes the stretch.
    escaped.append(backslashes * 2, '\\');
    return escaped;
}
