#include "merge/ghostscript_switches.h"

namespace
{

const char* const PasswordSwitchNames[] = {"UserPassword", "OwnerPassword", "PDFPassword"};

bool IsDefineSwitch(const wxString& argument)
{
    return argument.length() > 2 && argument[0] == '-'
        && wxString("sSdD").Find(argument[1]) != wxNOT_FOUND;
}

/// Ghostscript hands every argument after these to the PostScript program it runs.
bool StartsProgramArguments(const wxString& argument)
{
    return argument == "--" || argument == "-+" || argument == "-@";
}

} // namespace

wxString SwitchWithEqualsSign(const wxString& argument)
{
    if (!IsDefineSwitch(argument))
        return argument;
    const size_t hash = argument.find('#', 2);
    // An empty name is Ghostscript's own error; a "=" in front means the "=" form.
    if (hash == wxString::npos || hash == 2 || argument.find('=', 2) < hash)
        return argument;
    wxString rewritten = argument;
    rewritten[hash] = '=';
    return rewritten;
}

bool IsPasswordSwitch(const wxString& argument)
{
    if (!argument.StartsWith("-s") && !argument.StartsWith("-S"))
        return false;
    for (const char* name : PasswordSwitchNames)
    {
        const wxString prefix = argument.Mid(2, wxStrlen(name));
        if (prefix == name && argument.length() > prefix.length() + 2)
        {
            const wxUniChar separator = argument[prefix.length() + 2];
            if (separator == '#' || separator == '=')
                return true;
        }
    }
    return false;
}

wxArrayString WithEqualsSigns(const wxArrayString& argv)
{
    wxArrayString rewritten;
    bool programArguments = false;
    for (size_t i = 0; i < argv.size(); ++i)
    {
        // argv[0] is the executable, never a switch.
        rewritten.Add(i == 0 || programArguments ? argv[i] : SwitchWithEqualsSign(argv[i]));
        programArguments = programArguments || (i > 0 && StartsProgramArguments(argv[i]));
    }
    return rewritten;
}

PasswordSwitchSplit MovePasswordSwitches(const wxArrayString& argv, const wxString& folder)
{
    PasswordSwitchSplit split;
    bool programArguments = false;
    bool inRun = false;
    for (size_t i = 0; i < argv.size(); ++i)
    {
        const wxString& argument = argv[i];
        if (i == 0 || programArguments || !IsPasswordSwitch(argument))
        {
            split.argv.Add(argument);
            programArguments = programArguments || (i > 0 && StartsProgramArguments(argument));
            inRun = false;
            continue;
        }
        if (!inRun)
        {
            const wxString path = wxString::Format("%s/arguments-%zu", folder, split.files.size() + 1);
            split.argv.Add("@" + path);
            split.files.emplace_back(path, wxArrayString());
            inRun = true;
        }
        split.files.back().second.Add(argument);
    }
    return split;
}
