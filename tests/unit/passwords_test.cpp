// Passwords turned into the bytes a document stores, and the dialog's verdict on them.
#include <gtest/gtest.h>

#include <string>

#include "document/passwords.h"
#include "document/security.h"

namespace
{
// Checks how a typed password becomes the bytes stored at each security level, and how a pair of
// passwords is judged together. One table runs through EncodePassword and compares fault, bytes
// and offending character; another runs through ReviewPasswords and compares the verdict, the
// significant length and whether PasswordReviewMessage has anything to say. Enum values are turned
// into names first, so a failed comparison prints words instead of numbers. The tests share
// constant data only and can run in any order.
const char* FaultName(PasswordFault fault)
{
    // Without a default label, a compiler that checks switches over enums can point out an
    // enumerator that has no name here.
    switch (fault)
    {
    case PasswordFault::None:
        return "None";
    case PasswordFault::Prohibited:
        return "Prohibited";
    case PasswordFault::NotInPdfDocEncoding:
        return "NotInPdfDocEncoding";
    }
    // Two different values without a name would both give "?" and compare equal, so a new
    // enumerator needs a case of its own.
    return "?";
}

// Gives literals that are compared by content with EXPECT_STREQ; the fallback follows the same
// rule as in FaultName.
const char* VerdictName(PasswordVerdict verdict)
{
    switch (verdict)
    {
    case PasswordVerdict::Accepted:
        return "Accepted";
    case PasswordVerdict::BothEmpty:
        return "BothEmpty";
    case PasswordVerdict::OpenPasswordFault:
        return "OpenPasswordFault";
    case PasswordVerdict::PermissionsPasswordFault:
        return "PermissionsPasswordFault";
    case PasswordVerdict::SameSignificantPart:
        return "SameSignificantPart";
    }
    return "?";
}

// One row of the table below. The fault decides which expectation counts: bytes for None,
// character for the others.
struct EncodingCase
{
    const char* what;
    SecurityLevel level;
    const char* password; // UTF-8
    const char* bytes;    // expected, when there is no fault
    PasswordFault fault;
    wxUint32 character; // the offending character, when there is a fault
};

// Literals are split where a letter such as b follows a hex escape, since "\xA0b" would be read as
// one longer escape. The same é is the single byte E9 in PDFDocEncoding but C3 A9 in UTF-8, and e
// followed by U+0301 must end up as that same é at both kinds of level. PDFDocEncoding gives byte
// A0 to the euro sign, so the no-break space U+00A0 cannot be stored there, while SASLprep turns
// it into a plain space.
const EncodingCase EncodingCases[] = {
    // 40 and 128 bit: PDFDocEncoding, cut to 32 bytes.
    {"accented letter", SecurityLevel::Bits128, "caf\xC3\xA9", "caf\xE9", PasswordFault::None, 0},
    {"accent typed apart", SecurityLevel::Bits40, "cafe\xCC\x81", "caf\xE9", PasswordFault::None, 0},
    {"euro, bullet and ligature", SecurityLevel::Bits128, "\xE2\x82\xAC\xE2\x80\xA2\xEF\xAC\x81", "\xA0\x80\x93",
     PasswordFault::None, 0},
    {"quotes and backslashes", SecurityLevel::Bits40, "a \"b\" \\", "a \"b\" \\", PasswordFault::None, 0},
    {"longer than 32", SecurityLevel::Bits128, "0123456789012345678901234567890123456789",
     "01234567890123456789012345678901", PasswordFault::None, 0},
    {"empty", SecurityLevel::Bits128, "", "", PasswordFault::None, 0},
    {"Chinese", SecurityLevel::Bits128, "ab\xE4\xB8\xAD", nullptr, PasswordFault::NotInPdfDocEncoding, 0x4E2D},
    {"Cyrillic", SecurityLevel::Bits40, "\xD0\x96", nullptr, PasswordFault::NotInPdfDocEncoding, 0x0416},
    {"no-break space", SecurityLevel::Bits128,
     "a\xC2\xA0"
     "b",
     nullptr, PasswordFault::NotInPdfDocEncoding, 0xA0},
    {"tab", SecurityLevel::Bits128, "a\tb", nullptr, PasswordFault::Prohibited, 0x09},
    // 256-bit AES: UTF-8 after SASLprep, cut to 127 bytes.
    {"accented letter at AES", SecurityLevel::Aes256, "caf\xC3\xA9", "caf\xC3\xA9", PasswordFault::None, 0},
    {"accent typed apart at AES", SecurityLevel::Aes256, "cafe\xCC\x81", "caf\xC3\xA9", PasswordFault::None, 0},
    {"Chinese at AES", SecurityLevel::Aes256, "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87",
     PasswordFault::None, 0},
    {"soft hyphen mapped to nothing", SecurityLevel::Aes256,
     "I\xC2\xAD"
     "X",
     "IX", PasswordFault::None, 0},
    {"no-break and ideographic spaces", SecurityLevel::Aes256,
     "a\xC2\xA0"
     "b\xE3\x80\x80"
     "c",
     "a b c", PasswordFault::None, 0},
    {"compatibility forms", SecurityLevel::Aes256, "\xC2\xAA\xE2\x85\xA8\xEF\xAC\x81", "aIXfi", PasswordFault::None, 0},
    {"control character", SecurityLevel::Aes256, "a\x07", nullptr, PasswordFault::Prohibited, 0x07},
    {"private use", SecurityLevel::Aes256, "a\xEE\x80\x80", nullptr, PasswordFault::Prohibited, 0xE000},
    {"unassigned", SecurityLevel::Aes256, "\xCD\xB8", nullptr, PasswordFault::Prohibited, 0x0378},
    {"direction mark", SecurityLevel::Aes256, "a\xE2\x80\x8F", nullptr, PasswordFault::Prohibited, 0x200F},
    {"non-character", SecurityLevel::Aes256, "\xEF\xBF\xBE", nullptr, PasswordFault::Prohibited, 0xFFFE},
};
} // namespace

