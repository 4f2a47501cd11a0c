// The default argument template, earlier defaults, and security with the default.
#include <gtest/gtest.h>

#include <string>

#include "document/argument_template.h"
#include "document/security.h"
#include "merge/command_line.h"
#include "merge/run_outcome.h"

TEST(ArgumentTemplate, EarlierDefaultsAreReadAsTodaysDefault)
{
    const wxString today(DefaultGhostscriptArgs);
    // Pairs of the stored template and the one to be used. The match is exact: a trailing blank or
    // a change of case is enough for the stored text to be kept as it is, and so is an empty one.
    const std::pair<wxString, wxString> cases[] = {
        {FirstDefaultGhostscriptArgs, today},
        {SecondDefaultGhostscriptArgs, today},
        {today, today},
        // Only an exact earlier default was never the user's choice.
        {wxString(FirstDefaultGhostscriptArgs) + " ", wxString(FirstDefaultGhostscriptArgs) + " "},
        {wxString(SecondDefaultGhostscriptArgs).Upper(), wxString(SecondDefaultGhostscriptArgs).Upper()},
        {"-q -sDEVICE#pdfwrite -sOutputFile#%OUTFILE% %INFILES%",
         "-q -sDEVICE#pdfwrite -sOutputFile#%OUTFILE% %INFILES%"},
        {"", ""},
    };
    for (const auto& [stored, read] : cases)
        EXPECT_EQ(CurrentGhostscriptArgs(stored), read) << stored;
    EXPECT_NE(wxString(FirstDefaultGhostscriptArgs).find(".setpdfwrite"), wxString::npos);
}

TEST(ArgumentTemplate, DefaultKeepsImagesLosslessBeforeTheDevice)
{
    const std::string text(DefaultGhostscriptArgs);
    // This must be found before the loop compares positions: npos is the largest size_t, so with a
    // missing device each switch that is present would count as standing before it. For the same
    // reason a missing switch fails the EXPECT_LT without a check of its own.
    const size_t device = text.find("-sDEVICE#pdfwrite");
    ASSERT_NE(device, std::string::npos);
    for (const char* kept : {"-dAutoFilterColorImages#false", "-dColorImageFilter#/FlateEncode",
                             "-dAutoFilterGrayImages#false", "-dGrayImageFilter#/FlateEncode"})
    {
        const size_t at = text.find(kept);
        EXPECT_LT(at, device) << kept;
    }
    EXPECT_EQ(text.find(".setpdfwrite"), std::string::npos);
}

TEST(ArgumentTemplate, SecurityWorksWithTheDefault)
{
    EXPECT_EQ(CheckCompatibilityLevel(DefaultGhostscriptArgs, SecurityLevel::Bits40), CompatibilityProblem::None);
    EXPECT_EQ(CheckCompatibilityLevel(DefaultGhostscriptArgs, SecurityLevel::Bits128), CompatibilityProblem::None);

    // Only the level is set; the other values in the expected line, such as the permissions,
    // follow without being asked for here.
    SecuritySettings security;
    security.level = SecurityLevel::Bits128;
    const GhostscriptCommand command =
        BuildCommand("/usr/bin/gs", DefaultGhostscriptArgs, security, "/out/m.pdf", wxArrayString(1, "/a.pdf"));
    // The '\0' turns off wxJoin's escaping, so the arguments appear in the line exactly as they
    // are in argv.
    const wxString line = wxJoin(command.argv, ' ', '\0');
    // The security switches have to come straight after the program, ahead of those from the
    // template.
    EXPECT_TRUE(line.StartsWith("/usr/bin/gs -dCompatibilityLevel#1.4 -dEncryptionR=3 -dKeyLength=128 "
                                "-dPermissions#-4 -sstdout=%stderr"))
        << line;
    // Shows that the template's order survives and that %OUTFILE% has been replaced by the output
    // path.
    EXPECT_NE(line.find("-dGrayImageFilter#/FlateEncode -sDEVICE#pdfwrite -sOutputFile#/out/m.pdf"), wxString::npos)
        << line;
}

TEST(ArgumentTemplate, HintOnlyForATemplateThatStillSetsPdfwrite)
{
    EXPECT_EQ(TemplateHint(DefaultGhostscriptArgs), "");
    EXPECT_EQ(TemplateHint("-q -sDEVICE#pdfwrite %INFILES%"), "");
    // The hint has to name the operator it is about and stay on one line.
    const wxString hint = TemplateHint("-q -sOutputFile#\"%OUTFILE%\" -c .setpdfwrite -f %INFILES% -dMine");
    EXPECT_NE(hint.find(".setpdfwrite"), wxString::npos) << hint;
    EXPECT_EQ(hint.find('\n'), wxString::npos) << hint;
    // Here the first default is passed directly, without CurrentGhostscriptArgs turning it into
    // today's default, so it gets the hint as well.
    EXPECT_NE(TemplateHint(FirstDefaultGhostscriptArgs), "");
}
