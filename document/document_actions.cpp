// A copy merge's document-level actions: the opening action, document events, viewer settings, threads.
#include "document/document_actions.h"

#include <qpdf/QPDF.hh>

#include <set>

#include "document/foreign_objects.h"

namespace
{
// A chain deeper than this is no one's script: it is not followed further.
constexpr int MaxChainDepth = 100;

/// Runs an action at a document's opening and on its document events: the first input's
/// stays first, later inputs' scripts follow it.
void ChainAction(QPDFObjectHandle first, QPDFObjectHandle next)
{
    QPDFObjectHandle chain = first.getKey("/Next");
    if (chain.isArray())
        chain.appendItem(next);
    else if (chain.isDictionary())
        first.replaceKey("/Next", QPDFObjectHandle::newArray({chain, next}));
    else
        first.replaceKey("/Next", next);
}

bool IsScript(QPDFObjectHandle action)
{
    return action.isDictionary() && action.getKey("/S").isName() && action.getKey("/S").getName() == "/JavaScript";
}

/// The scripts of an action chain (the action, then its /Next, a dictionary or an array
/// of them), in the order they run, each without its own /Next: a later input's jump
/// would take the reader away from the result's first page.
void ChainScripts(QPDFObjectHandle action, int depth, std::set<QPDFObjGen>& seen,
                  std::vector<QPDFObjectHandle>& scripts)
{
    if (depth > MaxChainDepth)
        return;
    if (action.isArray())
    {
        for (auto& item : action.aitems())
            ChainScripts(item, depth + 1, seen, scripts);
        return;
    }
    if (!action.isDictionary())
        return;
    // A /Next leading back into the chain would otherwise loop for ever.
    if (action.isIndirect() && !seen.insert(action.getObjGen()).second)
        return;
    if (IsScript(action))
    {
        QPDFObjectHandle script = action.shallowCopy();
        script.removeKey("/Next");
        scripts.push_back(script);
    }
    ChainScripts(action.getKey("/Next"), depth + 1, seen, scripts);
}
} // namespace

void DocumentActions::Collect(QPDF& result, QPDF& input, bool first)
{
    QPDFObjectHandle root = input.getRoot();
    if (first)
    {
        for (const char* key : {"/PageMode", "/PageLayout", "/ViewerPreferences"})
        {
            if (root.hasKey(key))
                m_viewer.emplace(key, CopyForeign(result, input, root.getKey(key)));
        }
    }
    QPDFObjectHandle opening = root.getKey("/OpenAction");
    if (first && (opening.isArray() || opening.isDictionary()))
    {
        m_opening = CopyForeign(result, input, opening);
        // A destination becomes an action, so later scripts can follow it.
        if (m_opening.isArray())
        {
            m_opening =
                QPDFObjectHandle::newDictionary({{"/S", QPDFObjectHandle::newName("/GoTo")}, {"/D", m_opening}});
        }
    }
    else if (!first)
    {
        std::set<QPDFObjGen> seen;
        std::vector<QPDFObjectHandle> scripts;
        ChainScripts(opening, 0, seen, scripts);
        for (auto& script : scripts)
            Chain(m_opening, CopyForeign(result, input, script));
    }
    QPDFObjectHandle events = root.getKey("/AA");
    if (events.isDictionary())
    {
        for (auto& event : events.ditems())
        {
            if (event.second.isDictionary())
                Chain(m_events[event.first], CopyForeign(result, input, event.second));
        }
    }
    QPDFObjectHandle threads = root.getKey("/Threads");
    if (threads.isArray())
    {
        for (auto& thread : threads.aitems())
            m_threads.push_back(CopyForeign(result, input, thread));
    }
}

void DocumentActions::Write(QPDF& result)
{
    QPDFObjectHandle root = result.getRoot();
    for (auto& entry : m_viewer)
        root.replaceKey(entry.first, entry.second);
    if (m_opening.isInitialized())
        root.replaceKey("/OpenAction", m_opening);
    if (!m_events.empty())
    {
        QPDFObjectHandle events = QPDFObjectHandle::newDictionary();
        for (auto& event : m_events)
            events.replaceKey(event.first, event.second);
        root.replaceKey("/AA", events);
    }
    if (!m_threads.empty())
        root.replaceKey("/Threads", QPDFObjectHandle::newArray(m_threads));
}

void DocumentActions::Chain(QPDFObjectHandle& head, QPDFObjectHandle action)
{
    if (!head.isInitialized())
    {
        head = action;
        return;
    }
    // The head may be shared with something else in the input; the chain gets its own.
    head = head.shallowCopy();
    ChainAction(head, action);
}
