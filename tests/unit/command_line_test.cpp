// The command line of a merge run built from the template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/security.h"
#include "merge/command_line.h"
#include "core/command_split.h"
#include "support/string_lists.h"

namespace
{

const char Switches[] = "-dEncryptionR=3 -dKeyLength=128 -sUserPassword#\"u\" -sOwnerPassword#\"o\" -dPermissions#-4";

std::vector<std::string> Split(const wxString& line)
{
    std::vector<std::string> out;
    for (const auto& a : SplitCommandLine(line))
        out.push_back(a.utf8_string());
    return out;
}

/// The command line behind its executable: the template's arguments as built.
wxString ArgumentText(const wxString& argsTemplate, const SecuritySettings& security, const wxString& output,
                      const wxArrayString& inputs)
{
    const wxString line = BuildCommandLine("gs", argsTemplate, security, output, BuildInputList(inputs));
    EXPECT_TRUE(line.StartsWith("\"gs\" ")) << line;
    return line.Mid(5);
}

SecuritySettings Secured(SecurityLevel level, const wxString& switches)
{
    SecuritySettings security;
    security.level = level;
    security.switches = switches;
    return security;
}

} // namespace

TEST(CommandLine, WorkedExampleWithoutSecurity)
{
    const wxString line = BuildCommandLine("/opt/gs 10/bin/gs", DefaultGhostscriptArgs, SecuritySettings(),
                                           "/out/merged.pdf",
                                           BuildInputList(Strings({"/docs/a.pdf", "/docs/Part two.ps"})));
    EXPECT_EQ(line.utf8_string(),
              "\"/opt/gs 10/bin/gs\" -dCompatibilityLevel#1.4 -sstdout=%stderr -q -dSAFER -dNOPAUSE -dBATCH "
              "-dAutoRotatePages=/None -dAutoFilterColorImages#false -dColorImageFilter#/FlateEncode "
              "-dAutoFilterGrayImages#false -dGrayImageFilter#/FlateEncode -sDEVICE#pdfwrite "
              "-sOutputFile#\"/out/merged.pdf\" -f  \"/docs/a.pdf\" \"/docs/Part two.ps\"");
    EXPECT_EQ(Split(line),
              (std::vector<std::string>{"/opt/gs 10/bin/gs", "-dCompatibilityLevel#1.4", "-sstdout=%stderr", "-q",
                                        "-dSAFER", "-dNOPAUSE", "-dBATCH", "-dAutoRotatePages=/None",
                                        "-dAutoFilterColorImages#false", "-dColorImageFilter#/FlateEncode",
                                        "-dAutoFilterGrayImages#false", "-dGrayImageFilter#/FlateEncode",
                                        "-sDEVICE#pdfwrite", "-sOutputFile#/out/merged.pdf", "-f", "/docs/a.pdf",
                                        "/docs/Part two.ps"}));
}

TEST(CommandLine, WorkedExampleWithSecurityAtEitherLevel)
{
    for (const SecurityLevel level : {SecurityLevel::Bits40, SecurityLevel::Bits128})
    {
        const wxString line = BuildCommandLine("/usr/bin/gs", DefaultGhostscriptArgs, Secured(level, Switches),
                                               "/out/merged.pdf", BuildInputList(Strings({"/docs/a.pdf"})));
        EXPECT_TRUE(
            line.StartsWith(wxString("\"/usr/bin/gs\" -dCompatibilityLevel#1.4 ") + Switches + " -sstdout=%stderr -q "))
            << line;
        const auto args = Split(line);
        const std::vector<std::string> expectedHead{"/usr/bin/gs",      "-dCompatibilityLevel#1.4", "-dEncryptionR=3",
                                                    "-dKeyLength=128",  "-sUserPassword#u",         "-sOwnerPassword#o",
                                                    "-dPermissions#-4", "-sstdout=%stderr"};
        ASSERT_GE(args.size(), expectedHead.size());
        EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + expectedHead.size()), expectedHead);
        EXPECT_EQ(args.back(), "/docs/a.pdf");
    }
}

