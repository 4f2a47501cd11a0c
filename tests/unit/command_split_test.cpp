// Command-line splitting by Microsoft's rules.
#include <gtest/gtest.h>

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
