// Encryption written by libqpdf: level, passwords and permission flags onto a writer.
#include "document/pdf_encryption.h"

#include <qpdf/QPDFWriter.hh>

#include "document/encryption.h"
#include "document/security.h"

namespace
{
// Permission bits, numbered from 1 as the PDF format numbers them.
bool Allowed(int32_t permissions, int bit)
{
    return (static_cast<uint32_t>(permissions) >> (bit - 1)) & 1u;
}

int32_t Without(int32_t permissions, int bit)
{
    return static_cast<int32_t>(static_cast<uint32_t>(permissions) & ~(1u << (bit - 1)));
}

int32_t With(int32_t permissions, int bit)
{
    return static_cast<int32_t>(static_cast<uint32_t>(permissions) | (1u << (bit - 1)));
}

/// Bits every writer sets or clears whatever was asked: 1 and 2 clear, 7, 8 and 13 to 32 set.
int32_t Normalised(int32_t permissions)
{
    uint32_t value = static_cast<uint32_t>(permissions);
    value &= ~3u;
    value |= 0xFFFFF0C0u;
    return static_cast<int32_t>(value);
}
} // namespace

int32_t WrittenPermissions(PdfEncryption method, int32_t permissions)
{
    int32_t value = Normalised(permissions);
    switch (method)
    {
    case PdfEncryption::None:
        return permissions;
    case PdfEncryption::Rc4Bits40:
        // Revision 2 knows only bits 3 to 6; the others stay set.
        return static_cast<int32_t>(static_cast<uint32_t>(value) | 0xF00u);
    case PdfEncryption::Rc4Bits128:
    case PdfEncryption::Aes256:
        if (!Allowed(value, 3))
            value = Without(value, 12);
        if (method == PdfEncryption::Aes256)
            value = With(value, 10);
        return value;
    }
    return value;
}

void ApplyEncryption(QPDFWriter& writer, const EncryptionRequest& request)
{
    // One encoding of passwords for both ways of merging.
    const int32_t levels[] = {SECURITY_NONE, SECURITY_40BIT, SECURITY_128BIT, SECURITY_AES256};
    SetWriterEncryption(writer, levels[static_cast<int>(request.method)], wxString::FromUTF8(request.openPassword),
                        wxString::FromUTF8(request.permissionsPassword), request.permissions);
}
