// A PDF of the pages chosen from one file, turned and padded, with its structure following them.
#include "document/page_selection.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "document/dropped_pages.h"
#include "document/input_files.h"
#include "document/new_objects.h"
#include "document/page_range.h"
#include "document/pdf_trees.h"

namespace
{
using ObjectSet = std::set<QPDFObjGen>;

std::string NameOf(QPDFObjectHandle object)
{
    return object.isName() ? object.getName() : std::string();
}

/// A key of a page or of the page-tree node it inherits it from; uninitialized when none has it.
QPDFObjectHandle Inherited(QPDFObjectHandle page, const char* key)
{
    ObjectSet seen;
    for (QPDFObjectHandle node = page; node.isDictionary(); node = node.getKey("/Parent"))
    {
        if (node.hasKey(key))
            return node.getKey(key);
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
    }
    return QPDFObjectHandle();
}

/// A copy that can be changed without changing what it was copied from.
QPDFObjectHandle OwnCopy(QPDFObjectHandle object)
{
    return object.isIndirect() || object.isScalar() ? object : object.shallowCopy();
}

int FirstFreeNumber(QPDF& pdf)
{
    int next = 1;
    for (const auto& entry : pdf.getXRefTable())
        next = std::max(next, entry.first.getObj() + 1);
    QPDFObjectHandle size = pdf.getTrailer().getKey("/Size");
    if (size.isInteger() && size.getIntValue() > next && size.getIntValue() < INT32_MAX)
        next = static_cast<int>(size.getIntValue());
    return next;
}

/// The label a page shows: its own range's style and prefix, numbered from where it stands.
QPDFObjectHandle PageLabel(NumberTreeEntries ranges, long long index)
{
    std::pair<long long, QPDFObjectHandle>* own = nullptr;
    std::pair<long long, QPDFObjectHandle> found;
    for (auto range : ranges)
    {
        if (range.first <= index && range.second.isDictionary() && (!own || range.first >= own->first))
        {
            found = range;
            own = &found;
        }
    }
    QPDFObjectHandle label = QPDFObjectHandle::newDictionary();
    if (!own)
    {
        // Before the first range a viewer shows the page's number.
        label.replaceKey("/S", QPDFObjectHandle::newName("/D"));
        label.replaceKey("/St", QPDFObjectHandle::newInteger(index + 1));
        return label;
    }
    QPDFObjectHandle style = own->second.getKey("/S");
    if (style.isName())
        label.replaceKey("/S", QPDFObjectHandle::newName(style.getName()));
    QPDFObjectHandle prefix = own->second.getKey("/P");
    if (prefix.isString())
        label.replaceKey("/P", QPDFObjectHandle::newString(prefix.getStringValue()));
    QPDFObjectHandle start = own->second.getKey("/St");
    const long long first = start.isInteger() && start.getIntValue() > 0 ? start.getIntValue() : 1;
    label.replaceKey("/St", QPDFObjectHandle::newInteger(first + index - own->first));
    return label;
}

/// Label ranges for pages with the given labels, one range wherever the numbering breaks.
QPDFObjectHandle LabelRanges(std::vector<QPDFObjectHandle> labels)
{
    std::vector<QPDFObjectHandle> numbers;
    QPDFObjectHandle previous;
    for (size_t i = 0; i < labels.size(); ++i)
    {
        QPDFObjectHandle label = labels[i];
        if (previous.isInitialized() && label.getKey("/S").unparse() == previous.getKey("/S").unparse()
            && label.getKey("/P").unparse() == previous.getKey("/P").unparse()
            && label.getKey("/St").getIntValue() == previous.getKey("/St").getIntValue() + 1)
        {
            previous = label;
            continue;
        }
        numbers.push_back(QPDFObjectHandle::newInteger(static_cast<long long>(i)));
        QPDFObjectHandle written = label.shallowCopy();
        if (written.getKey("/St").getIntValue() == 1)
            written.removeKey("/St");
        numbers.push_back(written);
        previous = label;
    }
    return QPDFObjectHandle::newDictionary({{"/Nums", QPDFObjectHandle::newArray(numbers)}});
}

/// A second page object for a page chosen again: the same content and resources, its own
/// annotations, without form widgets (the field stays on the first copy) and without tags.
QPDFObjectHandle SecondCopy(NewObjects& objects, QPDFObjectHandle page)
{
    QPDFObjectHandle copy = objects.Make(page.shallowCopy());
    copy.removeKey("/StructParents");
    copy.removeKey("/B");
    QPDFObjectHandle annots = page.getKey("/Annots");
    if (!annots.isArray())
        return copy;
    std::vector<QPDFObjectHandle> own;
    for (auto& annot : annots.aitems())
    {
        if (!annot.isDictionary())
            continue;
        const std::string subtype = NameOf(annot.getKey("/Subtype"));
        if (subtype == "/Widget" || subtype == "/Popup")
            continue;
        QPDFObjectHandle annotCopy = annot.shallowCopy();
        annotCopy.removeKey("/Popup");
        annotCopy.removeKey("/StructParent");
        annotCopy.replaceKey("/P", copy);
        own.push_back(objects.Make(annotCopy));
    }
    if (own.empty())
        copy.removeKey("/Annots");
    else
        copy.replaceKey("/Annots", QPDFObjectHandle::newArray(own));
    return copy;
}

/// Moves what a page inherits from the page tree onto the page, which is about to get a new parent.
void TakeInherited(QPDFObjectHandle page)
{
    for (const char* key : {"/Resources", "/MediaBox", "/CropBox", "/Rotate"})
    {
        if (page.hasKey(key))
            continue;
        QPDFObjectHandle value = Inherited(page, key);
        if (value.isInitialized())
            page.replaceKey(key, OwnCopy(value));
    }
}

void Turn(QPDFObjectHandle page, int quarterTurns)
{
    QPDFObjectHandle rotate = page.getKey("/Rotate");
    long long degrees = rotate.isInteger() ? rotate.getIntValue() : 0;
    degrees = ((degrees / 90 + quarterTurns) % 4 + 4) % 4 * 90;
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(degrees));
}

