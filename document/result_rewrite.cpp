// What the program writes into Ghostscript's merged document itself before it is checked.
#include "document/result_rewrite.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstring>
#include <memory>
#include <set>

#include "document/document_info.h"
#include "document/incremental_update.h"
#include "document/mapped_file.h"
#include "document/merged_outline.h"
#include "document/new_objects.h"
#include "document/page_labels.h"
#include "document/page_references.h"

namespace
{
/// Opens an input again for what the result takes from it; null when it cannot be read.
std::unique_ptr<QPDF> OpenInput(const std::string& path)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->setAttemptRecovery(true);
    try
    {
        pdf->processFile(path.c_str());
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    return pdf;
}

bool IsFileSpecification(QPDFObjectHandle fs)
{
    if (fs.isString())
        return true;
    if (!fs.isDictionary() || fs.isStream())
        return false;
    QPDFObjectHandle type = fs.getKey("/Type");
    if (type.isName())
        return type.getName() == "/Filespec" || type.getName() == "/F";
    for (const char* key : {"/F", "/UF", "/DOS", "/Mac", "/Unix", "/EF"})
        if (fs.hasKey(key))
            return true;
    return false;
}

bool IsBrokenAttachment(QPDFObjectHandle annotation)
{
    if (!annotation.isDictionary())
        return false;
    QPDFObjectHandle subtype = annotation.getKey("/Subtype");
    return subtype.isName() && subtype.getName() == "/FileAttachment" && !IsFileSpecification(annotation.getKey("/FS"));
}

DocumentInformation FirstInputInformation(const std::vector<ResultInput>& inputs)
{
    if (inputs.empty() || !inputs.front().pdf)
        return DocumentInformation();
    std::unique_ptr<QPDF> first = OpenInput(inputs.front().path);
    if (!first)
        return DocumentInformation();
    try
    {
        return ReadDocumentInformation(*first);
    }
    catch (const std::exception&)
    {
        return DocumentInformation();
    }
}

void WritePageLabels(NewObjects& result, const std::vector<ResultInput>& inputs)
{
    MergedPageLabels labels;
    for (const auto& input : inputs)
    {
        std::unique_ptr<QPDF> own;
        // Labels follow an input's pages only when all of them arrived in order.
        if (input.pdf && input.hasPageLabels && input.complete)
            own = OpenInput(input.path);
        try
        {
            labels.Add(own.get(), input.firstPage, input.pages);
        }
        catch (const std::exception&)
        {
            labels.Add(nullptr, input.firstPage, input.pages);
        }
    }
    labels.Write(result);
}

void GroupBookmarks(NewObjects& result, const std::vector<QPDFObjectHandle>& pages,
                    const std::vector<ResultInput>& inputs)
{
    std::vector<FileOutlineEntry> files;
    for (const auto& input : inputs)
    {
        FileOutlineEntry entry;
        entry.title = input.title;
        // An input that delivered no page gets an entry that points nowhere.
        entry.firstPage = input.pages > 0 ? input.firstPage : -1;
        files.push_back(entry);
    }
    GroupOutlineByFile(result, pages, files);
}

/// The outline's items that were in the document before: joined to new ones, they changed.
void AddOutlineItems(QPDFObjectHandle node, int firstNew, std::set<QPDFObjGen>& seen,
                     std::vector<QPDFObjectHandle>& changed)
{
    for (QPDFObjectHandle item = node.getKey("/First"); item.isDictionary(); item = item.getKey("/Next"))
    {
        if (!item.isIndirect() || !seen.insert(item.getObjGen()).second)
            break;
        if (item.getObjectID() < firstNew)
            changed.push_back(item);
        AddOutlineItems(item, firstNew, seen, changed);
    }
}

bool Contains(const MappedFile& file, const char* text)
{
    return memmem(file.Data(), file.Size(), text, std::strlen(text)) != nullptr;
}
} // namespace

int RemoveBrokenAttachments(const std::vector<QPDFObjectHandle>& pages, std::vector<QPDFObjectHandle>* changedPages)
{
    int removed = 0;
    for (QPDFObjectHandle page : pages)
    {
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (!annotations.isArray())
            continue;
        std::vector<QPDFObjectHandle> kept;
        for (auto& annotation : annotations.aitems())
        {
            if (IsBrokenAttachment(annotation))
                ++removed;
            else
                kept.push_back(annotation);
        }
        if (kept.size() != static_cast<size_t>(annotations.getArrayNItems()))
        {
            page.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
            if (changedPages)
                changedPages->push_back(page);
        }
    }
    return removed;
}

RewriteOutcome RewriteResult(const std::string& from, const std::string& to, const ResultRewrite& rewrite,
                             const std::atomic<bool>& cancelled)
{
    try
    {
        // Read in place: through a FILE* every object costs a seek and a read.
        const MappedFile file(from);
        QPDF result;
        result.setSuppressWarnings(true);
        if (file.IsMapped())
            result.processInputSource(file.Source(from), rewrite.password.c_str());
        else
            result.processFile(from.c_str(), rewrite.password.c_str());

        // What changes is appended to Ghostscript's document as an update, unless the
        // document gets an encryption of its own: then it is written whole.
        bool plainTree = false;
        const std::vector<QPDFObjectHandle> pages = PageReferences(result, file, &plainTree);
        // A page tree libqpdf mended has changed where no update would show it.
        const UpdateBase base = rewrite.encrypt || !plainTree ? UpdateBase() : ReadUpdateBase(result, file);
        NewObjects objects = base.Usable() ? NewObjects(result, base.firstFree) : NewObjects(result);

        WriteDocumentInformation(objects, FirstInputInformation(rewrite.inputs));
        if (cancelled)
            return RewriteOutcome::Cancelled;
        WritePageLabels(objects, rewrite.inputs);
        if (cancelled)
            return RewriteOutcome::Cancelled;
        if (rewrite.entryPerFile)
            GroupBookmarks(objects, pages, rewrite.inputs);
        std::vector<QPDFObjectHandle> changed{result.getRoot()};
        // Reading every page for an attachment costs a long document most of this work;
        // names are stored in the clear, so a document without the word has none.
        if (!base.Usable() || Contains(file, "FileAttachment") || Contains(file, "/ObjStm"))
            RemoveBrokenAttachments(pages, &changed);
        if (cancelled)
            return RewriteOutcome::Cancelled;

        if (base.Usable())
        {
            std::set<QPDFObjGen> seen;
            AddOutlineItems(result.getRoot().getKey("/Outlines"), base.firstFree, seen, changed);
            if (!WriteUpdate(result, file, base, changed, objects, to))
                return RewriteOutcome::Failed;
        }
        else
        {
            QPDFWriter writer(result, to.c_str());
            // Streams go through as they are stored: nothing is decoded and compressed again.
            writer.setDecodeLevel(qpdf_dl_none);
            if (rewrite.encrypt && !rewrite.encrypt(writer))
                return RewriteOutcome::NotEncrypted;
            writer.write();
        }
    }
    catch (const std::exception&)
    {
        return RewriteOutcome::Failed;
    }
    return cancelled ? RewriteOutcome::Cancelled : RewriteOutcome::Done;
}
