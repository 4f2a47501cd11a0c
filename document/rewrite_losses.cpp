// What rewriting a PDF with Ghostscript would take from it, found before the rewrite.
#include "document/rewrite_losses.h"

#include <wx/intl.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <set>

#include "document/input_inspection.h"

namespace
{
// Past these a structure is taken to be corrupt rather than followed further.
constexpr int MaxDepth = 100;
constexpr size_t MaxVisited = 200000;

bool IsName(QPDFObjectHandle object, const char* name)
{
    return object.isName() && object.getName() == name;
}

/// True for a name or a string: how a destination is named rather than given.
bool IsNamedDestination(QPDFObjectHandle destination)
{
    return destination.isName() || destination.isString();
}

/// Walks a chain of actions (an action and its /Next, a dictionary or an array of them).
class ActionScan
{
public:
    bool script = false;
    bool namedGoTo = false;

    void Scan(QPDFObjectHandle action, int depth = 0)
    {
        if (depth > MaxDepth)
            return;
        if (action.isArray())
        {
            for (auto& item : action.aitems())
                Scan(item, depth + 1);
            return;
        }
        if (!action.isDictionary())
            return;
        if (action.isIndirect() && !m_seen.insert(action.getObjGen()).second)
            return;
        QPDFObjectHandle type = action.getKey("/S");
        if (IsName(type, "/JavaScript"))
            script = true;
        else if (IsName(type, "/GoTo") && IsNamedDestination(action.getKey("/D")))
            namedGoTo = true;
        Scan(action.getKey("/Next"), depth + 1);
    }

    /// The actions of an additional-actions dictionary (/AA), one per trigger.
    void ScanTriggers(QPDFObjectHandle triggers)
    {
        if (!triggers.isDictionary())
            return;
        for (auto& entry : triggers.ditems())
            Scan(entry.second);
    }

private:
    std::set<QPDFObjGen> m_seen;
};

bool NameTreeHasEntries(QPDFObjectHandle node, std::set<QPDFObjGen>& seen, int depth = 0)
{
    if (!node.isDictionary() || depth > MaxDepth)
        return false;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
        return false;
    QPDFObjectHandle names = node.getKey("/Names");
    if (names.isArray() && names.getArrayNItems() >= 2)
        return true;
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray())
        return false;
    for (auto& kid : kids.aitems())
        if (NameTreeHasEntries(kid, seen, depth + 1))
            return true;
    return false;
}

bool HasFields(QPDFObjectHandle acroForm)
{
    QPDFObjectHandle fields = acroForm.isDictionary() ? acroForm.getKey("/Fields") : QPDFObjectHandle::newNull();
    return fields.isArray() && fields.getArrayNItems() > 0;
}

/// Scripts of form fields: their actions and the triggers of every field below them.
void ScanFields(QPDFObjectHandle field, ActionScan& actions, std::set<QPDFObjGen>& seen, int depth = 0)
{
    if (depth > MaxDepth || seen.size() > MaxVisited)
        return;
    if (field.isArray())
    {
        for (auto& item : field.aitems())
            ScanFields(item, actions, seen, depth + 1);
        return;
    }
    if (!field.isDictionary())
        return;
    if (field.isIndirect() && !seen.insert(field.getObjGen()).second)
        return;
    actions.Scan(field.getKey("/A"));
    actions.ScanTriggers(field.getKey("/AA"));
    ScanFields(field.getKey("/Kids"), actions, seen, depth + 1);
}

bool HasLayers(QPDFObjectHandle properties)
{
    if (!properties.isDictionary())
        return false;
    QPDFObjectHandle groups = properties.getKey("/OCGs");
    return groups.isArray() && groups.getArrayNItems() > 0;
}

bool IsTagged(QPDFObjectHandle root)
{
    if (root.getKey("/StructTreeRoot").isDictionary())
        return true;
    QPDFObjectHandle markInfo = root.getKey("/MarkInfo");
    return markInfo.isDictionary() && markInfo.getKey("/Marked").isBool() && markInfo.getKey("/Marked").getBoolValue();
}