TEST(EncodePassword, GivesTheBytesEachLevelStores)
{
    for (const auto& c : EncodingCases)
    {
        // FromUTF8 gives an empty string for malformed input, so a row's password has to be valid
        // UTF-8 or it would test the empty password instead.
        const EncodedPassword encoded = EncodePassword(c.level, wxString::FromUTF8(c.password));
        EXPECT_STREQ(FaultName(encoded.fault), FaultName(c.fault)) << c.what;
        // Branches on the expected fault, because rows with a fault hold a null bytes pointer that
        // must not be compared with a string.
        if (c.fault == PasswordFault::None)
        {
            EXPECT_EQ(encoded.bytes, c.bytes) << c.what;
        }
        else
        {
            EXPECT_EQ(encoded.character.GetValue(), c.character) << c.what;
            // A refused password leaves no partial result: "ab" before the Chinese letter must not
            // come back as bytes.
            EXPECT_TRUE(encoded.bytes.empty()) << c.what;
        }
    }
}

TEST(EncodePassword, CutsAesPasswordsAt127Bytes)
{
    const EncodedPassword ascii = EncodePassword(SecurityLevel::Aes256, wxString(200, 'a'));
    EXPECT_EQ(ascii.bytes, std::string(127, 'a'));
    // Two bytes a letter: the cut falls inside the 64th, as every reader cuts it.
    wxString umlauts;
    // 100 letters make 200 bytes. The first 63 take 126 of them, so byte 127 is C3, the first half
    // of letter 64.
    for (int i = 0; i < 100; ++i)
        umlauts += wxString::FromUTF8("\xC3\xBC");
    const EncodedPassword cut = EncodePassword(SecurityLevel::Aes256, umlauts);
    // Stops the test here on a wrong size, since back() on an empty string is undefined.
    ASSERT_EQ(cut.bytes.size(), 127u);
    EXPECT_EQ(cut.bytes.back(), '\xC3');
    // SASLprep alone keeps everything.
    EXPECT_EQ(SaslPreparedPassword(wxString(200, 'a')).bytes.size(), 200u);
}

