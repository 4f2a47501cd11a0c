// Fillable form fields of several inputs in one document, each input's fields independent.
#include "document/form_merge.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstring>

#include "document/foreign_objects.h"

namespace
{
// Deeper field trees are taken to be corrupt.
constexpr int MaxFieldDepth = 64;

// strchr also finds the zero that ends its list, so a NUL byte counts as a delimiter here and as a
// space in IsSpace; either way it ends a name.
bool IsDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// The -1 lets DecodedName tell a real escape from a bare '#'.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// A name token as libqpdf keeps names: slash, then the characters with #xx decoded.
std::string DecodedName(const std::string& token)
{
    std::string name = "/";
    for (size_t i = 1; i < token.size(); ++i)
    {
        // Two characters must follow the '#' and both must be hex digits: "/A#42" becomes "/AB",
        // while "/A#4" and "/A#4G" keep their '#'.
        if (token[i] == '#' && i + 2 < token.size() && HexValue(token[i + 1]) >= 0 && HexValue(token[i + 2]) >= 0)
        {
            name += static_cast<char>(HexValue(token[i + 1]) * 16 + HexValue(token[i + 2]));
            i += 2;
        }
        else
        {
            name += token[i];
        }
    }
    return name;
}

/// Calls `visit` on every node of the field trees below `fields`, each once.
template <typename Visit>
void ForEachField(QPDFObjectHandle fields, Visit visit)
{
    // Only indirect nodes have a number to remember. That is enough to stop a loop in /Kids, since
    // a loop in a file has to pass through a reference.
    std::set<QPDFObjGen> seen;
    std::vector<std::pair<QPDFObjectHandle, int>> pending;
    if (fields.isArray())
    {
        for (auto& field : fields.aitems())
            pending.emplace_back(field, 0);
    }
    while (!pending.empty())
    {
        auto [field, depth] = pending.back();
        pending.pop_back();
        // Top-level fields have depth 0, so nodes down to depth 64 are visited; a deeper one is
        // dropped with everything below it.
        if (!field.isDictionary() || depth > MaxFieldDepth)
            continue;
        if (field.isIndirect() && !seen.insert(field.getObjGen()).second)
            continue;
        visit(field);
        QPDFObjectHandle kids = field.getKey("/Kids");
        if (kids.isArray())
        {
            for (auto& kid : kids.aitems())
                pending.emplace_back(kid, depth + 1);
        }
    }
}
} // namespace

// One pass with three cases: strings are stepped over so that a slash inside them is not taken for
// a name, names are looked up, and other bytes are copied. With /Helv mapped to /Helv_1, "/Helv 12
// Tf" becomes "/Helv_1 12 Tf".
std::string RenameOperandNames(const std::string& text, const std::map<std::string, std::string>& renames)
{
    std::string out;
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '(')
        {
            // A literal string, with nesting and escapes, is copied untouched.
            int depth = 0;
            const size_t start = i;
            // The loop starts on the opening parenthesis itself, which raises the depth to 1:
            // "(a(b)c)" goes through 1, 2, 1, 0 and ends at the last character.
            for (; i < text.size(); ++i)
            {
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '(')
                    ++depth;
                else if (text[i] == ')' && --depth == 0)
                {
                    ++i;
                    break;
                }
            }
            // A backslash as the last character leaves i one past the size, hence the min. A
            // string that is never closed is copied up to the end.
            out.append(text, start, std::min(i, text.size()) - start);
        }
        else if (c == '/')
        {
            size_t end = i + 1;
            while (end < text.size() && !IsSpace(text[end]) && !IsDelimiter(text[end]))
                ++end;
            const std::string token = text.substr(i, end - i);
            // The lookup needs the decoded spelling, because the keys come from libqpdf
            // dictionaries. A name without a match keeps its original spelling; a new one goes
            // through unparse, which escapes special characters again.
            auto found = renames.find(DecodedName(token));
            out += found == renames.end() ? token : QPDFObjectHandle::newName(found->second).unparse();
            i = end;
        }
        else
        {
            out += c;
            ++i;
        }
    }
    return out;
}

