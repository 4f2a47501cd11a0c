// Encryption written by libqpdf: every level with every set of restrictions, and the flags it stores.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>
#include <vector>

#include "document/encryption.h"
#include "document/passwords.h"
#include "document/security.h"

namespace
{
/// A one-page document made by libqpdf itself.
std::shared_ptr<QPDF> OnePage()
{
    auto pdf = std::make_shared<QPDF>();
    // Sets up an empty document without reading a file; it has to come before objects are made and
    // pages added.
    pdf->emptyPDF();
    QPDFObjectHandle page =
        pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>"));
    // The false means that the page is added at the end.
    pdf->addPage(page, false);
    return pdf;
}

// What libqpdf reports about a document it has read back. The tests expect the revisions 2, 3 and
// 6, so the initial 0 cannot pass for one of them.
struct Opened
{
    int revision = 0;
    int permissions = 0;
    bool user = false;
    bool owner = false;
};

// Throws QPDFExc when the password is neither the open nor the permissions password; one test
// relies on that. Both flags can be set at once when the two passwords are the same.
Opened Open(const std::string& bytes, const std::string& password)
{
    QPDF pdf;
    // The bytes are read in place and not copied, so they must outlive pdf, as the caller's string
    // does here.
    pdf.processMemoryFile("encrypted", bytes.data(), bytes.size(), password.c_str());
    Opened opened;
    pdf.isEncrypted(opened.revision, opened.permissions);
    opened.user = pdf.userPasswordMatched();
    opened.owner = pdf.ownerPasswordMatched();
    return opened;
}

SecuritySettings Security(SecurityLevel level, const wxString& open, const wxString& owner, int32_t permissions)
{
    SecuritySettings security;
    security.level = level;
    security.openPassword = open;
    security.permissionsPassword = owner;
    security.permissions = permissions;
    return security;
}

// Builds, encrypts and writes a fresh document in memory. The encryption has to be set before
// write(), and the buffer can be fetched only after it.
std::string Written(SecurityLevel level, const wxString& open, const wxString& owner, int32_t permissions)
{
    std::shared_ptr<QPDF> pdf = OnePage();
    QPDFWriter writer(*pdf);
    writer.setOutputMemory();
    // EXPECT and not ASSERT, because ASSERT works only in functions that return nothing.
    EXPECT_TRUE(SetWriterEncryption(writer, Security(level, open, owner, permissions)));
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // The length is given because the encrypted bytes can contain zeros, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}
} // namespace

TEST(SetWriterEncryption, WritesEachLevelWithTheFlagsTheProgramExpects)
{
    const struct
    {
        SecurityLevel level;
        int revision;
        size_t restrictions; // how many of the dialog's boxes are tried
    } levels[] = {{SecurityLevel::Bits40, 2, 4},
                  {SecurityLevel::Bits128, 3, PermissionCount},
                  {SecurityLevel::Aes256, 6, PermissionCount}};
    for (const auto& l : levels)
    {
        // None, all, each alone and all but each: every restriction seen on its own.
        const unsigned all = (1u << l.restrictions) - 1;
        // With four boxes, all is 15 and the masks are 0 and 15, then 1 and 14, 2 and 13, 4 and
        // 11, 8 and 7.
        std::vector<unsigned> masks = {0, all};
        for (size_t i = 0; i < l.restrictions; ++i)
        {
            masks.push_back(1u << i);
            masks.push_back(all & ~(1u << i));
        }
        for (const unsigned mask : masks)
        {
            // Starts with every box unticked, so those beyond the level's own number stay that
            // way.
            PermissionTicks ticks{};
            for (size_t i = 0; i < l.restrictions; ++i)
                ticks[i] = (mask >> i) & 1;
            const int32_t chosen = PermissionsFromTicks(ticks, l.level);
            const Opened opened = Open(Written(l.level, "u", "o", chosen), "u");
            EXPECT_EQ(opened.revision, l.revision);
            // The stored flags are compared with the program's own forecast and not with the
            // chosen value, since the two may differ.
            EXPECT_EQ(opened.permissions, DocumentPermissions(l.level, chosen))
                << "level " << static_cast<int>(l.level) << " restrictions " << mask;
        }
    }
}

TEST(SetWriterEncryption, StoresThePasswordsEncodedForTheLevel)
{
    const wxString cafe = wxString::FromUTF8("caf\xC3\xA9");
    // The literal is split because b and e are hexadecimal digits: unsplit, they would be read as
    // part of the escape before them.
    const wxString owner = wxString::FromUTF8("\xC3\x9C"
                                              "ber");
    for (const SecurityLevel level : {SecurityLevel::Bits40, SecurityLevel::Bits128, SecurityLevel::Aes256})
    {
        SCOPED_TRACE(static_cast<int>(level));
        const std::string document = Written(level, cafe, owner, NoRestrictions);
        // AES-256 stores passwords as UTF-8, where the accented letter takes the two bytes C3 A9.
        // The older levels use one byte for it, E9.
        const std::string openBytes = level == SecurityLevel::Aes256 ? "caf\xC3\xA9" : "caf\xE9";
        const std::string ownerBytes = level == SecurityLevel::Aes256 ? "\xC3\x9C"
                                                                        "ber"
                                                                      : "\xDC"
                                                                        "ber";
        EXPECT_TRUE(Open(document, openBytes).user);
        EXPECT_TRUE(Open(document, ownerBytes).owner);
        // The other encoding's bytes are another password.
        const std::string wrong = level == SecurityLevel::Aes256 ? "caf\xE9" : "caf\xC3\xA9";
        EXPECT_THROW(Open(document, wrong), QPDFExc);
    }
    // An empty permissions password is the open password.
    EXPECT_TRUE(Open(Written(SecurityLevel::Aes256, "same", "", NoRestrictions), "same").owner);
}

TEST(SetWriterEncryption, RefusesWhatItCannotWrite)
{
    std::shared_ptr<QPDF> pdf = OnePage();
    QPDFWriter writer(*pdf);
    EXPECT_FALSE(SetWriterEncryption(writer, Security(SecurityLevel::None, "u", "o", NoRestrictions)));
    // This Chinese character has no place in the one-byte encoding of the 128-bit level, so the
    // password is refused and not altered.
    EXPECT_FALSE(SetWriterEncryption(writer, Security(SecurityLevel::Bits128, wxString::FromUTF8("\xE4\xB8\xAD"), "o",
                                                      NoRestrictions)));
    // UTF-8 could express the control character, yet it is not accepted in a password at this
    // level.
    EXPECT_FALSE(SetWriterEncryption(writer, Security(SecurityLevel::Aes256, "u", "o\x01", NoRestrictions)));
}

TEST(WrittenPermissions, AreWhatLibqpdfWritesForTheDialogsRestrictions)
{
    const struct
    {
        SecurityLevel written;
        /// The level whose restrictions the dialog offers.
        SecurityLevel level;
        int revision;
    } levels[] = {
        {SecurityLevel::Bits40, SecurityLevel::Bits40, 2},
        {SecurityLevel::Bits128, SecurityLevel::Bits128, 3},
        // The dialog's 128-bit restrictions all apply at 256 bit too.
        {SecurityLevel::Aes256, SecurityLevel::Bits128, 6},
    };
    // None, each restriction alone, both printing ones together, and all: every bit
    // libqpdf treats in a group of its own is met alone and with its group.
    std::vector<unsigned> masks = {0, (1u << PermissionCount) - 1, 1u | (1u << 7)};
    for (size_t i = 0; i < PermissionCount; ++i)
        masks.push_back(1u << i);
    for (auto& level : levels)
    {
        for (unsigned mask : masks)
        {
            PermissionTicks ticks{};
            for (size_t i = 0; i < PermissionCount; ++i)
                ticks[i] = (mask >> i) & 1u;
            // The ticks are read by the rules of the level on offer but written at the other one.
            // In the last row, 128-bit restrictions are put into an AES-256 document.
            const int32_t asked = PermissionsFromTicks(ticks, level.level);
            const Opened opened = Open(Written(level.written, "open", "owner", asked), "open");
            // ASSERT leaves the test at the first mismatch, so the remaining masks and levels are
            // then not tried.
            ASSERT_EQ(opened.revision, level.revision);
            ASSERT_EQ(opened.permissions, WrittenPermissions(level.written, asked)) << "asked " << asked;
        }
    }
}

TEST(WrittenPermissions, PermissionsComeOutAsAskedWhereTheFormatCanSayThem)
{
    // In -4 all bits but the lowest two are set, and each number subtracted clears one more.
    // Refusing printing at 128 bit asks for -4 - 4 = -8 and gives -2056, because the bit worth
    // 2048 goes too. At AES-256, -532 comes out as -20: the bit worth 512 is set again and the one
    // worth 16 stays cleared. Without encryption the value is returned as it was asked.
    const struct
    {
        SecurityLevel level;
        int32_t asked;
        int32_t written;
    } cases[] = {
        {SecurityLevel::Bits40, -4 - 4 - 8 - 16 - 32, -4 - 4 - 8 - 16 - 32},
        {SecurityLevel::Bits128, -4 - 16 - 2048, -4 - 16 - 2048},
        {SecurityLevel::Bits128, -4 - 512, -4 - 512},
        // Printing refused takes high-resolution printing with it.
        {SecurityLevel::Bits128, -4 - 4, -4 - 4 - 2048},
        // Revision 6 keeps the accessibility bit set.
        {SecurityLevel::Aes256, -4 - 512 - 16, -4 - 16},
        {SecurityLevel::None, -4 - 4, -4 - 4},
    };
    for (auto& c : cases)
        EXPECT_EQ(WrittenPermissions(c.level, c.asked), c.written) << c.asked;
}
