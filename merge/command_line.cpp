// The Ghostscript command of a merge run, built from the argument template.
#include "merge/command_line.h"

#include "core/command_split.h"
#include "document/security.h"
#include "merge/ghostscript_switches.h"
#include "merge/page_markers.h"

// Turns the argument template into the argument vector of a Ghostscript run. BuildCommand splits
// the template once and passes each piece through ReplacePlaceholders, which may add none, one or
// several arguments to the command. SecuritySwitchArgument picks the piece behind which the
// security switches go, and SecurityWithoutPlace asks the same question beforehand.
// RunInputArguments builds an input list that starts with the marker procedures. Here a "%" in the
// output path is doubled, so "50%.pdf" becomes "50%%.pdf".
wxString OutputFileText(const wxString& outputPath)
{
    wxString doubled(outputPath);
    doubled.Replace("%", "%%");
    return doubled;
}

// Text collects in `current` and is added when an input list or the end of the argument closes it.
// With inputs x and y, "a%INFILES%b" gives "a", "x", "yb"; with no inputs it gives "a", "b", and a
// bare "%INFILES%" gives nothing.
void ReplacePlaceholders(const wxString& argument, const wxString& outputText, const wxArrayString& inputs,
                         wxArrayString& into)
{
    const wxString outputPlaceholder(OutputFilePlaceholder);
    const wxString inputPlaceholder(InputFilesPlaceholder);
    wxString current;
    // An empty argument of the template stays one; an input list leaves none behind it.
    bool pending = true;
    size_t from = 0;
    for (size_t at = argument.find('%'); at != wxString::npos; at = argument.find('%', from))
    {
        current.append(argument, from, at - from);
        if (argument.compare(at, outputPlaceholder.length(), outputPlaceholder) == 0)
        {
            current += outputText;
            from = at + outputPlaceholder.length();
        }
        else if (argument.compare(at, inputPlaceholder.length(), inputPlaceholder) == 0)
        {
            if (!current.empty())
                into.Add(current);
            current.clear();
            pending = false;
            for (size_t i = 0; i + 1 < inputs.size(); ++i)
                into.Add(inputs[i]);
            if (!inputs.empty())
            {
                current = inputs.Last();
                pending = true;
            }
            from = at + inputPlaceholder.length();
        }
        else
        {
            // A "%" that starts no placeholder is kept, and the scan moves on by one character
            // only, so in "%%OUTFILE%" the second "%" still begins the placeholder.
            current += '%';
            from = at + 1;
        }
    }
    current.append(argument, from, wxString::npos);
    if (pending || !current.empty())
        into.Add(current);
}

size_t SecuritySwitchArgument(const wxArrayString& templateArguments)
{
    for (size_t i = 0; i < templateArguments.size(); ++i)
        if (CompatibilityValueAt(templateArguments[i]) != wxString::npos)
            return i;
    return wxString::npos;
}

bool SecurityWithoutPlace(const wxString& argsTemplate, const SecuritySettings& security)
{
    return IsGhostscriptLevel(security.level)
           && SecuritySwitchArgument(SplitCommandLine(argsTemplate)) == wxString::npos;
}

wxArrayString RunInputArguments(const wxArrayString& sourcePaths, const std::vector<InputInspection>& inspections,
                                bool enclosePostScript)
{
    // Collected apart because MarkerProcedures must stand first, yet needs to know whether any
    // source is enclosed PostScript.
    wxArrayString runs;
    bool postScript = false;
    for (size_t i = 0; i < sourcePaths.size(); ++i)
    {
        // A source without an inspection is run bare.
        const bool isPostScript = enclosePostScript && i < inspections.size()
                                  && inspections[i].kind == InputKind::PostScript;
        postScript = postScript || isPostScript;
        for (const wxString& argument : MarkedInput(sourcePaths[i], isPostScript))
            runs.Add(argument);
    }
    wxArrayString arguments = MarkerProcedures(postScript);
    for (const wxString& argument : runs)
        arguments.Add(argument);
    return arguments;
}

GhostscriptCommand BuildCommand(const wxString& ghostscriptPath, const wxString& argsTemplate,
                                const SecuritySettings& security, const wxString& outputPath,
                                const wxArrayString& inputs)
{
    const wxArrayString templateArguments = SplitCommandLine(argsTemplate);
    const SecuritySwitchSet securitySwitches = SecuritySwitches(security);
    // With no switches to add this is npos, which no index in the loop below equals.
    const size_t securityAfter = securitySwitches.switches.empty() ? wxString::npos
                                                                   : SecuritySwitchArgument(templateArguments);
    const wxString outputText = OutputFileText(outputPath);

    GhostscriptCommand command;
    command.argv.Add(ghostscriptPath);
    for (size_t i = 0; i < templateArguments.size(); ++i)
    {
        ReplacePlaceholders(templateArguments[i], outputText, inputs, command.argv);
        if (i != securityAfter)
            continue;
        // Counted in the finished command, not the template, since placeholders may have changed
        // the number of arguments. It must be taken before the switches are added: with 5
        // arguments so far and an offset of 1, the passwords belong at index 6.
        command.passwordsAt = command.argv.size() + securitySwitches.passwordsAt;
        command.passwordSwitches = securitySwitches.passwords;
        for (const wxString& securitySwitch : securitySwitches.switches)
            command.argv.Add(securitySwitch);
    }
    return command;
}
