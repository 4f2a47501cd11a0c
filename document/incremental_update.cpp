// Changes written after a PDF's own bytes as an incremental update.
#include "document/incremental_update.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <unistd.h>

#include "document/mapped_file.h"
#include "core/posix_io.h"

namespace
{
// Follows the number after the last "startxref" in the final 1024 bytes. The result is an offset
// only if the word "xref" stands there; a cross-reference stream begins with an object number
// instead and gives -1.
long long LastXrefOffset(const MappedFile& file)
{
    const size_t tail = std::min<size_t>(file.Size(), 1024);
    const std::string end(file.Data() + file.Size() - tail, tail);
    const size_t keyword = end.rfind("startxref");
    if (keyword == std::string::npos)
        return -1;
    size_t at = keyword + 9;
    while (at < end.size() && std::isspace(static_cast<unsigned char>(end[at])))
        ++at;
    long long offset = 0;
    bool digits = false;
    for (; at < end.size() && std::isdigit(static_cast<unsigned char>(end[at])); ++at)
    {
        offset = offset * 10 + (end[at] - '0');
        digits = true;
        // Checking after each digit keeps the value below the file size, so a long run of digits
        // cannot overflow it.
        if (offset >= static_cast<long long>(file.Size()))
            return -1;
    }
    // The size test comes first so that memcmp does not read past the end of the file.
    if (!digits || file.Size() - static_cast<size_t>(offset) < 4 || std::memcmp(file.Data() + offset, "xref", 4) != 0)
        return -1;
    return offset;
}

/// Encrypts strings and streams of one object as the document's own are.
class ObjectKey
{
public:
    ObjectKey() = default;
    // The key is derived from the object's number and generation, so text encrypted for one object
    // cannot be written under another number.
    ObjectKey(const std::string& fileKey, QPDFObjGen object, int v, int r)
        : m_key(QPDF::compute_data_key(fileKey, object.getObj(), object.getGen(), false, v, r)), m_on(true)
    {
    }

    bool On() const { return m_on; }

    std::string Apply(const std::string& data) const
    {
        // The cipher starts afresh on each call, because PDF encrypts every string and stream from
        // the beginning of the key stream.
        auto rc4 = QPDFCryptoProvider::getImpl();
        rc4->RC4_init(reinterpret_cast<const unsigned char*>(m_key.data()), static_cast<int>(m_key.size()));
        std::string out(data.size(), '\0');
        rc4->RC4_process(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         reinterpret_cast<unsigned char*>(&out[0]));
        rc4->RC4_finalize();
        return out;
    }

private:
    std::string m_key;
    bool m_on = false;
};

// Encrypted bytes can have any value; in hex they need no escaping. The high half comes first, so
// byte 0xA5 gives "A5".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

// With `top` set, an indirect object is written out in full; nested ones become references such as
// "12 0 R". Direct children are encrypted with the key of the object that holds them, so `key` is
// passed down unchanged.
void Serialize(std::string& out, QPDFObjectHandle object, const ObjectKey& key, bool top)
{
    if (!top && object.isIndirect())
    {
        out += std::to_string(object.getObjectID()) + " " + std::to_string(object.getGeneration()) + " R";
        return;
    }
    switch (object.getTypeCode())
    {
    case ::ot_string:
        out += key.On() ? Hex(key.Apply(object.getStringValue())) : object.unparse();
        break;
    case ::ot_array:
        out += "[";
        for (auto& item : object.aitems())
        {
            out += " ";
            Serialize(out, item, key, false);
        }
        out += " ]";
        break;
    case ::ot_dictionary:
        out += "<<";
        for (auto item : object.ditems())
        {
            // In PDF a null entry means the same as an absent one.
            if (item.second.isNull())
                continue;
            out += ' ';
            out += QPDFObjectHandle::newName(item.first).unparse();
            out += ' ';
            Serialize(out, item.second, key, false);
        }
        out += " >>";
        break;
    case ::ot_reserved:
    case ::ot_uninitialized:
        out += "null";
        break;
    default:
        out += object.unparse();
        break;
    }
}

/// "N G obj ... endobj" for one object; a stream's data comes from `data` when given.
std::string ObjectText(QPDFObjectHandle object, const std::string* data, const ObjectKey& key)
{
    const QPDFObjGen number = object.getObjGen();
    std::string out = std::to_string(number.getObj()) + " " + std::to_string(number.getGen()) + " obj\n";
    // With `data` given, `object` itself is the stream's dictionary; otherwise both parts come
    // from a real stream.
    if (object.isStream() || data)
    {
        std::string bytes;
        QPDFObjectHandle dictionary;
        if (data)
        {
            bytes = *data;
            dictionary = object.shallowCopy();
        }
        else
        {
            // Raw data is still compressed but already decrypted by libqpdf. The copied dictionary
            // therefore keeps its /Filter, and the bytes have to be encrypted again below.
            auto raw = object.getRawStreamData();
            bytes.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
            dictionary = object.getDict().shallowCopy();
        }
        if (key.On())
            bytes = key.Apply(bytes);
        // Set on a shallow copy, so the open document keeps its own /Length. The line break before
        // "endstream" is not counted.
        dictionary.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(bytes.size())));
        Serialize(out, dictionary, key, true);
        out += "\nstream\n" + bytes + "\nendstream";
    }
    else
    {
        Serialize(out, object, key, true);
    }
    return out + "\nendobj\n";
}

} // namespace