bool HasNamedDestinations(QPDFObjectHandle root)
{
    QPDFObjectHandle dests = root.getKey("/Dests");
    if (dests.isDictionary() && !dests.getKeys().empty())
        return true;
    QPDFObjectHandle names = root.getKey("/Names");
    std::set<QPDFObjGen> seen;
    return names.isDictionary() && NameTreeHasEntries(names.getKey("/Dests"), seen);
}

/// Links with named destinations and scripts of the pages and their annotations.
void ScanPages(QPDF& pdf, RewriteLosses& losses, ActionScan& actions)
{
    for (QPDFObjectHandle page : pdf.getAllPages())
    {
        actions.ScanTriggers(page.getKey("/AA"));
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (!annotations.isArray())
            continue;
        for (auto& annotation : annotations.aitems())
        {
            if (!annotation.isDictionary())
                continue;
            if (IsName(annotation.getKey("/Subtype"), "/Link") && IsNamedDestination(annotation.getKey("/Dest")))
                losses.namedLinks = true;
            ActionScan linkActions;
            linkActions.Scan(annotation.getKey("/A"));
            linkActions.ScanTriggers(annotation.getKey("/AA"));
            losses.namedLinks = losses.namedLinks || linkActions.namedGoTo;
            actions.script = actions.script || linkActions.script;
        }
    }
}

/// Runs one look, so that a broken part of the file costs only what it would have found.
template <class Look>
void Safely(Look look)
{
    try
    {
        look();
    }
    catch (const std::exception&)
    {
    }
}
} // namespace

RewriteLosses FindRewriteLosses(QPDF& pdf)
{
    RewriteLosses losses;
    ActionScan actions;
    Safely([&] {
        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle acroForm = root.getKey("/AcroForm");
        losses.formFields = HasFields(acroForm);
        losses.tags = IsTagged(root);
        losses.layers = HasLayers(root.getKey("/OCProperties"));
        actions.Scan(root.getKey("/OpenAction"));
        actions.ScanTriggers(root.getKey("/AA"));
        QPDFObjectHandle names = root.getKey("/Names");
        std::set<QPDFObjGen> seen;
        if (names.isDictionary() && NameTreeHasEntries(names.getKey("/JavaScript"), seen))
            actions.script = true;
        if (acroForm.isDictionary())
        {
            std::set<QPDFObjGen> fields;
            ScanFields(acroForm.getKey("/Fields"), actions, fields);
        }
    });
    // Reading every page costs several times more than opening the file; only a document
    // with named destinations can have links that use them, and only then are they read.
    Safely([&] {
        if (HasNamedDestinations(pdf.getRoot()))
            ScanPages(pdf, losses, actions);
    });
    losses.scripts = actions.script;
    return losses;
}

wxString RewriteLossesText(const RewriteLosses& losses)
{
    wxArrayString parts;
    if (losses.formFields)
        parts.Add(_("fillable form fields"));
    if (losses.scripts)
        parts.Add(_("JavaScript"));
    if (losses.tags)
        parts.Add(_("the tagged structure"));
    if (losses.layers)
        parts.Add(_("layers"));
    if (losses.namedLinks)
        parts.Add(_("links to named destinations"));
    wxString text;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            // TRANSLATORS: separates the items of a list such as "fillable form fields, layers"
            text << _(", ");
        text << parts[i];
    }
    return text;
}

wxString RewriteLossesReport(const wxArrayString& paths, const std::vector<RewriteLosses>& losses)
{
    wxString lines;
    size_t affected = 0;
    const size_t count = std::min(paths.size(), losses.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (!losses[i].Any())
            continue;
        if (++affected <= ListedBadInputs)
            // TRANSLATORS: a file's full path, then what it would lose, such as "fillable form fields, layers"
            lines << wxString::Format(_("\"%s\": %s"), ShownPath(paths[i]), RewriteLossesText(losses[i])) << "\n";
    }
    if (affected > ListedBadInputs)
        lines << wxString::Format(_("Files not listed: %d"), static_cast<int>(affected - ListedBadInputs));
    lines.Trim();
    return lines;
}
