// Encryption written by libqpdf: every level with every set of restrictions.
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
    pdf->emptyPDF();
    QPDFObjectHandle page =
        pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>"));
    pdf->addPage(page, false);
    return pdf;
}

struct Opened
{
    int revision = 0;
    int permissions = 0;
    bool user = false;
    bool owner = false;
};

Opened Open(const std::string& bytes, const std::string& password)
{
    QPDF pdf;
    pdf.processMemoryFile("encrypted", bytes.data(), bytes.size(), password.c_str());
    Opened opened;
    pdf.isEncrypted(opened.revision, opened.permissions);
    opened.user = pdf.userPasswordMatched();
    opened.owner = pdf.ownerPasswordMatched();
    return opened;
}

std::string Written(int32_t level, const wxString& open, const wxString& owner, int32_t permissions)
{
    std::shared_ptr<QPDF> pdf = OnePage();
    QPDFWriter writer(*pdf);
    writer.setOutputMemory();
    EXPECT_TRUE(SetWriterEncryption(writer, level, open, owner, permissions));
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}
} // namespace

TEST(SetWriterEncryption, WritesEachLevelWithTheFlagsTheProgramExpects)
{
    const struct
    {
        int32_t level;
        int revision;
        size_t restrictions; // how many of the dialog's boxes are tried
    } levels[] = {{SECURITY_40BIT, 2, 4}, {SECURITY_128BIT, 3, PermissionCount}, {SECURITY_AES256, 6, PermissionCount}};
    for (const auto& l : levels)
    {
        // None, all, each alone and all but each: every restriction seen on its own.
        const unsigned all = (1u << l.restrictions) - 1;
        std::vector<unsigned> masks = {0, all};
        for (size_t i = 0; i < l.restrictions; ++i)
        {
            masks.push_back(1u << i);
            masks.push_back(all & ~(1u << i));
        }
        for (const unsigned mask : masks)
        {
            PermissionTicks ticks{};
            for (size_t i = 0; i < l.restrictions; ++i)
                ticks[i] = (mask >> i) & 1;
            const int32_t chosen = PermissionsFromTicks(ticks, l.level);
            const Opened opened = Open(Written(l.level, "u", "o", chosen), "u");
            EXPECT_EQ(opened.revision, l.revision);
            EXPECT_EQ(opened.permissions, DocumentPermissions(l.level, chosen))
                << "level " << l.level << " restrictions " << mask;
        }
    }
}

TEST(SetWriterEncryption, StoresThePasswordsEncodedForTheLevel)
{
    const wxString cafe = wxString::FromUTF8("caf\xC3\xA9");
    const wxString owner = wxString::FromUTF8("\xC3\x9C"
                                              "ber");
    for (const int32_t level : {SECURITY_40BIT, SECURITY_128BIT, SECURITY_AES256})
    {
        SCOPED_TRACE(level);
        const std::string document = Written(level, cafe, owner, NoRestrictions);
        const std::string openBytes = level == SECURITY_AES256 ? "caf\xC3\xA9" : "caf\xE9";
        const std::string ownerBytes = level == SECURITY_AES256 ? "\xC3\x9C"
                                                                  "ber"
                                                                : "\xDC"
                                                                  "ber";
        EXPECT_TRUE(Open(document, openBytes).user);
        EXPECT_TRUE(Open(document, ownerBytes).owner);
        // The other encoding's bytes are another password.
        const std::string wrong = level == SECURITY_AES256 ? "caf\xE9" : "caf\xC3\xA9";
        EXPECT_THROW(Open(document, wrong), QPDFExc);
    }
    // An empty permissions password is the open password.
    EXPECT_TRUE(Open(Written(SECURITY_AES256, "same", "", NoRestrictions), "same").owner);
}

TEST(SetWriterEncryption, RefusesWhatItCannotWrite)
{
    std::shared_ptr<QPDF> pdf = OnePage();
    QPDFWriter writer(*pdf);
    EXPECT_FALSE(SetWriterEncryption(writer, SECURITY_NONE, "u", "o", NoRestrictions));
    EXPECT_FALSE(SetWriterEncryption(writer, SECURITY_128BIT, wxString::FromUTF8("\xE4\xB8\xAD"), "o", NoRestrictions));
    EXPECT_FALSE(SetWriterEncryption(writer, SECURITY_AES256, "u", "o\x01", NoRestrictions));
}
