// Ghostscript argument files: what is carried unchanged and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "merge/argument_file.h"

namespace
{

// Encodes a single argument and returns the text, handing the verdict to `problem` when the caller
// wants it. The text starts as "stale", so an encoder that refuses an argument but leaves its
// output untouched is caught by the tests that expect an empty text.
std::string Encode(const wxString& argument, ArgumentFileProblem* problem = nullptr)
{
    wxArrayString arguments;
    arguments.Add(argument);
    std::string text = "stale";
    const ArgumentFileProblem result = EncodeArgumentFile(arguments, text);
    if (problem)
        *problem = result;
    return text;
}

} // namespace

// Whether Ghostscript reads these back unchanged is proved with the real
// Ghostscript in the end-to-end tests; these pin the rules down.
TEST(EncodeArgumentFile, QuotesEachArgumentOnALineOfItsOwn)
{
    // Each pair is the argument and the exact bytes expected, both with C++ escapes on top. For an
    // argument ending in one backslash the output holds that backslash, then a second one with a
    // line break (the continuation), and only then the closing quote. Without the continuation the
    // last backslash would stand directly before that quote and read as its escape.
    const std::pair<const char*, const char*> cases[] = {
        {"-sUserPassword=plain", "\"-sUserPassword=plain\"\n"},
        {"-sUserPassword=", "\"-sUserPassword=\"\n"},
        {"-sUserPassword=two words\there", "\"-sUserPassword=two words\there\"\n"},
        {"-sUserPassword=a\"b", "\"-sUserPassword=a\\\"b\"\n"},
        // A backslash stays single, also before an escaped quote.
        {"-sUserPassword=a\\b", "\"-sUserPassword=a\\b\"\n"},
        {"-sUserPassword=a\\\"b", "\"-sUserPassword=a\\\\\"b\"\n"},
        // At the end, or before a line break, a continuation keeps it apart.
        {"-sUserPassword=end\\", "\"-sUserPassword=end\\\\\n\"\n"},
        {"-sUserPassword=end\\\\", "\"-sUserPassword=end\\\\\\\n\"\n"},
        {"-sUserPassword=a\\\nb", "\"-sUserPassword=a\\\\\n\nb\"\n"},
        {"-sUserPassword=%#@ \xC3\xA4\xE2\x82\xAC", "\"-sUserPassword=%#@ \xC3\xA4\xE2\x82\xAC\"\n"},
    };
    for (const auto& [in, out] : cases)
    {
        ArgumentFileProblem problem;
        EXPECT_EQ(Encode(wxString::FromUTF8(in), &problem), out) << in;
        EXPECT_EQ(problem, ArgumentFileProblem::None) << in;
    }

    // Several arguments keep their order, and each ends with its own line break, the last one
    // included.
    wxArrayString two;
    two.Add("-sUserPassword=u");
    two.Add("-sOwnerPassword=o");
    std::string text;
    EXPECT_EQ(EncodeArgumentFile(two, text), ArgumentFileProblem::None);
    EXPECT_EQ(text, "\"-sUserPassword=u\"\n\"-sOwnerPassword=o\"\n");
}

TEST(EncodeArgumentFile, RefusesWhatGhostscriptWouldNotReadBackUnchanged)
{
    // The prefix "-s=" takes three bytes, so prefix and fill together are exactly
    // MaxArgumentFileArgumentBytes long and still accepted; the "y" added below makes it one byte
    // too many.
    const wxString fill(wxUniChar('x'), MaxArgumentFileArgumentBytes - 3);
    // The refused values include a NUL, a UTF-8 byte order mark inside the text, a "#" right after
    // either kind of line break, and a lone surrogate, which has no valid UTF-8 form. An empty
    // argument and a leading "@", which Ghostscript takes as the name of another argument file,
    // are refused too.
    const std::pair<wxString, ArgumentFileProblem> cases[] = {
        {wxString("-sUserPassword=a") + wxUniChar(0) + "b", ArgumentFileProblem::Uncarried},
        {wxString::FromUTF8("-sUserPassword=a\xEF\xBB\xBF"), ArgumentFileProblem::Uncarried},
        {"-sUserPassword=a\n#b", ArgumentFileProblem::Uncarried},
        {"-sUserPassword=a\r#b", ArgumentFileProblem::Uncarried},
        {wxString("-sUserPassword=") + wxUniChar(0xD800), ArgumentFileProblem::Uncarried},
        {"", ArgumentFileProblem::Uncarried},
        {"@other", ArgumentFileProblem::Uncarried},
        {"-s=" + fill, ArgumentFileProblem::None},
        {"-s=" + fill + "y", ArgumentFileProblem::TooLong},
        // A line break is carried when no "#" follows it.
        {"-sUserPassword=a\n b\r\n", ArgumentFileProblem::None},
    };
    for (const auto& [argument, expected] : cases)
    {
        ArgumentFileProblem problem;
        const std::string text = Encode(argument, &problem);
        EXPECT_EQ(problem, expected) << argument.utf8_string();
        if (expected != ArgumentFileProblem::None)
        {
            // A refusal must also clear the output, so no partial or earlier text can be used by
            // mistake.
            EXPECT_EQ(text, "") << argument.utf8_string();
        }
    }
}

// Arguments as bytes: file names that need not be UTF-8 and need not be switches.
TEST(EncodeArgumentFileBytes, CarriesAnyNameButThoseGhostscriptReadsOtherwise)
{
    // No prefix here, so the fill alone is exactly at the limit.
    const std::string fill(MaxArgumentFileArgumentBytes, 'x');
    const struct
    {
        // The explicit length 4 in one case keeps the NUL inside the string, and the split literal
        // in another stops the hex escape from swallowing the "b".
        std::string argument;
        ArgumentFileProblem problem;
        std::string text;
    } cases[] = {
        {"/docs/caf\xE9 \"one\".ps", ArgumentFileProblem::None, "\"/docs/caf\xE9 \\\"one\\\".ps\"\n"},
        {"/docs/end\\", ArgumentFileProblem::None, "\"/docs/end\\\\\n\"\n"},
        {fill, ArgumentFileProblem::None, "\"" + fill + "\"\n"},
        {fill + "y", ArgumentFileProblem::TooLong, ""},
        {"", ArgumentFileProblem::Uncarried, ""},
        {"@list", ArgumentFileProblem::Uncarried, ""},
        {std::string("/a\0b", 4), ArgumentFileProblem::Uncarried, ""},
        {"/a\xEF\xBB\xBF"
         "b",
         ArgumentFileProblem::Uncarried, ""},
        {"/a\n#b", ArgumentFileProblem::Uncarried, ""},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.argument.substr(0, 40));
        std::string text = "stale";
        // With two arguments the index can only be 0 or 1, so 99 shows whether it was written.
        // "-f" at 0 is acceptable, which makes 1 the expected place of a refused argument.
        size_t index = 99;
        EXPECT_EQ(EncodeArgumentFileBytes({"-f", testCase.argument}, text, &index), testCase.problem);
        if (testCase.problem == ArgumentFileProblem::None)
        {
            EXPECT_EQ(text, "\"-f\"\n" + testCase.text);
        }
        else
        {
            EXPECT_EQ(text, "");
            EXPECT_EQ(index, 1u);
        }
    }
}
