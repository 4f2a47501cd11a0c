// Ghostscript's switch spellings and the switches of a security choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/security.h"
#include "merge/ghostscript_switches.h"
#include "support/string_lists.h"

// A "#" becomes "=" where it is the first separator after a non-empty name in a -s, -d, -S or -D
// switch, and the value behind it stays untouched. So -sUserPassword#a=b keeps its own "=", and
// -SOwnerPassword## keeps the second "#" as the value.
TEST(SwitchWithEqualsSign, GivesHashSwitchesTheEqualsSpelling)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-sUserPassword#a=b", "-sUserPassword=a=b"},
        {"-sOutputFile#/out/x=y.pdf", "-sOutputFile=/out/x=y.pdf"},
        {"-dCompatibilityLevel#1.4", "-dCompatibilityLevel=1.4"},
        {"-SOwnerPassword##", "-SOwnerPassword=#"},
        {"-DFoo#1", "-DFoo=1"},
        // Already "=": Ghostscript splits there, so it stays.
        {"-sName=a#b", "-sName=a#b"},
        // An empty name stays for Ghostscript to refuse.
        {"-s#x", "-s#x"},
        {"-dNOPAUSE", "-dNOPAUSE"},
        {"-f", "-f"},
        {"-c", "-c"},
        {"/docs/a#b.pdf", "/docs/a#b.pdf"},
        {"-q#", "-q#"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SwitchWithEqualsSign(in).utf8_string(), out) << in;
}

// Conversion covers the arguments after the executable up to "--": -sA#1 changes, while -sB#2
// behind prog.ps belongs to that program and must reach it as typed.
TEST(SwitchWithEqualsSign, LeavesTheExecutableAndProgramArgumentsAlone)
{
    const wxArrayString argv = ToArrayString({"/opt/-sgs#x", "-sA#1", "--", "prog.ps", "-sB#2"});
    EXPECT_EQ(ToUtf8Strings(WithEqualsSigns(argv)),
              (std::vector<std::string>{"/opt/-sgs#x", "-sA=1", "--", "prog.ps", "-sB#2"}));
}

// Passwords come out as hex strings in angle brackets, so quotes, backslashes and spaces in them
// need no escaping: "open" becomes <6F70656E>.
TEST(SecuritySwitches, ExpressEachLevelWithThePasswordsApart)
{
    const struct
    {
        SecurityLevel level;
        const char* open;
        const char* permissions;
        // Signed 32-bit with the high bits set, hence negative. The 128-bit level turns -8 into
        // -2056 by clearing the bit worth 2048 as well, while -3904 has it clear already and
        // stays; the 40-bit level passes -8 through.
        int32_t flags;
        std::vector<std::string> switches;
        // The user password comes first, then the owner password; neither may turn up in switches,
        // which is compared whole.
        std::vector<std::string> passwords;
    } cases[] = {
        {SecurityLevel::None, "open", "perm", -64, {}, {}},
        // 256-bit AES is written after Ghostscript.
        {SecurityLevel::Aes256, "open", "perm", -4, {}, {}},
        {SecurityLevel::Bits40,
         "open",
         "perm",
         -64,
         {"-dEncryptionR=2", "-dKeyLength=40", "-dPermissions#-64"},
         {"-dUserPassword#<6F70656E>", "-dOwnerPassword#<7065726D>"}},
        {SecurityLevel::Bits128,
         "",
         "perm",
         -4,
         {"-dEncryptionR=3", "-dKeyLength=128", "-dPermissions#-4"},
         {"-dUserPassword#<>", "-dOwnerPassword#<7065726D>"}},
        // An empty permissions password is replaced by the open password.
        {SecurityLevel::Bits128,
         "open",
         "",
         -3904,
         {"-dEncryptionR=3", "-dKeyLength=128", "-dPermissions#-3904"},
         {"-dUserPassword#<6F70656E>", "-dOwnerPassword#<6F70656E>"}},
        // PDFDocEncoding bytes, whatever the text holds; where printing is restricted, high quality is too.
        {SecurityLevel::Bits128,
         "caf\xC3\xA9 \"\\",
         "\xE2\x82\xAC",
         -4 - 4,
         {"-dEncryptionR=3", "-dKeyLength=128", "-dPermissions#-2056"},
         {"-dUserPassword#<636166E920225C>", "-dOwnerPassword#<A0>"}},
        {SecurityLevel::Bits40,
         "caf\xC3\xA9",
         "",
         -4 - 4,
         {"-dEncryptionR=2", "-dKeyLength=40", "-dPermissions#-8"},
         {"-dUserPassword#<636166E9>", "-dOwnerPassword#<636166E9>"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << static_cast<int>(c.level) << " open " << c.open);
        SecuritySettings security;
        security.level = c.level;
        // The table holds UTF-8 bytes, so they are decoded first: C3 A9 becomes one character,
        // which the switch then writes as the single byte E9.
        security.openPassword = wxString::FromUTF8(c.open);
        security.permissionsPassword = wxString::FromUTF8(c.permissions);
        security.permissions = c.flags;
        const SecuritySwitchSet set = SecuritySwitches(security);
        EXPECT_EQ(ToUtf8Strings(set.switches), c.switches);
        EXPECT_EQ(ToUtf8Strings(set.passwords), c.passwords);
        // The passwords stand where Ghostscript has always found them: before the flags.
        if (!c.switches.empty())
        {
            // An index into switches: the passwords go in after -dEncryptionR and -dKeyLength and
            // before -dPermissions.
            EXPECT_EQ(set.passwordsAt, 2u);
        }
    }
}

TEST(SecuritySwitches, PasswordsBeyondTheBytesThatCountAreLeftOut)
{
    // Revisions 2 and 3 use 32 bytes; Ghostscript would cut the rest itself.
    wxString hexOf32;
    // 78 is the hex code of x, so this builds the 64 digits for the 32 bytes kept of the 40 given
    // below.
    for (int i = 0; i < 32; ++i)
        hexOf32 += "78";
    SecuritySettings security;
    security.level = SecurityLevel::Bits128;
    security.openPassword = wxString(40, 'x');
    security.permissionsPassword = "o";
    const SecuritySwitchSet set = SecuritySwitches(security);
    // Stops the test on a wrong count, since the next line indexes the array.
    ASSERT_EQ(set.passwords.size(), 2u);
    EXPECT_EQ(set.passwords[0], "-dUserPassword#<" + hexOf32 + ">");
}

TEST(SecretTexts, NameThePasswordsInEveryFormGhostscriptSees)
{
    SecuritySettings security;
    security.level = SecurityLevel::Bits128;
    security.openPassword = wxString::FromUTF8("caf\xC3\xA9");
    security.permissionsPassword = "";
    const wxArrayString secrets = SecretTexts(security);
    EXPECT_NE(secrets.Index(security.openPassword), wxNOT_FOUND);
    // The hex form must match how the password stands in the switches, brackets included.
    EXPECT_NE(secrets.Index("<636166E9>"), wxNOT_FOUND);
    EXPECT_EQ(secrets.Index(""), wxNOT_FOUND) << "an empty text would hide every line";
}
