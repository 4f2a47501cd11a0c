// The command of a merge run built from the template: an argument vector, the passwords beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/security.h"
#include "merge/command_line.h"
#include "support/string_lists.h"

namespace
{

using Args = std::vector<std::string>;

SecuritySettings Secured(SecurityLevel level)
{
    SecuritySettings security;
    security.level = level;
    security.openPassword = "u";
    security.permissionsPassword = "o";
    return security;
}

/// The command behind its executable: the template's arguments as built.
Args Arguments(const wxString& argsTemplate, const SecuritySettings& security, const wxString& output,
               const wxArrayString& inputs)
{
    const GhostscriptCommand command = BuildCommand("gs", argsTemplate, security, output, inputs);
    EXPECT_EQ(command.argv[0], "gs");
    Args args = ToUtf8Strings(command.argv);
    args.erase(args.begin());
    return args;
}

/// The security switches of Secured(level) without the passwords.
Args SwitchesOf(SecurityLevel level)
{
    if (level == SecurityLevel::Bits40)
        return {"-dEncryptionR=2", "-dKeyLength=40", "-dPermissions#-4"};
    return {"-dEncryptionR=3", "-dKeyLength=128", "-dPermissions#-4"};
}

} // namespace

TEST(CommandLine, WorkedExampleWithoutSecurity)
{
    const GhostscriptCommand command = BuildCommand("/opt/gs 10/bin/gs", DefaultGhostscriptArgs, SecuritySettings(),
                                                    "/out/merged.pdf", Strings({"/docs/a.pdf", "/docs/Part two.ps"}));
    EXPECT_EQ(ToUtf8Strings(command.argv),
              (Args{"/opt/gs 10/bin/gs", "-dCompatibilityLevel#1.4", "-sstdout=%stderr", "-q", "-dSAFER", "-dNOPAUSE",
                    "-dBATCH", "-dAutoRotatePages=/None", "-dAutoFilterColorImages#false",
                    "-dColorImageFilter#/FlateEncode", "-dAutoFilterGrayImages#false", "-dGrayImageFilter#/FlateEncode",
                    "-sDEVICE#pdfwrite", "-sOutputFile#/out/merged.pdf", "-f", "/docs/a.pdf", "/docs/Part two.ps"}));
    EXPECT_TRUE(command.passwordSwitches.empty());
}

TEST(CommandLine, WorkedExampleWithSecurityAtEitherLevel)
{
    for (const SecurityLevel level : {SecurityLevel::Bits40, SecurityLevel::Bits128})
    {
        SCOPED_TRACE(static_cast<int>(level));
        const GhostscriptCommand command = BuildCommand("/usr/bin/gs", DefaultGhostscriptArgs, Secured(level),
                                                        "/out/merged.pdf", Strings({"/docs/a.pdf"}));
        Args expectedHead{"/usr/bin/gs", "-dCompatibilityLevel#1.4"};
        for (const std::string& securitySwitch : SwitchesOf(level))
            expectedHead.push_back(securitySwitch);
        expectedHead.push_back("-sstdout=%stderr");
        const Args args = ToUtf8Strings(command.argv);
        ASSERT_GE(args.size(), expectedHead.size());
        EXPECT_EQ(Args(args.begin(), args.begin() + expectedHead.size()), expectedHead);
        EXPECT_EQ(args.back(), "/docs/a.pdf");
        // The passwords never become arguments: they stand beside them, before the flags.
        EXPECT_EQ(ToUtf8Strings(command.passwordSwitches), (Args{"-dUserPassword#<75>", "-dOwnerPassword#<6F>"}));
        ASSERT_LT(command.passwordsAt, args.size());
        EXPECT_EQ(args[command.passwordsAt], "-dPermissions#-4");
        for (const std::string& argument : args)
            EXPECT_EQ(argument.find("Password"), std::string::npos) << argument;
    }
}

