// What the program writes into Ghostscript's merged document itself before it is checked.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class QPDF;
class QPDFObjectHandle;
class QPDFWriter;

/// One input of a merge, as its pages landed in the result.
struct ResultInput
{
    /// Its path, as bytes for the file system.
    std::string path;
    /// The title of its bookmark (UTF-8).
    std::string title;
    bool pdf = false;
    /// A PDF with page labels of its own.
    bool hasPageLabels = false;
    /// Index of its first page in the result, from 0.
    long long firstPage = 0;
    /// Pages it delivered.
    long long pages = 0;
    /// Every page of it arrived, in order: its own page labels can follow its pages.
    bool complete = false;
};

/// What the rewrite needs to know about a merge.
struct ResultRewrite
{
    std::vector<ResultInput> inputs;
    /// One top-level bookmark per input, holding the bookmarks of its pages.
    bool entryPerFile = false;
    /// Opens a result Ghostscript encrypted (the password's bytes as the encryption uses
    /// them); that encryption is written again as it was.
    std::string password;
    /// When set, encrypts the rewritten document instead; false when it cannot.
    std::function<bool(QPDFWriter&)> encrypt;
};

enum class RewriteOutcome
{
    Done,
    Cancelled,
    /// `encrypt` refused.
    NotEncrypted,
    Failed
};

/// Reads Ghostscript's merged document at `from` and writes it to `to` with what
/// pdfwrite gets wrong put right:
/// - page labels: each input's own ranges moved to where its pages landed, an input
///   without labels numbered with the merged document's page numbers, none when no
///   input had any (pdfwrite keeps only the last input's, applied from the first page);
/// - document information: Title, Author, Subject and Keywords of the first input, in
///   the Info dictionary and the XMP metadata alike, this program as Producer
///   (pdfwrite mixes the inputs' and, for an encrypted input, adds stray bytes);
/// - with `entryPerFile`, one top-level bookmark per input pointing at its first page,
///   holding every bookmark whose destination lies in its pages;
/// - file-attachment annotations whose file specification is none are removed
///   (pdfwrite can leave them pointing at unrelated objects).
/// Pages and their content are kept byte for byte: the changes follow Ghostscript's
/// document as an incremental update, unless `encrypt` encrypts the document anew or its
/// form rules an update out; then it is written whole. `cancelled` is looked at between steps.
RewriteOutcome RewriteResult(const std::string& from, const std::string& to, const ResultRewrite& rewrite,
                             const std::atomic<bool>& cancelled);

/// Removes from `pages` file-attachment annotations whose /FS is not a file specification (a string,
/// or a dictionary that names or embeds a file); returns how many went. The pages that
/// lost one are added to `changedPages` when given.
int RemoveBrokenAttachments(const std::vector<QPDFObjectHandle>& pages,
                            std::vector<QPDFObjectHandle>* changedPages = nullptr);