TEST(CommandLine, SecuritySwitchesGoBehindTheFirstCompatibilityLevel)
{
    const std::pair<const char*, const char*> cases[] = {
        {"-dCompatibilityLevel#1.4 -q", "-dCompatibilityLevel#1.4 S1 S2 -q"},
        // A tab after the value is replaced like a blank.
        {"-dCompatibilityLevel#1.3\t-q", "-dCompatibilityLevel#1.3 S1 S2 -q"},
        // Only the one separator is replaced.
        {"-dCompatibilityLevel#1.4  -q", "-dCompatibilityLevel#1.4 S1 S2  -q"},
        // The value at the very end leaves one trailing blank.
        {"-q -dCompatibilityLevel#1.4", "-q -dCompatibilityLevel#1.4 S1 S2 "},
        {"-q -dCompatibilityLevel#", "-q -dCompatibilityLevel# S1 S2 "},
        {"-dCompatibilityLevel#1.4 -a -dCompatibilityLevel#1.5 -b",
         "-dCompatibilityLevel#1.4 S1 S2 -a -dCompatibilityLevel#1.5 -b"},
        {"-x-dCompatibilityLevel#1.4\t-q", "-x-dCompatibilityLevel#1.4 S1 S2 -q"},
        // Other letter case is not the anchor; without one nothing is added.
        {"-dcompatibilitylevel#1.4 -q", "-dcompatibilitylevel#1.4 -q"},
        {"-dCompatibilityLevel=1.4 -q", "-dCompatibilityLevel=1.4 -q"},
        {"-q -f", "-q -f"},
        {"", ""},
    };
    for (const auto& [argsTemplate, expected] : cases)
    {
        SCOPED_TRACE(argsTemplate);
        for (const SecurityLevel level : {SecurityLevel::Bits40, SecurityLevel::Bits128})
            EXPECT_EQ(ArgumentText(argsTemplate, Secured(level, "S1 S2"), "", {}).utf8_string(), expected);
        // No security, no switches, whatever text the record holds.
        EXPECT_EQ(ArgumentText(argsTemplate, Secured(SecurityLevel::None, "S1 S2"), "", {}), argsTemplate);
    }
}

TEST(CommandLine, PlaceholdersAreReplacedOnlyInTheTemplatesOwnText)
{
    struct Case
    {
        const char* argsTemplate;
        const char* output;
        std::vector<const char*> inputs;
        const char* switches;
        const char* expected;
    };
    const Case cases[] = {
        {"-q -f", "/o.pdf", {"/a.pdf"}, "", "-q -f"},
        {"%OUTFILE% %OUTFILE%", "/o.pdf", {}, "", "/o.pdf /o.pdf"},
        {"%INFILES%%INFILES%", "", {"/a.pdf"}, "", " \"/a.pdf\" \"/a.pdf\""},
        {"%INFILES%", "", {}, "", ""},
        // Near misses stay; a percent just before a placeholder is kept.
        {"%OUT%FILE% %infiles% %%OUTFILE%", "/o.pdf", {}, "", "%OUT%FILE% %infiles% %/o.pdf"},
        // Inserted text is not scanned again.
        {"%OUTFILE% %INFILES%",
         "/x/%INFILES%.pdf",
         {"/in/%OUTFILE%.ps"},
         "",
         "/x/%%INFILES%%.pdf  \"/in/%OUTFILE%.ps\""},
        // Nor is the security switch text, which carries the passwords.
        {"-dCompatibilityLevel#1.4 -f %INFILES%",
         "/o.pdf",
         {"/a.pdf"},
         "-sUserPassword#\"%INFILES%%OUTFILE%\"",
         "-dCompatibilityLevel#1.4 -sUserPassword#\"%INFILES%%OUTFILE%\" -f  \"/a.pdf\""},
        {"-dCompatibilityLevel#%OUTFILE% -f", "/o.pdf", {}, "S", "-dCompatibilityLevel#/o.pdf S -f"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argsTemplate);
        wxArrayString inputs;
        for (const char* input : c.inputs)
            inputs.Add(input);
        const SecuritySettings security =
            Secured(*c.switches ? SecurityLevel::Bits128 : SecurityLevel::None, c.switches);
        EXPECT_EQ(ArgumentText(c.argsTemplate, security, c.output, inputs).utf8_string(), c.expected);
    }

    // The executable path is not searched either.
    const wxString line = BuildCommandLine("/opt/%INFILES%/gs", "-f %INFILES%", SecuritySettings(), "/o.pdf",
                                           BuildInputList(Strings({"/a.pdf"})));
    EXPECT_EQ(Split(line), (std::vector<std::string>{"/opt/%INFILES%/gs", "-f", "/a.pdf"}));
}

TEST(CommandLine, PathsArriveIntactAsSingleArguments)
{
    const wxArrayString sources = Strings(
        {"/d/two words.pdf", "/d/quote\"in.ps", "/d/back\\slash\\", "/d/tab\there.pdf", "/d/\xc3\xa9t\xc3\xa9.pdf"});
    const wxString line = BuildCommandLine("/usr/bin/gs", "-sOutputFile#\"%OUTFILE%\" -f %INFILES%", SecuritySettings(),
                                           "/out dir/a\"b\\.pdf", BuildInputList(sources));
    std::vector<std::string> expected{"/usr/bin/gs", "-sOutputFile#/out dir/a\"b\\.pdf", "-f"};
    for (const auto& source : sources)
        expected.push_back(source.utf8_string());
    EXPECT_EQ(Split(line), expected);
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
        const auto args =
            Split(BuildCommandLine("/usr/bin/gs", "-sOutputFile#\"%OUTFILE%\" -f %INFILES%", SecuritySettings(), output,
                                   BuildInputList(Strings({"/in/100%.pdf"}))));
        ASSERT_EQ(args.size(), 4u) << output;
        EXPECT_EQ(args[1], expected);
        // Input names are not formatted by Ghostscript and go in as they are.
        EXPECT_EQ(args[3], "/in/100%.pdf");
    }
}