TEST(ReviewPasswords, RefusesWhatTheLevelCannotStoreAndNotesPasswordsThatAgreeWhereTheyCount)
{
    // x40 and x38yy first differ at character 39, beyond a cut at 32 but within one at 127.
    // differAt31 has its y at character 31, so it still differs from x40 after the cut at 32.
    const wxString x40(40, 'x');
    const wxString x38yy = wxString(38, 'x') + "yy";
    const wxString differAt31 = wxString(30, 'x') + "y" + wxString(9, 'x');
    const struct
    {
        SecurityLevel level;
        // A label for failure output, not the open password; that is openText.
        const char* open;
        wxString openText;
        wxString permissionsText;
        PasswordVerdict verdict;
        // The length at which both passwords are cut, set only for SameSignificantPart and 0 for
        // the other verdicts.
        size_t significant;
    } cases[] = {
        {SecurityLevel::None, "both empty at none", "", "", PasswordVerdict::Accepted, 0},
        {SecurityLevel::Bits40, "both empty", "", "", PasswordVerdict::BothEmpty, 0},
        {SecurityLevel::Bits128, "both empty", "", "", PasswordVerdict::BothEmpty, 0},
        {SecurityLevel::Aes256, "both empty", "", "", PasswordVerdict::BothEmpty, 0},
        {SecurityLevel::Bits128, "only an open password", "open", "", PasswordVerdict::Accepted, 0},
        {SecurityLevel::Bits40, "only a permissions password", "", "perm", PasswordVerdict::Accepted, 0},
        {SecurityLevel::Bits128, "Chinese open password", wxString::FromUTF8("\xE4\xB8\xAD"), "perm",
         PasswordVerdict::OpenPasswordFault, 0},
        {SecurityLevel::Bits40, "Chinese permissions password", "open", wxString::FromUTF8("\xE4\xB8\xAD"),
         PasswordVerdict::PermissionsPasswordFault, 0},
        {SecurityLevel::Aes256, "Chinese at AES", wxString::FromUTF8("\xE4\xB8\xAD"), "perm", PasswordVerdict::Accepted,
         0},
        {SecurityLevel::Aes256, "control character at AES", "open", "a\x01", PasswordVerdict::PermissionsPasswordFault,
         0},
        {SecurityLevel::None, "Chinese at none", wxString::FromUTF8("\xE4\xB8\xAD"), "", PasswordVerdict::Accepted, 0},
        {SecurityLevel::Bits128, "differ after 32", x40, x38yy, PasswordVerdict::SameSignificantPart, 32},
        {SecurityLevel::Bits40, "differ after 32", x40, x38yy, PasswordVerdict::SameSignificantPart, 32},
        {SecurityLevel::Bits128, "differ within 32", x40, differAt31, PasswordVerdict::Accepted, 0},
        {SecurityLevel::Bits128, "the same long password", x40, x40, PasswordVerdict::Accepted, 0},
        {SecurityLevel::Aes256, "differ after 32 at AES", x40, x38yy, PasswordVerdict::Accepted, 0},
        {SecurityLevel::Aes256, "differ after 127 at AES", wxString(130, 'x'), wxString(128, 'x') + "y",
         PasswordVerdict::SameSignificantPart, 127},
        // Texts that SASLprep makes one are one password: nothing to say.
        {SecurityLevel::Aes256, "differ by a soft hyphen", "ab",
         wxString::FromUTF8("a\xC2\xAD"
                            "b"),
         PasswordVerdict::Accepted, 0},
    };
    for (const auto& c : cases)
    {
        // Passwords are compared in two ways. Equal whole texts are accepted even when longer than
        // the limit, while different texts with equal stored bytes are reported: 130 x's and 128
        // x's with a y both become 127 x's at AES.
        const PasswordReview review = ReviewPasswords(c.level, c.openText, c.permissionsText);
        EXPECT_STREQ(VerdictName(review.verdict), VerdictName(c.verdict))
            << c.open << " at level " << static_cast<int>(c.level);
        EXPECT_EQ(review.significantCharacters, c.significant) << c.open << " at level " << static_cast<int>(c.level);
        // Ties message to verdict in both directions: Accepted has no text, and each other verdict
        // must have some.
        EXPECT_EQ(PasswordReviewMessage(review).empty(), c.verdict == PasswordVerdict::Accepted) << c.open;
    }
}

TEST(ReviewPasswords, MessagesNameTheCharacterAndTheLimit)
{
    // The open password is fine here, so the message has to name the permissions password, and the
    // character at fault instead of the "a" before it.
    const PasswordReview chinese = ReviewPasswords(SecurityLevel::Bits128, "ok", wxString::FromUTF8("a\xE4\xB8\xAD"));
    const wxString refusal = PasswordReviewMessage(chinese);
    EXPECT_TRUE(refusal.StartsWith("The permissions password contains")) << refusal;
    EXPECT_TRUE(refusal.Contains(wxString::FromUTF8("\"\xE4\xB8\xAD\" (U+4E2D)"))) << refusal;
    EXPECT_TRUE(refusal.Contains("256-bit AES")) << refusal;

    // A space that is no space shows by its number only.
    const PasswordReview space = ReviewPasswords(SecurityLevel::Bits40,
                                                 wxString::FromUTF8("a\xC2\xA0"
                                                                    "b"),
                                                 "");
    const wxString spaceRefusal = PasswordReviewMessage(space);
    // The comma straight after the number shows that no quoted character is put in, as a blank
    // between quotes would tell the user nothing.
    EXPECT_TRUE(spaceRefusal.StartsWith("The open password contains U+00A0,")) << spaceRefusal;

    const PasswordReview control = ReviewPasswords(SecurityLevel::Aes256, "a\x1B", "");
    EXPECT_TRUE(PasswordReviewMessage(control).Contains("U+001B")) << PasswordReviewMessage(control);

    // 33 and 34 p's differ as texts but both shrink to the same 32, which gives the verdict whose
    // message states the limit.
    const PasswordReview cut = ReviewPasswords(SecurityLevel::Bits128, wxString(33, 'p'), wxString(34, 'p'));
    EXPECT_TRUE(PasswordReviewMessage(cut).StartsWith("Only the first 32 characters")) << PasswordReviewMessage(cut);
}
