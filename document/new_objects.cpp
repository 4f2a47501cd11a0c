// Numbers for the objects a change adds to a document.
#include "document/new_objects.h"

#include <qpdf/QPDF.hh>

NewObjects::NewObjects(QPDF& pdf) : m_pdf(pdf)
{
}

// `firstFree` must be above zero: with zero or less Counting() is false and objects are made
// through libqpdf.
NewObjects::NewObjects(QPDF& pdf, int firstFree) : m_pdf(pdf), m_next(firstFree)
{
}

QPDFObjectHandle NewObjects::Make(QPDFObjectHandle direct)
{
    if (!Counting())
        return m_pdf.makeIndirectObject(direct);
    // Something else may have taken numbers since: never overwrite an object.
    while (!m_pdf.getObjectByID(m_next, 0).isNull())
        ++m_next;
    const QPDFObjGen number(m_next++, 0);
    m_pdf.replaceObject(number, direct);
    m_made.push_back(number);
    // Fetched again by number, so the caller gets a reference to the stored object.
    return m_pdf.getObjectByObjGen(number);
}

QPDFObjectHandle NewObjects::MakeStream(const std::string& data, QPDFObjectHandle dictionary)
{
    if (!Counting())
    {
        QPDFObjectHandle stream = m_pdf.newStream(data);
        for (const auto& key : dictionary.getKeys())
        {
            if (key != "/Length")
                stream.getDict().replaceKey(key, dictionary.getKey(key));
        }
        return stream;
    }
    // The copy keeps the caller's dictionary separate from the stored object. The data is filed
    // under the placeholder's number, to be paired with it through StreamData().
    QPDFObjectHandle placeholder = Make(dictionary.shallowCopy());
    m_streams.emplace(placeholder.getObjGen(), data);
    return placeholder;
}
