// Ghostscript's switches: the "#" and "=" spellings and the password switches.
#include "merge/ghostscript_switches.h"

namespace
{

const char* const PasswordSwitchNames[] = {"UserPassword", "OwnerPassword", "PDFPassword"};

bool IsDefineSwitch(const wxString& argument)
{
    return argument.length() > 2 && argument[0] == '-' && wxString("sSdD").Find(argument[1]) != wxNOT_FOUND;
}

/// Index behind the last argument Ghostscript reads as its own: it hands every
/// argument after "--", "-+" or "-@" to the PostScript program it runs.
size_t SwitchesEnd(const wxArrayString& argv)
{
    for (size_t i = 1; i < argv.size(); ++i)
        if (argv[i] == "--" || argv[i] == "-+" || argv[i] == "-@")
            return i + 1;
    return argv.size();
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
    // -d gives the value as a PostScript token, such as a hexadecimal string of the bytes.
    if (!IsDefineSwitch(argument))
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
    const size_t end = SwitchesEnd(argv);
    // argv[0] is the executable, never a switch.
    for (size_t i = 0; i < argv.size(); ++i)
        rewritten.Add(i > 0 && i < end ? SwitchWithEqualsSign(argv[i]) : argv[i]);
    return rewritten;
}

PasswordSwitchSplit MovePasswordSwitches(const wxArrayString& argv, const wxString& folder)
{
    PasswordSwitchSplit split;
    const size_t end = SwitchesEnd(argv);
    bool inRun = false;
    for (size_t i = 0; i < argv.size(); ++i)
    {
        const wxString& argument = argv[i];
        if (i == 0 || i >= end || !IsPasswordSwitch(argument))
        {
            split.argv.Add(argument);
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
