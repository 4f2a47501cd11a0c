// Renaming default-resource names inside a form's default appearance text.
#include <gtest/gtest.h>

#include "document/form_merge.h"

TEST(FormMerge, RenamesOnlyTheNamedOperandsOfAnAppearanceText)
{
    const std::map<std::string, std::string> renames = {{"/Helv", "/Helv_1"}, {"/F 1", "/F 1_1"}};
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"/Helv 12 Tf 0 g", "/Helv_1 12 Tf 0 g"},
        {"/Helvetica 12 Tf", "/Helvetica 12 Tf"},
        {"0 g/Helv 0 Tf", "0 g/Helv_1 0 Tf"},
        // A name written with a #-escape matches, and comes out escaped.
        {"/F#201 9 Tf", "/F#201_1 9 Tf"},
        // Strings are left alone, nested parentheses and escapes included.
        {"(/Helv (x\\) y)) Tj /Helv 1 Tf", "(/Helv (x\\) y)) Tj /Helv_1 1 Tf"},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(RenameOperandNames(c.text, renames), c.expected) << c.text;
}
