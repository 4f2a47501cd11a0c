#include "core/desktop_apps.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <map>
#include <set>
#include <vector>

namespace
{

const char EntryGroup[] = "Desktop Entry";
const char DefaultsGroup[] = "Default Applications";
const char AddedGroup[] = "Added Associations";
const char RemovedGroup[] = "Removed Associations";

using Group = std::map<wxString, wxString>;
using KeyFile = std::map<wxString, Group>;

/// Groups and keys of a desktop-entry style file; with `lowerKeys` the keys are
/// lowercased, since MIME types are compared without regard to case.
KeyFile ReadKeyFile(const wxString& path, bool lowerKeys)
{
    KeyFile groups;
    if (!wxFileName::FileExists(path))
        return groups;
    wxLogNull noLog;
    wxFFile file(path, "rb");
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8))
        return groups;

    Group* group = nullptr;
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[')
            group = &groups[line.Mid(1).BeforeLast(']')];
        else if (group && line.Contains("="))
        {
            wxString key = line.BeforeFirst('=');
            key.Trim();
            if (lowerKeys)
                key.MakeLower();
            group->emplace(key, line.AfterFirst('=').Trim(false));
        }
    }
    return groups;
}

wxString Value(const KeyFile& file, const wxString& group, const wxString& key)
{
    const auto g = file.find(group);
    if (g == file.end())
        return wxString();
    const auto v = g->second.find(key);
    return v == g->second.end() ? wxString() : v->second;
}

/// Copies a text, handing each code (the lead character and the one after it) to
/// `decode`; a lead character at the very end stays literal.
template <class Decode>
wxString DecodeCodes(const wxString& text, wxUniChar lead, Decode decode)
{
    wxString out;
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] == lead && i + 1 < text.length())
            decode(out, text[++i]);
        else
            out += text[i];
    }
    return out;
}

/// Decodes the escapes of a string value. Unknown ones stay as written: "\$" and
/// "\"" belong to the Exec line's own quoting.
wxString Unescape(const wxString& value)
{
    static const wxString codes = "sntr\\", meanings = " \n\t\r\\";
    return DecodeCodes(value, '\\', [](wxString& out, wxUniChar c) {
        const size_t known = codes.find(c);
        if (known != wxString::npos)
            out += meanings[known];
        else
            out << '\\' << c;
    });
}

wxArrayString SplitList(const wxString& value)
{
    wxArrayString items = wxStringTokenize(value, ";", wxTOKEN_STRTOK);
    for (auto& item : items)
        item.Trim().Trim(false);
    return items;
}

/// The folders an XDG variable names, or its default when it is unset or empty;
/// relative paths are ignored.
wxArrayString XdgDirs(const char* name, const wxString& fallback)
{
    wxString value;
    if (!wxGetEnv(name, &value) || value.empty())
        value = fallback;
    wxArrayString dirs;
    for (const wxString& dir : wxStringTokenize(value, ":", wxTOKEN_STRTOK))
        if (dir.StartsWith("/"))
            dirs.Add(dir);
    return dirs;
}

/// Exec line of a desktop entry that can start its program now; empty when the entry
/// is hidden, is no application, or its program is not installed.
wxString UsableExec(const KeyFile& entry)
{
    const wxString type = Value(entry, EntryGroup, "Type");
    const wxString exec = Unescape(Value(entry, EntryGroup, "Exec"));
    const wxString tryExec = Unescape(Value(entry, EntryGroup, "TryExec"));
    if (Value(entry, EntryGroup, "Hidden") == "true" || (!type.empty() && type != "Application"))
        return wxString();
    if (!tryExec.empty() && !IsProgramInstalled(tryExec))
        return wxString();
    const wxArrayString argv = ExpandExecLine(exec, wxString());
    return !argv.empty() && IsProgramInstalled(argv[0]) ? exec : wxString();
}

/// Installed desktop files by desktop file id ("kde/okular.desktop" is "kde-okular.desktop");
/// an id in an earlier folder hides the same id further on.
struct DesktopIndex
{
    std::vector<wxString> ids; // in order of precedence
    std::map<wxString, wxString> paths;

    explicit DesktopIndex(const wxArrayString& appDirs)
    {
        wxLogNull noLog;
        for (const wxString& dir : appDirs)
        {
            if (!wxDir::Exists(dir))
                continue;
            wxArrayString files;
            wxDir::GetAllFiles(dir, &files, "*.desktop");
            files.Sort();
            for (const wxString& file : files)
            {
                wxString id = file.Mid(dir.length() + 1);
                id.Replace("/", "-");
                if (paths.emplace(id, file).second)
                    ids.push_back(id);
            }
        }
    }

    wxString ExecOf(const wxString& id) const
    {
        const auto it = paths.find(id);
        return it == paths.end() ? wxString() : UsableExec(ReadKeyFile(it->second, false));
    }
};

