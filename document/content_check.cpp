// The check of each page's content streams before its pages are copied as they are.
#include "document/content_check.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>

#include <zlib.h>

#include <map>
#include <memory>

namespace
{
/// Inflates Flate data to nowhere with one zlib state for all streams: libqpdf's own
/// pipeline sets up a new one and its buffers for each, which on inputs of one short page
/// costs more than the inflating.
class Inflater
{
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool IsReady() const { return m_ready; }

    /// True when the data inflates to the end of its deflate stream; data cut short
    /// counts as damaged, as libqpdf warns of it.
    bool Inflates(const Buffer& data)
    {
        // libqpdf reads an empty stream as empty content, whatever its filter.
        if (data.getSize() == 0)
            return true;
        if (inflateReset(&m_stream) != Z_OK)
            return false;
        m_stream.next_in = const_cast<unsigned char*>(data.getBuffer());
        m_stream.avail_in = static_cast<uInt>(data.getSize());
        for (;;)
        {
            m_stream.next_out = m_output;
            m_stream.avail_out = sizeof m_output;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                return true;
            if (result != Z_OK)
                return false;
        }
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
    unsigned char m_output[64 * 1024];
};

/// True when the stream is deflated and nothing else: no second filter, no predictor.
bool OnlyFlate(QPDFObjectHandle stream)
{
    QPDFObjectHandle dictionary = stream.getDict();
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (!filter.isName() || filter.getName() != "/FlateDecode")
        return false;
    QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
    if (parameters.isArray() && parameters.getArrayNItems() == 1)
        parameters = parameters.getArrayItem(0);
    return parameters.isNull() || (parameters.isDictionary() && !parameters.hasKey("/Predictor"));
}

/// True when the stream's data decodes to its end without a warning; its bytes go nowhere.
bool Decodes(QPDF& pdf, Inflater& inflater, QPDFObjectHandle stream)
{
    const size_t warnings = pdf.numWarnings();
    try
    {
        if (inflater.IsReady() && OnlyFlate(stream))
        {
            const std::shared_ptr<Buffer> data = stream.getRawStreamData();
            return inflater.Inflates(*data) && pdf.numWarnings() == warnings;
        }
        Pl_Discard discard;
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
    auto inflater = std::make_unique<Inflater>();
    const auto good = [&](QPDFObjectHandle stream) {
        if (!stream.isStream())
            return true;
        if (!stream.isIndirect())
            return Decodes(pdf, *inflater, stream);
        const auto seen = decoded.find(stream.getObjGen());
        if (seen != decoded.end())
            return seen->second;
        const bool result = Decodes(pdf, *inflater, stream);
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
