// Encryption written by libqpdf: level, passwords and permission flags onto a writer.
#pragma once

#include <cstdint>
#include <string>

class QPDFWriter;

/// The encryption libqpdf writes.
enum class PdfEncryption
{
    None,
    /// RC4, 40-bit key, revision 2.
    Rc4Bits40,
    /// RC4, 128-bit key, revision 3.
    Rc4Bits128,
    /// AES, 256-bit key, revision 6 (PDF 2.0).
    Aes256
};

/// Passwords (UTF-8) and the PDF permission value for a document to write.
struct EncryptionRequest
{
    PdfEncryption method = PdfEncryption::None;
    std::string openPassword;
    /// Empty: the open password stands in, as with Ghostscript's switches.
    std::string permissionsPassword;
    /// The value of /P, as the security dialog builds it.
    int32_t permissions = -4;
};

/// The /P value the writer stores for a request. libqpdf sets permission bits in groups
/// the format defines, so a few combinations come out with an equivalent value: at
/// 128 bit, printing refused also refuses high-resolution printing; at 256 bit the
/// accessibility bit is always set (the format no longer lets it be cleared).
int32_t WrittenPermissions(PdfEncryption method, int32_t permissions);

/// Sets up the writer to encrypt at the request's level; nothing for None. Passwords are
/// stored as the level defines them, as with the Ghostscript method (SetWriterEncryption);
/// one that the level cannot store leaves the writer unencrypted, which the result check
/// refuses.
void ApplyEncryption(QPDFWriter& writer, const EncryptionRequest& request);
