/*
 * Builds the command line that opens an address in a browser. BrowserCommandFromExec rewrites a
 * desktop entry's field codes as %1, the placeholder BrowserCommandLine looks for.
 */
#include "controls/browser_command.h"

#include "core/command_split.h"

namespace
{

constexpr const char AddressPlaceholder[] = "%1";

} // namespace

wxString BrowserCommandLine(const wxString& registeredCommand, const wxString& address)
{
    // Escaped so that an address with a double quote in it stays one argument.
    const wxString quotedAddress = "\"" + EscapeQuotes(address) + "\"";

    if (registeredCommand.Contains(AddressPlaceholder))
    {
        wxString line = registeredCommand;
        // Replace goes on behind the text it inserted, so a "%1" inside the address itself is not
        // expanded again.
        line.Replace(AddressPlaceholder, quotedAddress);
        return line;
    }

    wxString program = registeredCommand;
    program.Trim(false);
    if (program.StartsWith("\""))
    {
        program.Remove(0, 1);
        const int closingQuote = program.Find('"');
        if (closingQuote > 0)
            program.Truncate(closingQuote);
    }
    else
    {
        // "firefox --new-window" is cut at 7 to "firefox"; without a blank, Find gives -1 and the
        // whole text is the program.
        const int blank = program.Find(' ');
        if (blank > 0)
            program.Truncate(blank);
    }
    return "\"" + program + "\" " + quotedAddress;
}

wxString BrowserCommandFromExec(const wxString& exec)
{
    wxString command;
    for (auto it = exec.begin(); it != exec.end(); ++it)
    {
        // A percent sign at the very end is copied, which also keeps the ++it below inside the
        // string.
        if (*it != '%' || it + 1 == exec.end())
        {
            command += *it;
            continue;
        }
        const wxUniChar code = *++it;
        if (code == '%')
            command += '%';
        else if (code == 'u' || code == 'U' || code == 'f' || code == 'F')
            command += AddressPlaceholder;
    }
    return command;
}
