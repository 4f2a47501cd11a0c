// Bringing objects of one open PDF into another, and walking every dictionary of a PDF.
#include "document/foreign_objects.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QUtil.hh>

#include <vector>

QPDFObjectHandle CopyForeign(QPDF& to, QPDF& from, QPDFObjectHandle object)
{
    if (object.isIndirect())
        return to.copyForeignObject(object);
    // A direct number or name read from a file still belongs to it: the result takes a copy.
    if (object.isScalar())
        return object.shallowCopy();
    // libqpdf copies indirect objects only; a direct one travels inside a holder.
    QPDFObjectHandle holder = from.makeIndirectObject(QPDFObjectHandle::newArray({object}));
    return to.copyForeignObject(holder).getArrayItem(0);
}

void ForEachDictionary(QPDF& pdf, const std::function<void(QPDFObjectHandle)>& visit)
{
    // Direct children are walked from their indirect holder; indirect ones are met on their own.
    std::vector<QPDFObjectHandle> pending;
    for (auto& object : pdf.getAllObjects())
    {
        pending.push_back(object);
        while (!pending.empty())
        {
            QPDFObjectHandle item = pending.back();
            pending.pop_back();
            if (item.isStream())
                item = item.getDict();
            if (item.isDictionary())
            {
                visit(item);
                for (auto& entry : item.ditems())
                {
                    if (!entry.second.isIndirect() && (entry.second.isDictionary() || entry.second.isArray()))
                        pending.push_back(entry.second);
                }
            }
            else if (item.isArray())
            {
                for (auto& element : item.aitems())
                {
                    if (!element.isIndirect() && (element.isDictionary() || element.isArray()))
                        pending.push_back(element);
                }
            }
        }
    }
}

bool NameOrStringText(QPDFObjectHandle object, std::string* text)
{
    if (object.isName())
    {
        *text = object.getName().substr(1);
        return true;
    }
    if (object.isString())
    {
        *text = object.getStringValue();
        return true;
    }
    return false;
}

std::string ChangeTextKey(const std::string& key, const std::function<std::string(const std::string&)>& change)
{
    if (key.size() >= 2 && key[0] == '\xFE' && key[1] == '\xFF')
        return QUtil::utf8_to_utf16(change(QUtil::utf16_to_utf8(key)));
    return change(key);
}
