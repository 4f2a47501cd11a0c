#include <gtest/gtest.h>

#include "controls/browser_command.h"
#include "core/command_split.h"

namespace
{

constexpr const char Address[] = "https://example.org/a?b=c";

struct CommandCase
{
    const char* registered;
    const char* line;
};

} // namespace

TEST(BrowserCommandLine, FollowsTheRegisteredCommandRules)
{
    const CommandCase cases[] = {
        // A quoted program followed by switches: the switches are dropped.
        {R"("/opt/Web Browser/browser" -nohome)", R"("/opt/Web Browser/browser" "https://example.org/a?b=c")"},
        // With a placeholder the switches stay and the quoted address takes its place.
        {"/usr/bin/browser -url %1", R"(/usr/bin/browser -url "https://example.org/a?b=c")"},
        {"browser %1 --second %1", R"(browser "https://example.org/a?b=c" --second "https://example.org/a?b=c")"},
        // An already quoted placeholder doubles the quotes.
        {R"(browser "%1")", R"(browser ""https://example.org/a?b=c"")"},
        // An opening quote with no closing one is only dropped; nothing is cut.
        {R"("/opt/web browser -x)", R"("/opt/web browser -x" "https://example.org/a?b=c")"},
        // Without quotes the program ends at the first blank, after leading white space.
        {" \t/usr/bin/browser --new-window", R"("/usr/bin/browser" "https://example.org/a?b=c")"},
        {"browser", R"("browser" "https://example.org/a?b=c")"},
        // Nothing registered: a command line that names no program.
        {"", R"("" "https://example.org/a?b=c")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.registered);
        EXPECT_EQ(BrowserCommandLine(c.registered, Address).utf8_string(), c.line);
    }
}

TEST(BrowserCommandLine, KeepsAnAddressWithQuotesOneArgument)
{
    const wxString address = R"(https://example.org/"x" -evil)";
    const wxArrayString args = SplitCommandLine(BrowserCommandLine("browser %1", address));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], address);
    // The doubled quotes of a quoted placeholder still give the address back whole.
    const wxArrayString quoted = SplitCommandLine(BrowserCommandLine(R"(browser "%1")", Address));
    ASSERT_EQ(quoted.size(), 2u);
    EXPECT_EQ(quoted[1], Address);
}

TEST(BrowserCommandFromExec, TurnsFieldCodesIntoThePlaceholder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"firefox-esr %u", "firefox-esr %1"},
        {"chromium %U", "chromium %1"},
        {R"("/opt/My Browser/run" --file %f)", R"("/opt/My Browser/run" --file %1)"},
        {"viewer %F", "viewer %1"},
        // Codes a browser does not need vanish; a doubled percent is a literal one.
        {"browser %i --class=%c %k --zoom=50%% %u", "browser  --class=  --zoom=50% %1"},
        // No code: the program is given the address by the registered-command rules.
        {"browser --new-window", "browser --new-window"},
        {"odd %", "odd %"},
    };
    for (const auto& [exec, command] : cases)
        EXPECT_EQ(BrowserCommandFromExec(exec).utf8_string(), command) << exec;
}
