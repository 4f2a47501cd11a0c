// The security model: permission flags and compatibility levels.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

#include "document/security.h"
#include "support/temp_dir.h"

namespace
{

// Builds a tick set from the listed indices: Ticks({1, 5}) has entries 1 and 5 true and the rest
// false. Each index must be below PermissionCount.
PermissionTicks Ticks(std::initializer_list<size_t> ticked)
{
    PermissionTicks ticks{};
    for (size_t i : ticked)
        ticks[i] = true;
    return ticks;
}

constexpr size_t LowResolutionPrinting = 7;

} // namespace

TEST(Permissions, TicksGiveTheFlagsOfTheirLevel)
{
    const PermissionTicks all = Ticks({0, 1, 2, 3, 4, 5, 6, 7});
    // Nothing ticked gives -4, and each tick that counts at the level subtracts its own power of
    // two. Ticks 0 to 3 together take 60, giving -64; the last four take 3840 more, giving -3904.
    const struct
    {
        PermissionTicks ticks;
        SecurityLevel level;
        int32_t expected;
    } cases[] = {
        {Ticks({}), SecurityLevel::Bits128, -4},
        {Ticks({0, 1, 2, 3}), SecurityLevel::Bits40, -64},
        {all, SecurityLevel::Bits128, -3904},
        {Ticks({LowResolutionPrinting}), SecurityLevel::Bits128, -2052},
        // The last four do not count below 128-bit; the first four count even at none.
        {all, SecurityLevel::Bits40, -64},
        {all, SecurityLevel::None, -64},
        {Ticks({4, 5, 6, 7}), SecurityLevel::Bits40, -4},
        {Ticks({1, 5}), SecurityLevel::Bits128, -4 - 8 - 512},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PermissionsFromTicks(c.ticks, c.level), c.expected) << "level " << static_cast<int>(c.level);
    // The same -3904 seen as raw bits: 0x100000000 - 0xF40 = 0xFFFFF0C0. A tick clears its bit,
    // and the unused high bits stay set.
    EXPECT_EQ(static_cast<uint32_t>(PermissionsFromTicks(all, SecurityLevel::Bits128)), 0xFFFFF0C0u);
}

TEST(Permissions, EveryProducibleValueDecodesToItsTicks)
{
    // Each bit of mask is one tick, so mask 34 (binary 100010) ticks 1 and 5. The level is 128-bit
    // because all ticks count there; at 40-bit the last four would leave no trace to decode.
    for (unsigned mask = 0; mask < (1u << PermissionCount); ++mask)
    {
        PermissionTicks ticks{};
        for (size_t i = 0; i < PermissionCount; ++i)
            ticks[i] = (mask >> i) & 1;
        const int32_t value = PermissionsFromTicks(ticks, SecurityLevel::Bits128);
        PermissionTicks decoded{};
        // Entry 0 starts out wrong in each round and the others in half of the rounds, so a
        // decoder that skips writing an entry cannot pass by luck.
        decoded.fill(!ticks[0]);
        EXPECT_TRUE(TicksFromPermissions(value, &decoded)) << value;
        EXPECT_EQ(decoded, ticks) << value;
    }
}

TEST(Permissions, UndecodableValuesAreReported)
{
    // A false result still comes with ticks. -68 lies 64 below -4, but the four ticks found
    // account for only 60, so a remainder is left. Values above -4 tick nothing, and the minimum
    // ticks everything although all eight account for just 3900.
    const struct
    {
        int32_t value;
        PermissionTicks ticks;
    } cases[] = {
        // Bit 0 cleared: the comparisons tick "Print Document" and end at -1.
        {-5, Ticks({0})},
        {-68, Ticks({0, 1, 2, 3})},
        {-3, Ticks({})},
        {0, Ticks({})},
        {std::numeric_limits<int32_t>::max(), Ticks({})},
        {std::numeric_limits<int32_t>::min(), Ticks({0, 1, 2, 3, 4, 5, 6, 7})},
    };
    for (const auto& c : cases)
    {
        PermissionTicks ticks{};
        EXPECT_FALSE(TicksFromPermissions(c.value, &ticks)) << c.value;
        EXPECT_EQ(ticks, c.ticks) << c.value;
    }
}

