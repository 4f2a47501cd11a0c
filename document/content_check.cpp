// The check of each page's content streams before its pages are copied as they are.
#include "document/content_check.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>

#include <map>

namespace
{
/// True when the stream's data decodes to its end without a warning; its bytes go nowhere.
bool Decodes(QPDF& pdf, QPDFObjectHandle stream)
{
    Pl_Discard discard;
    const size_t warnings = pdf.numWarnings();
    try
    {
        // A null pipeline would only ask whether the filters are known, reading nothing.
        return stream.pipeStreamData(&discard, 0, qpdf_dl_generalized, true, false) && pdf.numWarnings() == warnings;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

std::vector<long long> DamagedContentPages(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages,
                                           const std::atomic<bool>& stop)
{
    std::vector<long long> damaged;
    std::map<QPDFObjGen, bool> decoded;
    const auto good = [&](QPDFObjectHandle stream) {
        if (!stream.isStream())
            return true;
        if (!stream.isIndirect())
            return Decodes(pdf, stream);
        const auto seen = decoded.find(stream.getObjGen());
        if (seen != decoded.end())
            return seen->second;
        const bool result = Decodes(pdf, stream);
        decoded.emplace(stream.getObjGen(), result);
        return result;
    };
    for (size_t i = 0; i < pages.size() && !stop; ++i)
    {
        QPDFObjectHandle page = pages[i];
        QPDFObjectHandle contents = page.getKey("/Contents");
        bool whole = true;
        if (contents.isArray())
        {
            for (auto& stream : contents.aitems())
            {
                if (!good(stream))
                {
                    whole = false;
                    break;
                }
            }
        }
        else
            whole = good(contents);
        if (!whole)
            damaged.push_back(static_cast<long long>(i + 1));
    }
    return damaged;
}
