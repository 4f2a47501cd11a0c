// Encryption written by libqpdf: the writer's settings for a security choice, and the flags it stores.
#include "document/encryption.h"

#include <qpdf/QPDFWriter.hh>

#include "document/passwords.h"

namespace
{
bool Allows(int32_t permissions, int32_t bit)
{
    return (permissions & bit) != 0;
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

bool SetWriterEncryption(QPDFWriter& writer, const SecuritySettings& security)
{
    const SecurityLevel level = security.level;
    if (!IsEncryptedLevel(level))
        return false;
    const wxString& openPassword = security.openPassword;
    const EncodedPassword open = EncodePassword(level, openPassword);
    const EncodedPassword owner =
        EncodePassword(level, security.permissionsPassword.empty() ? openPassword : security.permissionsPassword);
    if (open.fault != PasswordFault::None || owner.fault != PasswordFault::None)
        return false;

    // libqpdf takes the restrictions one by one and computes the same flags again.
    const int32_t p = DocumentPermissions(level, security.permissions);
    const bool print = Allows(p, 4), modify = Allows(p, 8), extract = Allows(p, 16), annotate = Allows(p, 32);
    if (level == SecurityLevel::Bits40)
    {
        writer.setR2EncryptionParametersInsecure(open.bytes.c_str(), owner.bytes.c_str(), print, modify, extract,
                                                 annotate);
        return true;
    }
    const bool fillForms = Allows(p, 256), accessibility = Allows(p, 512), assemble = Allows(p, 1024);
    const qpdf_r3_print_e printing = !print ? qpdf_r3p_none : Allows(p, 2048) ? qpdf_r3p_full : qpdf_r3p_low;
    if (level == SecurityLevel::Bits128)
        writer.setR3EncryptionParametersInsecure(open.bytes.c_str(), owner.bytes.c_str(), accessibility, extract,
                                                 assemble, annotate, fillForms, modify, printing);
    else
        writer.setR6EncryptionParameters(open.bytes.c_str(), owner.bytes.c_str(), accessibility, extract, assemble,
                                         annotate, fillForms, modify, printing, true);
    return true;
}

int32_t WrittenPermissions(SecurityLevel level, int32_t permissions)
{
    if (!IsEncryptedLevel(level))
        return permissions;
    const int32_t value = Normalised(DocumentPermissions(level, permissions));
    // Revision 2 knows only bits 3 to 6; the others stay set.
    return level == SecurityLevel::Bits40 ? static_cast<int32_t>(static_cast<uint32_t>(value) | 0xF00u) : value;
}
