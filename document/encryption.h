// Encryption written by libqpdf: the writer's settings for a security choice, and the flags it stores.
#pragma once

#include <wx/string.h>

#include <cstdint>

#include "document/security.h"

class QPDFWriter;

/// Sets `writer` to encrypt as `security` says: 40 bit (revision 2), 128 bit (revision 3)
/// or 256-bit AES (revision 6). The passwords are as the user typed them and are encoded
/// here for the level; an empty permissions password is replaced by the open password.
/// Returns false, leaving the writer as it was, at level none or when a password cannot
/// be encoded for the level (the result check then refuses the unencrypted document).
bool SetWriterEncryption(QPDFWriter& writer, const SecuritySettings& security);

/// The /P value the writer stores for `permissions` at a level. libqpdf sets permission
/// bits in groups the format defines, so a few combinations come out with an equivalent
/// value: at 128 bit, printing refused also refuses high-resolution printing; at 256 bit
/// the accessibility bit is always set (the format no longer lets it be cleared).
int32_t WrittenPermissions(SecurityLevel level, int32_t permissions);