// Each early return hands back the default base, whose Usable() is false.
UpdateBase ReadUpdateBase(QPDF& pdf, const MappedFile& file)
{
    UpdateBase base;
    if (!file.IsMapped() || pdf.anyWarnings())
        return base;
    if (pdf.isEncrypted())
    {
        int r = 0;
        int p = 0;
        int v = 0;
        QPDF::encryption_method_e streams;
        QPDF::encryption_method_e strings;
        QPDF::encryption_method_e files;
        pdf.isEncrypted(r, p, v, streams, strings, files);
        // Only the plain RC4 of 40 and 128 bits: crypt filters can exempt strings,
        // streams or the metadata, which this writer does not follow.
        if (v >= 4)
            return base;
    }
    base.lastXref = LastXrefOffset(file);
    int next = 1;
    QPDFObjectHandle size = pdf.getTrailer().getKey("/Size");
    if (size.isInteger() && size.getIntValue() > 0 && size.getIntValue() < (1 << 30))
        next = static_cast<int>(size.getIntValue());
    // /Size may be too low, so the table is checked too: a /Size of 10 with an object 12 gives 13
    // as the first free number.
    for (const auto& entry : pdf.getXRefTable())
        next = std::max(next, entry.first.getObj() + 1);
    base.firstFree = next;
    return base;
}

// Needs a base that is Usable(), since its offset becomes /Prev. The update is built in memory
// first, because the table needs the offset of every object and the trailer the offset of the
// table.
bool WriteUpdate(QPDF& pdf, const MappedFile& file, const UpdateBase& base,
                 const std::vector<QPDFObjectHandle>& changed, const NewObjects& made, const std::string& to)
{
    std::string fileKey;
    int v = 0;
    int r = 0;
    if (pdf.isEncrypted())
    {
        int p = 0;
        QPDF::encryption_method_e streams;
        QPDF::encryption_method_e strings;
        QPDF::encryption_method_e files;
        pdf.isEncrypted(r, p, v, streams, strings, files);
        fileKey = pdf.getEncryptionKey();
    }
    const auto keyFor = [&](QPDFObjGen number) {
        return fileKey.empty() ? ObjectKey() : ObjectKey(fileKey, number, v, r);
    };

    // The map holds an object once even if it is listed twice, and its order by number is what the
    // table's sections below rely on.
    std::map<QPDFObjGen, QPDFObjectHandle> objects;
    for (const auto& object : changed)
    {
        // A direct object has no number of its own and cannot be written alone, so it is passed
        // over.
        if (object.isIndirect())
            objects.emplace(object.getObjGen(), object);
    }
    for (const auto& number : made.Made())
        objects.emplace(number, pdf.getObjectByObjGen(number));

    std::string update;
    // The update must start on a line of its own.
    const char last = file.Data()[file.Size() - 1];
    if (last != '\n' && last != '\r')
        update += "\n";
    const long long start = static_cast<long long>(file.Size());
    std::map<QPDFObjGen, long long> offsets;
    // Starting from the old highest number keeps /Size from shrinking: with firstFree 13 and only
    // object 5 changed it stays 13; with a new object 14 it becomes 15.
    int highest = base.firstFree - 1;
    for (const auto& entry : objects)
    {
        // Taken before the object is appended, and counted from the start of the whole file. After
        // 1000 bytes without a final line break, the first object lies at 1001.
        offsets.emplace(entry.first, start + static_cast<long long>(update.size()));
        const auto stream = made.StreamData().find(entry.first);
        update += ObjectText(entry.second, stream == made.StreamData().end() ? nullptr : &stream->second,
                             keyFor(entry.first));
        highest = std::max(highest, entry.first.getObj());
    }

    const long long xref = start + static_cast<long long>(update.size());
    update += "xref\n";
    // Each run of consecutive numbers gets its own section: objects 3, 4 and 7 give the headings
    // "3 2" and "7 1".
    for (auto run = offsets.begin(); run != offsets.end();)
    {
        auto end = run;
        int next = run->first.getObj();
        while (end != offsets.end() && end->first.getObj() == next)
        {
            ++end;
            ++next;
        }
        update += std::to_string(run->first.getObj()) + " " + std::to_string(next - run->first.getObj()) + "\n";
        for (; run != end; ++run)
        {
            char line[32];
            // An entry must be exactly 20 bytes long, which is why a space stands before the line
            // break.
            std::snprintf(line, sizeof line, "%010lld %05d n \n", run->second, run->first.getGen());
            update += line;
        }
    }

    QPDFObjectHandle trailer = QPDFObjectHandle::newDictionary();
    for (const auto& name : pdf.getTrailer().getKeys())
    {
        // The other entries, such as /Root and /Encrypt, must be repeated because readers start
        // from the newest trailer. These three describe the older table.
        if (name != "/Prev" && name != "/Size" && name != "/XRefStm")
            trailer.replaceKey(name, pdf.getTrailer().getKey(name));
    }
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(highest + 1));
    trailer.replaceKey("/Prev", QPDFObjectHandle::newInteger(base.lastXref));
    update += "trailer\n";
    // Strings in the trailer, such as those of /ID, are not encrypted in PDF, hence the empty key.
    Serialize(update, trailer, ObjectKey(), true);
    update += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    // The target is emptied before the original bytes are written, so `to` must not name the file
    // being read. A newly created file is open to its owner only.
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, file.Data(), file.Size()) && WriteAll(fd, update.data(), update.size());
    // close comes first so that it runs even after a failed write, and its own error counts as a
    // failure too. What was written until then stays on disk.
    return close(fd) == 0 && written;
}
