// Encryption written by libqpdf.
#include "document/encryption.h"

#include <qpdf/QPDFWriter.hh>

#include "document/passwords.h"
#include "document/security.h"

namespace
{
bool Allows(int32_t permissions, int32_t bit)
{
    return (permissions & bit) != 0;
}

} // namespace

bool SetWriterEncryption(QPDFWriter& writer, int32_t level, const wxString& openPassword,
                         const wxString& permissionsPassword, int32_t permissions)
{
    if (!IsEncryptedLevel(level))
        return false;
    const EncodedPassword open = EncodePassword(level, openPassword);
    const EncodedPassword owner =
        EncodePassword(level, permissionsPassword.empty() ? openPassword : permissionsPassword);
    if (open.fault != PasswordFault::None || owner.fault != PasswordFault::None)
        return false;

    // libqpdf takes the restrictions one by one and computes the same flags again.
    const int32_t p = DocumentPermissions(level, permissions);
    const bool print = Allows(p, 4), modify = Allows(p, 8), extract = Allows(p, 16), annotate = Allows(p, 32);
    if (level == SECURITY_40BIT)
    {
        writer.setR2EncryptionParametersInsecure(open.bytes.c_str(), owner.bytes.c_str(), print, modify, extract,
                                                 annotate);
        return true;
    }
    const bool fillForms = Allows(p, 256), accessibility = Allows(p, 512), assemble = Allows(p, 1024);
    const qpdf_r3_print_e printing = !print ? qpdf_r3p_none : Allows(p, 2048) ? qpdf_r3p_full : qpdf_r3p_low;
    if (level == SECURITY_128BIT)
        writer.setR3EncryptionParametersInsecure(open.bytes.c_str(), owner.bytes.c_str(), accessibility, extract,
                                                 assemble, annotate, fillForms, modify, printing);
    else
        writer.setR6EncryptionParameters(open.bytes.c_str(), owner.bytes.c_str(), accessibility, extract, assemble,
                                         annotate, fillForms, modify, printing, true);
    return true;
}
