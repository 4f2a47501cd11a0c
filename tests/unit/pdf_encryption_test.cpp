// The permission value libqpdf writes, predicted for every restriction the dialog offers.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

#include "document/pdf_encryption.h"
#include "document/security.h"

namespace
{
/// Encrypts a one-page document in memory and reads back revision and /P.
void WriteAndRead(const EncryptionRequest& request, int* revision, int* permissions)
{
    QPDF pdf;
    pdf.emptyPDF();
    pdf.addPage(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 10 10] >>")), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    ApplyEncryption(writer, request);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    QPDF back;
    back.processInputSource(std::make_shared<BufferInputSource>("encrypted", buffer.get()),
                            request.openPassword.c_str());
    *revision = 0;
    *permissions = 0;
    back.isEncrypted(*revision, *permissions);
}
} // namespace

TEST(PdfEncryption, WrittenPermissionsAreWhatLibqpdfWritesForTheDialogsRestrictions)
{
    const struct
    {
        PdfEncryption method;
        int32_t level;
        int revision;
    } levels[] = {
        {PdfEncryption::Rc4Bits40, SECURITY_40BIT, 2},
        {PdfEncryption::Rc4Bits128, SECURITY_128BIT, 3},
        // The dialog's 128-bit restrictions all apply at 256 bit too.
        {PdfEncryption::Aes256, SECURITY_128BIT, 6},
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
            const int32_t asked = PermissionsFromTicks(ticks, level.level);
            int revision = 0;
            int written = 0;
            WriteAndRead({level.method, "open", "owner", asked}, &revision, &written);
            ASSERT_EQ(revision, level.revision);
            ASSERT_EQ(written, WrittenPermissions(level.method, asked)) << "asked " << asked;
        }
    }
}

TEST(PdfEncryption, PermissionsComeOutAsAskedWhereTheFormatCanSayThem)
{
    const struct
    {
        PdfEncryption method;
        int32_t asked;
        int32_t written;
    } cases[] = {
        {PdfEncryption::Rc4Bits40, -4 - 4 - 8 - 16 - 32, -4 - 4 - 8 - 16 - 32},
        {PdfEncryption::Rc4Bits128, -4 - 16 - 2048, -4 - 16 - 2048},
        {PdfEncryption::Rc4Bits128, -4 - 512, -4 - 512},
        // Printing refused takes high-resolution printing with it.
        {PdfEncryption::Rc4Bits128, -4 - 4, -4 - 4 - 2048},
        // Revision 6 keeps the accessibility bit set.
        {PdfEncryption::Aes256, -4 - 512 - 16, -4 - 16},
        {PdfEncryption::None, -4 - 4, -4 - 4},
    };
    for (auto& c : cases)
        EXPECT_EQ(WrittenPermissions(c.method, c.asked), c.written) << c.asked;
}

TEST(PdfEncryption, AnEmptyPermissionsPasswordMeansTheOpenPasswordOpensWithFullRights)
{
    QPDF pdf;
    pdf.emptyPDF();
    pdf.addPage(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 10 10] >>")), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    ApplyEncryption(writer, {PdfEncryption::Aes256, "only one", "", -4 - 16});
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    QPDF back;
    back.processInputSource(std::make_shared<BufferInputSource>("encrypted", buffer.get()), "only one");
    EXPECT_TRUE(back.ownerPasswordMatched());
}

TEST(PdfEncryption, PasswordsAreStoredAsTheGhostscriptMethodStoresThem)
{
    // PDFDocEncoding at 128 bit: "café" is the four bytes every reader tries.
    QPDF pdf;
    pdf.emptyPDF();
    pdf.addPage(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 10 10] >>")), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    ApplyEncryption(writer, {PdfEncryption::Rc4Bits128, "caf\xC3\xA9", "owner", -4});
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    QPDF back;
    back.processInputSource(std::make_shared<BufferInputSource>("encrypted", buffer.get()), "caf\xE9");
    EXPECT_TRUE(back.userPasswordMatched());
}
