// Command-line splitting and quoting by Microsoft's rules.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/command_split.h"

namespace
{

std::vector<std::string> Split(const wxString& line)
{
    std::vector<std::string> out;
    for (const auto& a : SplitCommandLine(line))
        out.push_back(a.utf8_string());
    return out;
}

struct SplitCase
{
    const char* line;
    std::vector<std::string> args;
};

} // namespace

TEST(SplitCommandLine, FollowsMicrosoftsDocumentedExamples)
{
    const SplitCase cases[] = {
        {R"("abc" d e)", {"abc", "d", "e"}},
        {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        // Blanks and tabs, leading and trailing, separate and vanish.
        {" \t a \t b\t", {"a", "b"}},
        // An empty quoted stretch is still an argument.
        {R"(x "" y)", {"x", "", "y"}},
        // A trailing backslash run with no quote after it stays literal.
        {R"(C:\path\ "q\\")", {R"(C:\path\)", R"(q\)"}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split(wxString::FromUTF8(c.line)), c.args);
    }
}

TEST(EscapeQuotes, EscapesQuotesAndBackslashRunsBeforeThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {R"(a"b)", R"(a\"b)"},
        {R"(a\"b)", R"(a\\\"b)"},
        {R"(end\)", R"(end\\)"},
        {R"(mid\dle)", R"(mid\dle)"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(EscapeQuotes(wxString::FromUTF8(in)).utf8_string(), out) << in;
}

TEST(EscapeQuotes, RoundTripsThroughTheSplitterForAwkwardTexts)
{
    const wxString alphabet = wxString::FromUTF8("ab \t\"\\%#äß€x");
    std::mt19937 random(12345);
    std::vector<wxString> texts = {"",    "\\", "\\\\", "\"",      "\"\"", "\\\"",
                                   "a\\", " ",  "\t",   "x y\\\\", "\"\\", wxString::FromUTF8("Grüße \"ß\"\\")};
    for (int i = 0; i < 2000; ++i)
    {
        wxString t;
        const int length = random() % 12;
        for (int j = 0; j < length; ++j)
            t += alphabet[random() % alphabet.length()];
        texts.push_back(t);
    }
    for (const auto& text : texts)
    {
        const wxArrayString args = SplitCommandLine("-s\"" + EscapeQuotes(text) + "\" next");
        ASSERT_EQ(args.size(), 2u) << text.utf8_string();
        EXPECT_EQ(args[0], "-s" + text) << text.utf8_string();
        EXPECT_EQ(args[1], "next");
    }
}
