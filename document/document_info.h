// The merged document's information (Info dictionary and XMP metadata), taken from one input.
#pragma once

#include <optional>
#include <string>

class NewObjects;
class QPDF;

/// The descriptive fields a merged document takes from its first input, as UTF-8.
struct DocumentInformation
{
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> subject;
    std::optional<std::string> keywords;
};

/// Title, Author, Subject and Keywords of an open PDF's Info dictionary (decrypted, as
/// libqpdf hands them out); fields that are missing or not text stay empty.
DocumentInformation ReadDocumentInformation(QPDF& input);

/// Replaces the document's Info dictionary and XMP metadata with new ones holding exactly
/// `info`, this program as Producer and the present time as creation and modification
/// date. Nothing of what the document held before is kept.
void WriteDocumentInformation(NewObjects& objects, const DocumentInformation& info);

/// The Producer the program writes: its name and version.
std::string ProducerName();
