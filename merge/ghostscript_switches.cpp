// Ghostscript's switches: the "#" and "=" spellings, and the switches of a security choice.
#include "merge/ghostscript_switches.h"

#include "document/passwords.h"
#include "document/security.h"

namespace
{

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

/// The password's bytes at a level as a PostScript hexadecimal string, "<...>". A
/// password that cannot be encoded goes as what it can be of it: the result check,
/// which encodes strictly, then refuses the document.
wxString HexPassword(SecurityLevel level, const wxString& password)
{
    EncodedPassword encoded = EncodePassword(level, password);
    std::string bytes = encoded.bytes;
    if (encoded.fault != PasswordFault::None)
        bytes = std::string(password.utf8_str()).substr(0, SignificantPasswordBytes(level));
    wxString hex = "<";
    for (const unsigned char byte : bytes)
        hex += wxString::Format("%02X", byte);
    return hex + ">";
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

wxArrayString WithEqualsSigns(const wxArrayString& argv)
{
    wxArrayString rewritten;
    const size_t end = SwitchesEnd(argv);
    for (size_t i = 0; i < argv.size(); ++i)
        rewritten.Add(i > 0 && i < end ? SwitchWithEqualsSign(argv[i]) : argv[i]);
    return rewritten;
}

SecuritySwitchSet SecuritySwitches(const SecuritySettings& security)
{
    SecuritySwitchSet set;
    const SecurityLevel level = security.level;
    if (level == SecurityLevel::Bits40)
    {
        set.switches.Add("-dEncryptionR=2");
        set.switches.Add("-dKeyLength=40");
    }
    else if (level == SecurityLevel::Bits128)
    {
        set.switches.Add("-dEncryptionR=3");
        set.switches.Add("-dKeyLength=128");
    }
    else
        return set;

    const wxString& owner = security.permissionsPassword.empty() ? security.openPassword : security.permissionsPassword;
    set.passwords.Add("-dUserPassword#" + HexPassword(level, security.openPassword));
    set.passwords.Add("-dOwnerPassword#" + HexPassword(level, owner));
    set.passwordsAt = set.switches.size();
    set.switches.Add(
        wxString::Format("-dPermissions#%d", static_cast<int>(DocumentPermissions(level, security.permissions))));
    return set;
}

wxArrayString SecretTexts(const SecuritySettings& security)
{
    wxArrayString secrets;
    for (const wxString* password : {&security.openPassword, &security.permissionsPassword})
    {
        if (password->empty())
            continue;
        secrets.Add(*password);
        if (IsGhostscriptLevel(security.level))
        {
            // Ghostscript may quote the string as it was given, or as its bytes.
            secrets.Add(HexPassword(security.level, *password));
            secrets.Add(wxString::From8BitData(EncodePassword(security.level, *password).bytes.c_str()));
        }
    }
    return secrets;
}