TEST(Permissions, CountAtTheLevelsThatHaveThem)
{
    // At 256-bit AES everything but access for the visually impaired, which PDF 2.0 always grants.
    const PermissionTicks all = Ticks({0, 1, 2, 3, 4, 5, 6, 7});
    // Tick 5 is worth 512 and does not count at this level, so its share is added back: -3904 +
    // 512 = -3392.
    EXPECT_EQ(PermissionsFromTicks(all, SecurityLevel::Aes256), -3904 + 512);
    for (size_t i = 0; i < PermissionCount; ++i)
    {
        EXPECT_EQ(PermissionCounts(i, SecurityLevel::Bits40), i < 4) << i;
        EXPECT_TRUE(PermissionCounts(i, SecurityLevel::Bits128)) << i;
        EXPECT_EQ(PermissionCounts(i, SecurityLevel::Aes256), i != 5) << i;
    }
}

TEST(Permissions, RestrictedPrintingIsNeverHighQuality)
{
    // With the printing bit (4) cleared above 40-bit, the high-quality bit (2048) is cleared too:
    // -8 becomes -2056 and -24 becomes -2072. With printing allowed, -2052 and -12 stay as they
    // are. At 256-bit a cleared 512 bit is set again, so -516 is written as -4.
    const struct
    {
        SecurityLevel level;
        int32_t chosen;
        int32_t written;
    } cases[] = {
        {SecurityLevel::Bits40, -8, -8},         {SecurityLevel::Bits128, -8, -2056},
        {SecurityLevel::Aes256, -8 - 16, -2072}, {SecurityLevel::Bits128, -2052, -2052},
        {SecurityLevel::Bits128, -3904, -3904},  {SecurityLevel::Aes256, -12, -12},
        {SecurityLevel::Aes256, -4 - 512, -4},   {SecurityLevel::Bits128, -4 - 512, -4 - 512},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentPermissions(c.level, c.chosen), c.written) << static_cast<int>(c.level) << " " << c.chosen;
}

namespace
{

struct DecimalCase
{
    const char* text;
    double value;
    // Characters consumed, leading blanks included: " \t1.5x" uses 5. It is 0 when no number was
    // found, which tells "abc" from a real zero.
    size_t used;
};

// Numbers as the C library reads them in the C locale, restricted to decimal notation.
const DecimalCase DecimalCases[] = {
    {"1.4", 1.4, 3}, {" \t1.5x", 1.5, 5}, {"-1e2", -100, 4}, {"+2.", 2, 3}, {".5", 0.5, 2}, {"1e", 1, 1},
    {"1e+", 1, 1},   {"1.2.3", 1.2, 3},   {"1,4", 1, 1},     {"7 -", 7, 1}, {".", 0, 0},    {"+.", 0, 0},
    {"-", 0, 0},     {"abc", 0, 0},       {"", 0, 0},        {"  ", 0, 0},  {"inf", 0, 0},
};

struct CompatibilityCase
{
    const char* argumentTemplate;
    SecurityLevel level;
    CompatibilityProblem expected;
};

// The number must follow the exact, case-sensitive token with its '#'. The thresholds are 1.3 for
// 40-bit and 1.4 for 128-bit, so 1.3 passes the first and fails the second.
const CompatibilityCase CompatibilityCases[] = {
    {"-dCompatibilityLevel#1.4 -q -dSAFER", SecurityLevel::Bits40, CompatibilityProblem::None},
    {"-dCompatibilityLevel#1.4 -q -dSAFER", SecurityLevel::Bits128, CompatibilityProblem::None},
    {"-q -dCompatibilityLevel#1.2 -q", SecurityLevel::Bits40, CompatibilityProblem::TooLowFor40Bit},
    {"-q -dCompatibilityLevel#1.2 -q", SecurityLevel::Bits128, CompatibilityProblem::TooLowFor128Bit},
    {"-dCompatibilityLevel#1.3", SecurityLevel::Bits40, CompatibilityProblem::None},
    {"-dCompatibilityLevel#1.3", SecurityLevel::Bits128, CompatibilityProblem::TooLowFor128Bit},
    {"-dCompatibilityLevel#1.5", SecurityLevel::Bits40, CompatibilityProblem::None},
    {"-dCompatibilityLevel#1.5", SecurityLevel::Bits128, CompatibilityProblem::None},
    {"-dCompatibilityLevel#1.", SecurityLevel::Bits40, CompatibilityProblem::TooLowFor40Bit},
    {"-q -dSAFER -sDEVICE#pdfwrite", SecurityLevel::Bits40, CompatibilityProblem::NoLevel},
    {"-dCompatibilityLevel=1.4 -q", SecurityLevel::Bits128, CompatibilityProblem::NoLevel},
    {"-dcompatibilitylevel#1.4", SecurityLevel::Bits40, CompatibilityProblem::NoLevel},
    {"-q -dCompatibilityLevel#", SecurityLevel::Bits40, CompatibilityProblem::NoLevel},
    {"-dCompatibilityLevel#abc", SecurityLevel::Bits128, CompatibilityProblem::NoLevel},
    // A digit cut short by a blank is not compared with the thresholds, but still counts as a level.
    {"-dCompatibilityLevel#1 -q", SecurityLevel::Bits128, CompatibilityProblem::None},
    {"-dCompatibilityLevel#0 -q", SecurityLevel::Bits40, CompatibilityProblem::NoLevel},
    // Only the first token is read.
    {"-dCompatibilityLevel#1.2 -dCompatibilityLevel#1.4", SecurityLevel::Bits128,
     CompatibilityProblem::TooLowFor128Bit},
    {"-dCompatibilityLevel#2.", SecurityLevel::Bits128, CompatibilityProblem::None},
    // libqpdf sets the version 256-bit AES needs, whatever Ghostscript wrote.
    {"-dCompatibilityLevel#1.2 -q", SecurityLevel::Aes256, CompatibilityProblem::None},
    {"-q -dSAFER", SecurityLevel::Aes256, CompatibilityProblem::None},
};

void ExpectDecimalsAndLevelsReadWithFullStop()
{
    for (const auto& c : DecimalCases)
    {
        // No case uses 99 characters, so a parser that leaves the count unwritten when it finds no
        // number fails the cases that expect 0.
        size_t used = 99;
        EXPECT_EQ(ParseLeadingDecimal(wxString::FromUTF8(c.text), &used), c.value) << '"' << c.text << '"';
        EXPECT_EQ(used, c.used) << '"' << c.text << '"';
    }
    for (const auto& c : CompatibilityCases)
    {
        EXPECT_EQ(CheckCompatibilityLevel(c.argumentTemplate, c.level), c.expected)
            << c.argumentTemplate << " at level " << static_cast<int>(c.level);
    }
}

/// Switches the C library's numbers to a decimal comma for the scope: the
/// installed German locale, or one built with localedef when none is installed.
class CommaLocale
{
public:
    // Prefers the installed locale and otherwise builds one. If neither can be set, the old locale
    // stays in force, so callers must ask Active() before relying on the comma.
    CommaLocale()
    {
        // The null argument only queries. The name is copied into a string because a later
        // setlocale call may overwrite the storage behind the returned pointer.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = previous ? previous : "C";
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            return;

        const char source[] = "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n";
        WriteFileText(m_dir / "comma.src", source);
        // Exits non-zero for the categories the source leaves out, yet writes the locale.
        RunCapture("localedef -c -i " + ShellQuote(m_dir / "comma.src") + " -f UTF-8 "
                   + ShellQuote(m_dir / "xx_COMMA.UTF-8") + " >/dev/null 2>&1");
        // glibc looks for locale folders in LOCPATH, so it has to be set before the built locale
        // is requested.
        setenv("LOCPATH", m_dir.Path().c_str(), 1);
        std::setlocale(LC_NUMERIC, "xx_COMMA.UTF-8");
    }