TEST(CommandLine, SecuritySwitchesGoBehindTheFirstCompatibilityLevel)
{
    const Args S = SwitchesOf(SecurityLevel::Bits128);
    const auto with = [&S](Args head, Args tail) {
        head.insert(head.end(), S.begin(), S.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct
    {
        const char* argsTemplate;
        Args expected;
    } cases[] = {
        {"-dCompatibilityLevel#1.4 -q", with({"-dCompatibilityLevel#1.4"}, {"-q"})},
        // A tab after the value separates like a blank.
        {"-dCompatibilityLevel#1.3\t-q", with({"-dCompatibilityLevel#1.3"}, {"-q"})},
        {"-dCompatibilityLevel#1.4  -q", with({"-dCompatibilityLevel#1.4"}, {"-q"})},
        // The value at the very end.
        {"-q -dCompatibilityLevel#1.4", with({"-q", "-dCompatibilityLevel#1.4"}, {})},
        {"-q -dCompatibilityLevel#", with({"-q", "-dCompatibilityLevel#"}, {})},
        {"-dCompatibilityLevel#1.4 -a -dCompatibilityLevel#1.5 -b",
         with({"-dCompatibilityLevel#1.4"}, {"-a", "-dCompatibilityLevel#1.5", "-b"})},
        {"-x-dCompatibilityLevel#1.4\t-q", with({"-x-dCompatibilityLevel#1.4"}, {"-q"})},
        // Other letter case is not the anchor; without one nothing is added.
        {"-dcompatibilitylevel#1.4 -q", {"-dcompatibilitylevel#1.4", "-q"}},
        {"-dCompatibilityLevel=1.4 -q", {"-dCompatibilityLevel=1.4", "-q"}},
        {"-q -f", {"-q", "-f"}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argsTemplate);
        EXPECT_EQ(Arguments(c.argsTemplate, Secured(SecurityLevel::Bits128), "", {}), c.expected);
        const bool placed = c.expected.size() > S.size();
        EXPECT_EQ(SecurityWithoutPlace(c.argsTemplate, Secured(SecurityLevel::Bits128)), !placed);
        // No security, no switches; 256-bit AES is written after Ghostscript.
        for (const SecurityLevel level : {SecurityLevel::None, SecurityLevel::Aes256})
        {
            const GhostscriptCommand command = BuildCommand("gs", c.argsTemplate, Secured(level), "", {});
            EXPECT_EQ(command.argv.size(), 1 + (placed ? c.expected.size() - S.size() : c.expected.size()));
            EXPECT_TRUE(command.passwordSwitches.empty());
            EXPECT_FALSE(SecurityWithoutPlace(c.argsTemplate, Secured(level)));
        }
    }
}

TEST(CommandLine, PlaceholdersAreReplacedOnlyInTheTemplatesOwnText)
{
    const struct
    {
        const char* argsTemplate;
        const char* output;
        std::vector<const char*> inputs;
        Args expected;
    } cases[] = {
        {"-q -f", "/o.pdf", {"/a.pdf"}, {"-q", "-f"}},
        {"%OUTFILE% %OUTFILE%", "/o.pdf", {}, {"/o.pdf", "/o.pdf"}},
        {"%INFILES%%INFILES%", "", {"/a.pdf"}, {"/a.pdf", "/a.pdf"}},
        {"-f %INFILES%", "", {}, {"-f"}},
        // Text before the list stays an argument of its own; text after it joins the last input.
        {"-f%INFILES%.x", "", {"/a.pdf", "/b.pdf"}, {"-f", "/a.pdf", "/b.pdf.x"}},
        // An empty argument of the template stays.
        {"\"\" -q", "", {}, {"", "-q"}},
        // Near misses stay; a percent just before a placeholder is kept.
        {"%OUT%FILE% %infiles% %%OUTFILE%", "/o.pdf", {}, {"%OUT%FILE%", "%infiles%", "%/o.pdf"}},
        // Inserted text is not scanned again.
        {"%OUTFILE% %INFILES%", "/x/%INFILES%.pdf", {"/in/%OUTFILE%.ps"}, {"/x/%%INFILES%%.pdf", "/in/%OUTFILE%.ps"}},
        {"-dCompatibilityLevel#%OUTFILE% -f", "/o.pdf", {}, {"-dCompatibilityLevel#/o.pdf", "-f"}},
        // A path with blanks stays one argument even where the template leaves out the quotes.
        {"-sOutputFile#%OUTFILE% -f %INFILES%",
         "/o d/m.pdf",
         {"/a b.pdf"},
         {"-sOutputFile#/o d/m.pdf", "-f", "/a b.pdf"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argsTemplate);
        wxArrayString inputs;
        for (const char* input : c.inputs)
            inputs.Add(input);
        EXPECT_EQ(Arguments(c.argsTemplate, SecuritySettings(), c.output, inputs), c.expected);
    }

    // Nor is the executable path, nor the passwords, which are never part of the text.
    SecuritySettings security = Secured(SecurityLevel::Bits128);
    security.openPassword = "%INFILES%%OUTFILE%";
    const GhostscriptCommand command = BuildCommand("/opt/%INFILES%/gs", "-dCompatibilityLevel#1.4 -f %INFILES%",
                                                    security, "/o.pdf", Strings({"/a.pdf"}));
    EXPECT_EQ(command.argv[0], "/opt/%INFILES%/gs");
    EXPECT_EQ(command.argv.Last(), "/a.pdf");
    EXPECT_EQ(command.passwordSwitches[0], "-dUserPassword#<25494E46494C455325254F555446494C4525>");
}

TEST(CommandLine, PathsArriveIntactAsSingleArguments)
{
    const wxArrayString sources = Strings(
        {"/d/two words.pdf", "/d/quote\"in.ps", "/d/back\\slash\\", "/d/tab\there.pdf", "/d/\xc3\xa9t\xc3\xa9.pdf"});
    const GhostscriptCommand command = BuildCommand("/usr/bin/gs", "-sOutputFile#\"%OUTFILE%\" -f %INFILES%",
                                                    SecuritySettings(), "/out dir/a\"b\\.pdf", sources);
    Args expected{"/usr/bin/gs", "-sOutputFile#/out dir/a\"b\\.pdf", "-f"};
    for (const auto& source : sources)
        expected.push_back(source.utf8_string());
    EXPECT_EQ(ToUtf8Strings(command.argv), expected);
}

TEST(CommandLine, PercentInTheOutputNameIsDoubledForGhostscript)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/out/page%d.pdf", "-sOutputFile#/out/page%%d.pdf"},
        {"/out/100%.pdf", "-sOutputFile#/out/100%%.pdf"},
        {"%pipe%cat", "-sOutputFile#%%pipe%%cat"},
        {"/out/plain.pdf", "-sOutputFile#/out/plain.pdf"},
    };
    for (const auto& [output, expected] : cases)
    {
        const Args args =
            Arguments("-sOutputFile#\"%OUTFILE%\" -f %INFILES%", SecuritySettings(), output, Strings({"/in/100%.pdf"}));
        ASSERT_EQ(args.size(), 3u) << output;
        EXPECT_EQ(args[0], expected);
        // Input names are not formatted by Ghostscript and go in as they are.
        EXPECT_EQ(args[2], "/in/100%.pdf");
    }
}
