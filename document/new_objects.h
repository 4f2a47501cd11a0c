// Numbers for the objects a change adds to a document.
#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

class QPDF;

/// Makes objects indirect in one document. By default through libqpdf, whose first new
/// object reads every object of the file to find a free number. Counting from a number
/// known to be free skips that read, which costs a merged document of thousands of pages
/// more than the whole change; what is made that way is remembered for an update
/// appended to the file, and its streams are kept aside for that update alone.
class NewObjects
{
public:
    explicit NewObjects(QPDF& pdf);
    /// Counts on from `firstFree`, a number above every object of the file.
    NewObjects(QPDF& pdf, int firstFree);

    QPDF& Pdf() { return m_pdf; }
    QPDFObjectHandle Make(QPDFObjectHandle direct);
    /// A stream holding `data` (not encoded), with `dictionary`'s entries besides /Length.
    QPDFObjectHandle MakeStream(const std::string& data, QPDFObjectHandle dictionary);

    /// Objects made by counting, in order.
    const std::vector<QPDFObjGen>& Made() const { return m_made; }
    /// Streams made by counting: their dictionaries stand in their place in the document.
    const std::map<QPDFObjGen, std::string>& StreamData() const { return m_streams; }
    bool Counting() const { return m_next > 0; }

private:
    QPDF& m_pdf;
    int m_next = 0;
    std::vector<QPDFObjGen> m_made;
    std::map<QPDFObjGen, std::string> m_streams;
};
