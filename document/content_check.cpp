// The check of each page's content streams before its pages are copied as they are.
#include "document/content_check.h"

#include <qpdf/Pl_Discard.hh>

#include <map>

namespace
{
/// True when the stream's data decodes to its end; its bytes go nowhere.
bool Decodes(QPDFObjectHandle stream)
{
    Pl_Discard discard;
    try
    {
        // A null pipeline would only ask whether the filters are known, reading nothing.
        return stream.pipeStreamData(&discard, 0, qpdf_dl_generalized, true, false);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

std::vector<long long> DamagedContentPages(const std::vector<QPDFObjectHandle>& pages, const std::atomic<bool>& stop)
{
    std::vector<long long> damaged;
    std::map<QPDFObjGen, bool> decoded;
    const auto good = [&decoded](QPDFObjectHandle stream) {
        if (!stream.isStream())
            return true;
        if (!stream.isIndirect())
            return Decodes(stream);
        const auto seen = decoded.find(stream.getObjGen());
        if (seen != decoded.end())
            return seen->second;
        const bool result = Decodes(stream);
        decoded.emplace(stream.getObjGen(), result);
        return result;
    };
    for (size_t i = 0; i < pages.size() && !stop; ++i)
    {
        QPDFObjectHandle contents = pages[i].getKey("/Contents");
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
