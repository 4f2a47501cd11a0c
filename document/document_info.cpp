// The merged document's information (Info dictionary and XMP metadata), taken from one input.
#include "document/document_info.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdio>
#include <ctime>

#include "core/product_info.h"
#include "document/new_objects.h"

namespace
{
// Carries a PDF's descriptive fields over to a merged result and writes them twice, as the Info
// dictionary and as XMP metadata. ReadDocumentInformation fetches each field through TextOf, which
// gives nothing for a key that is absent or not a string, so later steps can tell a missing field
// from an empty one. WriteDocumentInformation asks for the time and producer once and hands the
// same values to both forms, so that they agree. Xmp builds its packet by joining strings, which
// is why free text passes through XmlText.
std::optional<std::string> TextOf(QPDFObjectHandle info, const char* key)
{
    QPDFObjectHandle value = info.getKey(key);
    if (!value.isString())
        return std::nullopt;
    return value.getUTF8Value();
}

/// Text for XML: markup characters escaped, and characters XML 1.0 forbids (controls
/// other than tab and line ends) left out.
std::string XmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // fail the test against 0x20 below. As unsigned values they are 0x80 or more and pass
        // through unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (u >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    }
    return out;
}

/// The present local time as a PDF date and as an XMP date.
void Now(std::string* pdfDate, std::string* xmpDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The offset from UTC is in minutes and keeps its sign, while hours and minutes are taken from
    // its magnitude. For -12600 seconds the offset is -210, which gives '-', 3 and 30, written as
    // -03'30' in the PDF date and -03:30 in the XMP date. The separate sign also keeps -30 minutes
    // right, whose hour part is 0.
    const long offset = local.tm_gmtoff / 60;
    const char sign = offset < 0 ? '-' : '+';
    const long hours = (offset < 0 ? -offset : offset) / 60;
    const long minutes = (offset < 0 ? -offset : offset) % 60;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "D:%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, hours, minutes);
    *pdfDate = buffer;
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, hours, minutes);
    *xmpDate = buffer;
}

// A field without a value gets no element, while one holding an empty string gets an empty
// element. Title and subject are language alternatives in XMP and need an x-default entry; the
// author is an ordered list, here with the whole text as its one entry.
std::string Xmp(const DocumentInformation& info, const std::string& producer, const std::string& date)
{
    std::string xmp = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                      "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                      "<dc:format>application/pdf</dc:format>\n";
    if (info.title)
        xmp += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(*info.title)
               + "</rdf:li></rdf:Alt></dc:title>\n";
    if (info.author)
        xmp += "<dc:creator><rdf:Seq><rdf:li>" + XmlText(*info.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (info.subject)
        xmp += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(*info.subject)
               + "</rdf:li></rdf:Alt></dc:description>\n";
    if (info.keywords)
        xmp += "<pdf:Keywords>" + XmlText(*info.keywords) + "</pdf:Keywords>\n";
    xmp += "<pdf:Producer>" + XmlText(producer) + "</pdf:Producer>\n";
    // The date goes in unescaped because Now builds it from digits and punctuation that have no
    // meaning in XML.
    xmp += "<xmp:CreateDate>" + date + "</xmp:CreateDate>\n<xmp:ModifyDate>" + date
           + "</xmp:ModifyDate>\n<xmp:MetadataDate>" + date + "</xmp:MetadataDate>\n";
    xmp += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xmp;
}
} // namespace

std::string ProducerName()
{
    return std::string(ProductName) + " " + ProductVersion;
}

DocumentInformation ReadDocumentInformation(QPDF& input)
{
    DocumentInformation info;
    QPDFObjectHandle dictionary = input.getTrailer().getKey("/Info");
    // A trailer without Info yields a null object here, so the caller gets a value with all fields
    // empty, not an error.
    if (!dictionary.isDictionary())
        return info;
    info.title = TextOf(dictionary, "/Title");
    info.author = TextOf(dictionary, "/Author");
    info.subject = TextOf(dictionary, "/Subject");
    info.keywords = TextOf(dictionary, "/Keywords");
    return info;
}

void WriteDocumentInformation(NewObjects& objects, const DocumentInformation& info)
{
    QPDF& result = objects.Pdf();
    std::string pdfDate;
    std::string xmpDate;
    // One reading of the clock serves both date formats; two readings could differ by a second
    // between Info and XMP.
    Now(&pdfDate, &xmpDate);
    const std::string producer = ProducerName();

    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {{"/Title", &info.title},
                                                                                {"/Author", &info.author},
                                                                                {"/Subject", &info.subject},
                                                                                {"/Keywords", &info.keywords}};
    for (auto& field : fields)
    {
        // The outer test asks whether the optional holds a value, not whether its text is empty.
        if (*field.second)
            dictionary.replaceKey(field.first, QPDFObjectHandle::newUnicodeString(**field.second));
    }
    dictionary.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(producer));
    dictionary.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate));
    dictionary.replaceKey("/ModDate", QPDFObjectHandle::newString(pdfDate));
    result.getTrailer().replaceKey("/Info", objects.Make(dictionary));

    QPDFObjectHandle metadata = QPDFObjectHandle::newDictionary();
    metadata.replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    result.getRoot().replaceKey("/Metadata", objects.MakeStream(Xmp(info, producer, xmpDate), metadata));
}