// Compares the input with what earlier ones left in m_resources and m_topNames, so those must have
// been through Collect already. Resource names are settled before the /DA strings that use them,
// and these before the form's default is handed to the fields.
void FormMerge::Prepare(QPDF& input)
{
    QPDFObjectHandle form = input.getRoot().getKey("/AcroForm");
    if (!form.isDictionary())
        return;
    QPDFObjectHandle fields = form.getKey("/Fields");
    QPDFObjectHandle appearance = form.getKey("/DA");
    QPDFObjectHandle quadding = form.getKey("/Q");
    // A missing /Q counts as 0, the PDF default of left-justified text.
    const long long inputQuadding = quadding.isInteger() ? quadding.getIntValue() : 0;

    // Default resources whose names are taken get a free name, here and in the appearances.
    std::map<std::string, std::string> fontRenames;
    QPDFObjectHandle resources = form.getKey("/DR");
    if (resources.isDictionary())
    {
        QPDFObjectHandle renamedResources = QPDFObjectHandle::newDictionary();
        for (auto& kind : resources.ditems())
        {
            // A kind that is not a dictionary, such as a /ProcSet array, does not reach the
            // rebuilt /DR.
            if (!kind.second.isDictionary())
                continue;
            static const std::map<std::string, QPDFObjectHandle> None;
            auto known = m_resources.find(kind.first);
            const auto& taken = known == m_resources.end() ? None : known->second;
            QPDFObjectHandle renamedKind = QPDFObjectHandle::newDictionary();
            for (auto& entry : kind.second.ditems())
            {
                std::string name = entry.first;
                if (taken.count(name))
                {
                    int n = 1;
                    auto candidate = [&] { return entry.first + "_" + std::to_string(n); };
                    // The new name must be free in the earlier inputs and among this input's own
                    // entries: with /Helv taken and /Helv_1 present here, /Helv becomes /Helv_2.
                    while (taken.count(candidate()) || kind.second.hasKey(candidate()))
                        ++n;
                    name = candidate();
                    if (kind.first == "/Font")
                        fontRenames.emplace(entry.first, name);
                }
                renamedKind.replaceKey(name, entry.second);
            }
            renamedResources.replaceKey(kind.first, renamedKind);
        }
        form.replaceKey("/DR", renamedResources);
    }
    if (!fontRenames.empty())
    {
        auto rename = [&](QPDFObjectHandle holder) {
            QPDFObjectHandle text = holder.getKey("/DA");
            if (text.isString())
                holder.replaceKey("/DA",
                                  QPDFObjectHandle::newString(RenameOperandNames(text.getStringValue(), fontRenames)));
        };
        // The form is not a node of the field trees, so its own /DA needs a separate call.
        rename(form);
        ForEachField(fields, rename);
    }

    // Read again, because the renaming may have replaced the string; the fields below would
    // otherwise receive the old font name.
    appearance = form.getKey("/DA");
    // The first input that has a form sets the defaults Write puts out; inputs without one
    // returned above and do not count.
    if (!m_started)
    {
        m_started = true;
        if (appearance.isString())
            m_appearance = appearance.getStringValue();
        m_quadding = inputQuadding;
    }
    else if (fields.isArray())
    {
        // Fields that took the form's defaults keep them once the form's defaults are the first input's.
        const bool ownAppearance = appearance.isString()
                                   && (!m_appearance || *m_appearance != appearance.getStringValue());
        for (auto& field : fields.aitems())
        {
            if (!field.isDictionary())
                continue;
            if (ownAppearance && !field.hasKey("/DA"))
                field.replaceKey("/DA", QPDFObjectHandle::newString(appearance.getStringValue()));
            // Kids inherit /Q, so the top-level field is enough. If the first form has 1 and this
            // one has no /Q, the fields get an explicit 0 and stay left-justified.
            if (inputQuadding != m_quadding && !field.hasKey("/Q"))
                field.replaceKey("/Q", QPDFObjectHandle::newInteger(inputQuadding));
        }
    }

    // Top-level names decide every full name below them, so only they need renaming.
    if (!fields.isArray())
        return;
    // Gathered before any renaming, so a new name cannot hit a field further down the list. Names
    // are compared in UTF-8, whichever encoding the file used.
    std::set<std::string> own;
    for (auto& field : fields.aitems())
    {
        if (field.isDictionary() && field.getKey("/T").isString())
            own.insert(field.getKey("/T").getUTF8Value());
    }
    // Kept apart from m_topNames until the loop ends, so that a field clashes with earlier inputs
    // only and not with its own input's fields.
    std::set<std::string> added;
    for (auto& field : fields.aitems())
    {
        if (!field.isDictionary() || !field.getKey("/T").isString())
            continue;
        std::string name = field.getKey("/T").getUTF8Value();
        if (m_topNames.count(name))
        {
            const std::string old = name;
            // If an earlier input has "Name" and this one has both "Name" and "Name+1", its "Name"
            // skips "Name+1" and becomes "Name+2".
            for (int n = 1; m_topNames.count(name) || own.count(name) || added.count(name); ++n)
                name = old + "+" + std::to_string(n);
            field.replaceKey("/T", QPDFObjectHandle::newUnicodeString(name));
            ++m_renamed;
        }
        added.insert(name);
    }
    m_topNames.insert(added.begin(), added.end());
}