void Select(const std::string& input, const PageSelection& selection, const std::string& output, SelectedPages* result)
{
    // Read through the merge's own file source: libqpdf's seeks for every token it reads.
    InputFiles files;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(true);
    pdf.processInputSource(files.Open(input, 0));
    const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    result->filePages = static_cast<int>(pages.size());
    const PageRange range = ParsePageRange(selection.pages, result->filePages);
    if (!range.IsValid())
    {
        result->refusal = range.error;
        return;
    }
    QPDFObjectHandle root = pdf.getRoot();
    const NumberTreeEntries labelRanges = ReadNumberTree(root.getKey("/PageLabels"));
    NewObjects objects(pdf, FirstFreeNumber(pdf));

    ObjectSet chosen;
    std::vector<QPDFObjectHandle> kept;
    std::vector<QPDFObjectHandle> labels;
    for (int number : range.pages)
    {
        QPDFObjectHandle page = pages[static_cast<size_t>(number - 1)];
        if (chosen.insert(page.getObjGen()).second)
        {
            TakeInherited(page);
            Turn(page, selection.quarterTurns);
            kept.push_back(page);
        }
        else
            kept.push_back(SecondCopy(objects, page));
        labels.push_back(PageLabel(labelRanges, number - 1));
    }
    ObjectSet dropped;
    for (auto& page : pages)
    {
        if (!chosen.count(page.getObjGen()))
            dropped.insert(page.getObjGen());
    }

    QPDFObjectHandle tree =
        objects.Make(QPDFObjectHandle::newDictionary({{"/Type", QPDFObjectHandle::newName("/Pages")}}));
    if (selection.padOdd && kept.size() % 2 == 1)
        kept.push_back(objects.Make(BlankPageLike(kept.back())));
    for (auto& page : kept)
        page.replaceKey("/Parent", tree);
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(kept));
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(kept.size())));
    root.replaceKey("/Pages", tree);
    // The blank page has no label of its own: it continues the numbering before it.
    if (!labelRanges.empty())
        root.replaceKey("/PageLabels", LabelRanges(labels));

    DropPageReferences(pdf, std::move(dropped), objects, kept);
    pdf.updateAllPagesCache();

    QPDFWriter writer(pdf, output.c_str());
    writer.setPreserveEncryption(false);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    // libqpdf does not pass on every failure to read stream data while writing.
    size_t failedInput = 0;
    std::string failure;
    if (files.Failed(&failedInput, &failure))
        throw std::runtime_error(failure);
    result->pages = static_cast<int>(kept.size());
    result->written = true;
}
} // namespace

SelectedPages WriteSelectedPages(const std::string& input, const PageSelection& selection, const std::string& output)
{
    SelectedPages result;
    try
    {
        Select(input, selection, output, &result);
    }
    catch (const std::exception& e)
    {
        result.written = false;
        result.error = e.what();
    }
    return result;
}

QPDFObjectHandle BlankPageLike(QPDFObjectHandle page)
{
    QPDFObjectHandle blank = QPDFObjectHandle::newDictionary();
    blank.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    blank.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    blank.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 612 792]"));
    for (const char* key : {"/MediaBox", "/CropBox", "/Rotate"})
    {
        QPDFObjectHandle value = page.getKey(key);
        if (!value.isNull())
            blank.replaceKey(key, OwnCopy(value));
    }
    return blank;
}
