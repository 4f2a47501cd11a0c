// Ghostscript's switch spellings and the password switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/ghostscript_switches.h"
#include "support/string_lists.h"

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

TEST(SwitchWithEqualsSign, LeavesTheExecutableAndProgramArgumentsAlone)
{
    const wxArrayString argv = ToArrayString({"/opt/-sgs#x", "-sA#1", "--", "prog.ps", "-sB#2"});
    EXPECT_EQ(ToUtf8Strings(WithEqualsSigns(argv)),
              (std::vector<std::string>{"/opt/-sgs#x", "-sA=1", "--", "prog.ps", "-sB#2"}));
}

TEST(IsPasswordSwitch, KnowsThePasswordSwitchesInBothSpellings)
{
    const std::pair<const char*, bool> cases[] = {
        {"-sUserPassword#secret", true},
        {"-sUserPassword=secret", true},
        {"-sOwnerPassword#", true},
        {"-SOwnerPassword=x", true},
        {"-sPDFPassword=x", true},
        {"-sUserPassword", false},
        {"-sUserPasswordX=x", false},
        {"-suserpassword=x", false},
        // The hexadecimal strings of the program's own switches.
        {"-dUserPassword#<636166E9>", true},
        {"-DOwnerPassword=<>", true},
        {"-dUserPassword", false},
        {"-sOutputFile#-sUserPassword#x", false},
        {"UserPassword#x", false},
    };
    for (const auto& [arg, expected] : cases)
        EXPECT_EQ(IsPasswordSwitch(arg), expected) << arg;
}

TEST(MovePasswordSwitches, PutsEachRunOfPasswordSwitchesInOneFileInItsPlace)
{
    const PasswordSwitchSplit split =
        MovePasswordSwitches(ToArrayString({"gs", "-dCompatibilityLevel#1.4", "-dEncryptionR#3", "-sUserPassword#u 1",
                                            "-sOwnerPassword#o\"2", "-dPermissions#-4", "-sPDFPassword=in", "-f",
                                            "a.pdf"}),
                             "/tmp/private");
    EXPECT_EQ(ToUtf8Strings(split.argv), (std::vector<std::string>{"gs", "-dCompatibilityLevel#1.4", "-dEncryptionR#3",
                                                                   "@/tmp/private/arguments-1", "-dPermissions#-4",
                                                                   "@/tmp/private/arguments-2", "-f", "a.pdf"}));
    ASSERT_EQ(split.files.size(), 2u);
    EXPECT_EQ(split.files[0].first, "/tmp/private/arguments-1");
    EXPECT_EQ(ToUtf8Strings(split.files[0].second),
              (std::vector<std::string>{"-sUserPassword#u 1", "-sOwnerPassword#o\"2"}));
    EXPECT_EQ(split.files[1].first, "/tmp/private/arguments-2");
    EXPECT_EQ(ToUtf8Strings(split.files[1].second), (std::vector<std::string>{"-sPDFPassword=in"}));
}

TEST(MovePasswordSwitches, LeavesOtherArgumentsAlone)
{
    // argv[0] is the executable; after "-+" the arguments belong to a PostScript program.
    const wxArrayString argv =
        ToArrayString({"-sUserPassword=gs", "-q", "-f", "a.pdf", "-+", "prog.ps", "-sUserPassword=data"});
    const PasswordSwitchSplit split = MovePasswordSwitches(argv, "/tmp/p");
    EXPECT_EQ(ToUtf8Strings(split.argv), ToUtf8Strings(argv));
    EXPECT_TRUE(split.files.empty());
}