void FormMerge::Collect(QPDF& result, QPDF& input)
{
    QPDFObjectHandle form = input.getRoot().getKey("/AcroForm");
    if (!form.isDictionary())
        return;
    QPDFObjectHandle fields = form.getKey("/Fields");
    if (fields.isArray())
    {
        for (auto& field : fields.aitems())
        {
            if (field.isDictionary())
                m_fields.push_back(CopyForeign(result, input, field));
        }
    }
    QPDFObjectHandle order = form.getKey("/CO");
    if (order.isArray())
    {
        for (auto& field : order.aitems())
        {
            // An indirect field already copied through /Fields leads to that same copy, so /CO and
            // /Fields share one object.
            if (field.isDictionary())
                m_calculationOrder.push_back(CopyForeign(result, input, field));
        }
    }
    QPDFObjectHandle resources = form.getKey("/DR");
    if (resources.isDictionary())
    {
        for (auto& kind : resources.ditems())
        {
            if (!kind.second.isDictionary())
                continue;
            // emplace keeps an entry that is already there, so Prepare must have moved this
            // input's clashing names out of the way first.
            for (auto& entry : kind.second.ditems())
                m_resources[kind.first].emplace(entry.first, CopyForeign(result, input, entry.second));
        }
    }
    QPDFObjectHandle needAppearances = form.getKey("/NeedAppearances");
    if (needAppearances.isBool() && needAppearances.getBoolValue())
        m_needAppearances = true;
    QPDFObjectHandle signatureFlags = form.getKey("/SigFlags");
    // The flag bits are united: 1 from one input and 2 from another give 3.
    if (signatureFlags.isInteger())
        m_signatureFlags |= signatureFlags.getIntValue();
}

void FormMerge::Write(QPDF& result)
{
    // Having seen a form decides, not having fields: a form without any still gives an /AcroForm
    // with an empty /Fields.
    if (!m_started)
        return;
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", QPDFObjectHandle::newArray(m_fields));
    if (!m_calculationOrder.empty())
        form.replaceKey("/CO", QPDFObjectHandle::newArray(m_calculationOrder));
    if (!m_resources.empty())
    {
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        for (auto& kind : m_resources)
        {
            QPDFObjectHandle entries = QPDFObjectHandle::newDictionary();
            for (auto& entry : kind.second)
                entries.replaceKey(entry.first, entry.second);
            resources.replaceKey(kind.first, entries);
        }
        form.replaceKey("/DR", result.makeIndirectObject(resources));
    }
    if (m_appearance)
        form.replaceKey("/DA", QPDFObjectHandle::newString(*m_appearance));
    if (m_quadding != 0)
        form.replaceKey("/Q", QPDFObjectHandle::newInteger(m_quadding));
    if (m_needAppearances)
        form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    if (m_signatureFlags != 0)
        form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(m_signatureFlags));
    result.getRoot().replaceKey("/AcroForm", result.makeIndirectObject(form));
}