/// Splits an Exec line: blanks separate arguments; double quotes enclose one in
/// which \" \` \$ \\ stand for the character; single quotes, which desktops accept
/// as well, enclose a literal stretch.
wxArrayString SplitExecLine(const wxString& exec)
{
    static const wxString escapable = "\"`$\\";
    wxArrayString args;
    wxString arg;
    bool inArg = false;
    for (size_t i = 0; i < exec.length(); ++i)
    {
        const wxUniChar c = exec[i];
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (inArg)
                args.Add(arg);
            arg.clear();
            inArg = false;
            continue;
        }
        inArg = true;
        if (c == '"')
        {
            for (++i; i < exec.length() && exec[i] != '"'; ++i)
            {
                if (exec[i] == '\\' && i + 1 < exec.length() && escapable.find(exec[i + 1]) != wxString::npos)
                    ++i;
                arg += exec[i];
            }
        }
        else if (c == '\'')
        {
            for (++i; i < exec.length() && exec[i] != '\''; ++i)
                arg += exec[i];
        }
        else if (c == '\\' && i + 1 < exec.length())
            arg += exec[++i];
        else
            arg += c;
    }
    if (inArg)
        args.Add(arg);
    return args;
}

} // namespace

bool IsProgramInstalled(const wxString& program)
{
    if (program.Contains("/"))
        return wxFileExists(program) && wxFileName::IsFileExecutable(program);
    wxString path;
    wxGetEnv("PATH", &path);
    for (const wxString& dir : wxStringTokenize(path, ":", wxTOKEN_STRTOK))
        if (IsProgramInstalled(dir + "/" + program))
            return true;
    return false;
}

wxString DefaultApplicationExec(const wxString& mimeType)
{
    const wxString mime = mimeType.Lower();
    const wxString home = wxGetHomeDir();

    wxArrayString appDirs = XdgDirs("XDG_DATA_HOME", home + "/.local/share");
    for (const wxString& dir : XdgDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        appDirs.Add(dir);
    for (wxString& dir : appDirs)
        dir += "/applications";

    wxArrayString listDirs = XdgDirs("XDG_CONFIG_HOME", home + "/.config");
    for (const wxString& dir : XdgDirs("XDG_CONFIG_DIRS", "/etc/xdg"))
        listDirs.Add(dir);
    for (const wxString& dir : appDirs)
        listDirs.Add(dir);

    wxString currentDesktop;
    wxGetEnv("XDG_CURRENT_DESKTOP", &currentDesktop);
    const wxArrayString desktops = wxStringTokenize(currentDesktop.Lower(), ":", wxTOKEN_STRTOK);

    // Every mimeapps.list in order of precedence; a desktop's own file and the older
    // defaults.list may only name defaults.
    struct ListFile
    {
        KeyFile keys;
        bool defaultsOnly;
    };
    std::vector<ListFile> lists;
    for (const wxString& dir : listDirs)
    {
        for (const wxString& desktop : desktops)
            lists.push_back({ReadKeyFile(dir + "/" + desktop + "-mimeapps.list", true), true});
        lists.push_back({ReadKeyFile(dir + "/mimeapps.list", true), false});
    }
    for (const wxString& dir : appDirs)
        lists.push_back({ReadKeyFile(dir + "/defaults.list", true), true});

    const DesktopIndex index(appDirs);
    for (const ListFile& list : lists)
        for (const wxString& id : SplitList(Value(list.keys, DefaultsGroup, mime)))
            if (const wxString exec = index.ExecOf(id); !exec.empty())
                return exec;

    // No default: the most preferred association. A removal hides the application
    // from the files of lower precedence and from its own MimeType key.
    std::set<wxString> removed;
    for (const ListFile& list : lists)
    {
        if (list.defaultsOnly)
            continue;
        for (const wxString& id : SplitList(Value(list.keys, AddedGroup, mime)))
            if (!removed.count(id))
                if (const wxString exec = index.ExecOf(id); !exec.empty())
                    return exec;
        for (const wxString& id : SplitList(Value(list.keys, RemovedGroup, mime)))
            removed.insert(id);
    }
    for (const wxString& id : index.ids)
    {
        if (removed.count(id))
            continue;
        const KeyFile entry = ReadKeyFile(index.paths.at(id), false);
        if (SplitList(Value(entry, EntryGroup, "MimeType")).Index(mime, false) == wxNOT_FOUND)
            continue;
        if (const wxString exec = UsableExec(entry); !exec.empty())
            return exec;
    }
    return wxString();
}

wxArrayString ExpandExecLine(const wxString& exec, const wxString& target)
{
    static const wxString targetCodes = "fFuU";
    wxArrayString args;
    bool targetPlaced = false;
    for (const wxString& raw : SplitExecLine(exec))
    {
        const wxString arg = DecodeCodes(raw, '%', [&](wxString& out, wxUniChar code) {
            if (code == '%')
                out += '%';
            else if (targetCodes.find(code) != wxString::npos)
            {
                out += target;
                targetPlaced = true;
            }
            // Every other code (%i %c %k and the deprecated ones) is dropped.
        });
        // An argument made of dropped codes alone vanishes; an empty quoted one stays.
        if (!arg.empty() || raw.empty())
            args.Add(arg);
    }
    if (!targetPlaced && !target.empty())
        args.Add(target);
    return args;
}

bool StartDetached(const wxArrayString& argv)
{
    if (argv.empty())
        return false;
    std::vector<const wchar_t*> pointers;
    for (const wxString& arg : argv)
        pointers.push_back(arg.wc_str());
    pointers.push_back(nullptr);
    return wxExecute(pointers.data(), wxEXEC_ASYNC) != 0;
}