    // The body runs before m_dir is destroyed, so the built locale is no longer in force when its
    // folder's owner ends.
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        unsetenv("LOCPATH");
    }

    bool Active() const { return std::localeconv()->decimal_point == std::string(","); }

private:
    TempDir m_dir;
    std::string m_previous;
};

} // namespace

TEST(CompatibilityLevel, ReadsTheNumberAfterTheToken)
{
    ExpectDecimalsAndLevelsReadWithFullStop();
}

TEST(CompatibilityLevel, ReadsAFullStopUnderADecimalCommaLocale)
{
    // A skip or a failed ASSERT returns from the test body, so the destructor still restores the
    // numeric locale for the tests that follow.
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma can be set up here";
    // The C library now stops at the full stop: the case that would fail if the check used it.
    ASSERT_EQ(std::strtod("1.2", nullptr), 1.0);
    ExpectDecimalsAndLevelsReadWithFullStop();
}

TEST(CompatibilityLevel, EachProblemHasItsMessage)
{
    EXPECT_TRUE(CompatibilityProblemMessage(CompatibilityProblem::None).empty());
    EXPECT_EQ(CompatibilityProblemMessage(CompatibilityProblem::TooLowFor40Bit),
              "40 bit Document Security requires Compatibility Level 1.3 or newer.\n\n"
              "Unable to set document security.");
    EXPECT_EQ(CompatibilityProblemMessage(CompatibilityProblem::TooLowFor128Bit),
              "128 bit Document Security requires Compatibility Level 1.4 or newer.\n\n"
              "Unable to set document security.");
    EXPECT_EQ(CompatibilityProblemMessage(CompatibilityProblem::NoLevel),
              "No Compatibility Level specified in Ghostscript Arguments.\n\nUnable to set document security.");
}
