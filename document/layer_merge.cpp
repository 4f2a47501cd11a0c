// Optional content (layers) of several inputs in one document.
#include "document/layer_merge.h"

#include <qpdf/QPDF.hh>

#include <set>

#include "document/foreign_objects.h"

namespace
{
// A missing key reads as null and so gives an empty list, which lets the callers loop over
// optional entries without testing for them first.
std::vector<QPDFObjectHandle> Items(QPDFObjectHandle array)
{
    return array.isArray() ? array.getArrayAsVector() : std::vector<QPDFObjectHandle>();
}
} // namespace

// Call once per input, in merge order, before Write: the lists are appended to, so that order
// decides the order of the layers. An input without an /OCProperties dictionary adds nothing.
void LayerMerge::Collect(QPDF& result, QPDF& input)
{
    QPDFObjectHandle foreign = input.getRoot().getKey("/OCProperties");
    if (!foreign.isDictionary())
        return;
    QPDFObjectHandle properties = CopyForeign(result, input, foreign);
    m_any = true;

    const std::vector<QPDFObjectHandle> groups = Items(properties.getKey("/OCGs"));
    m_groups.insert(m_groups.end(), groups.begin(), groups.end());

    QPDFObjectHandle defaults = properties.getKey("/D");
    if (!defaults.isDictionary())
        defaults = QPDFObjectHandle::newDictionary();
    const std::vector<QPDFObjectHandle> on = Items(defaults.getKey("/ON"));
    const std::vector<QPDFObjectHandle> off = Items(defaults.getKey("/OFF"));
    m_on.insert(m_on.end(), on.begin(), on.end());
    QPDFObjectHandle base = defaults.getKey("/BaseState");
    // The merged /D gets no /BaseState, so its groups start out on. An input whose groups start
    // off must therefore have each group missing from its /ON listed in /OFF: with groups A, B, C
    // and /ON [B], A and C go to m_off. The input's own /OFF adds nothing here and is not read.
    if (base.isName() && base.getName() == "/OFF")
    {
        std::set<QPDFObjGen> switchedOn;
        for (auto& group : on)
        {
            if (group.isIndirect())
                switchedOn.insert(group.getObjGen());
        }
        for (auto& group : groups)
        {
            if (!group.isIndirect() || !switchedOn.count(group.getObjGen()))
                m_off.push_back(group);
        }
    }
    else
    {
        m_off.insert(m_off.end(), off.begin(), off.end());
    }

    QPDFObjectHandle order = defaults.getKey("/Order");
    if (order.isArray())
        m_anyOrder = true;
    // An input without an /Order stands in with its plain group list. If another input has one,
    // Write emits a joint order, and groups absent from it would drop out of the viewer's list:
    // groups A, B without an order and then an order [C] give [A B C].
    m_orders.emplace_back(order.isArray(), order.isArray() ? Items(order) : groups);

    // Each item is itself an array of mutually exclusive groups. It is kept whole, so groups of
    // different inputs do not switch each other off.
    for (auto& group : Items(defaults.getKey("/RBGroups")))
        m_radioGroups.push_back(group);
    for (auto& group : Items(defaults.getKey("/Locked")))
        m_locked.push_back(group);
    for (auto& usage : Items(defaults.getKey("/AS")))
    {
        if (!usage.isDictionary())
            continue;
        // Entries with the same event and category are joined under one key. The category is
        // resolved so that an indirect array compares by its content, not by its object number.
        const std::string key = usage.getKey("/Event").unparse() + " " + usage.getKey("/Category").unparseResolved();
        auto known = m_usage.find(key);
        if (known == m_usage.end())
        {
            known = m_usage.emplace(key, std::make_pair(usage, std::vector<QPDFObjectHandle>())).first;
            m_usageOrder.push_back(key);
        }
        for (auto& group : Items(usage.getKey("/OCGs")))
            known->second.second.push_back(group);
    }
    // These hold a single value, so the first input that has the key decides it.
    for (const char* key : {"/Name", "/Creator", "/Intent", "/ListMode"})
    {
        if (defaults.hasKey(key) && !m_details.count(key))
            m_details.emplace(key, defaults.getKey(key));
    }
    for (auto& configuration : Items(properties.getKey("/Configs")))
        m_configurations.push_back(configuration);
}

void LayerMerge::Write(QPDF& result)
{
    if (!m_any)
        return;
    QPDFObjectHandle defaults = QPDFObjectHandle::newDictionary();
    for (auto& detail : m_details)
        defaults.replaceKey(detail.first, detail.second);
    if (!m_on.empty())
        defaults.replaceKey("/ON", QPDFObjectHandle::newArray(m_on));
    if (!m_off.empty())
        defaults.replaceKey("/OFF", QPDFObjectHandle::newArray(m_off));
    // Without any order a viewer lists every group; one input's order would hide the others'.
    if (m_anyOrder)
    {
        std::vector<QPDFObjectHandle> order;
        for (auto& part : m_orders)
            order.insert(order.end(), part.second.begin(), part.second.end());
        defaults.replaceKey("/Order", QPDFObjectHandle::newArray(order));
    }
    if (!m_radioGroups.empty())
        defaults.replaceKey("/RBGroups", QPDFObjectHandle::newArray(m_radioGroups));
    if (!m_locked.empty())
        defaults.replaceKey("/Locked", QPDFObjectHandle::newArray(m_locked));
    if (!m_usageOrder.empty())
    {
        std::vector<QPDFObjectHandle> usages;
        for (auto& key : m_usageOrder)
        {
            auto& usage = m_usage[key];
            // A copy, so that setting the joined /OCGs leaves the collected dictionary as it was.
            QPDFObjectHandle entry = usage.first.shallowCopy();
            entry.replaceKey("/OCGs", QPDFObjectHandle::newArray(usage.second));
            usages.push_back(entry);
        }
        defaults.replaceKey("/AS", QPDFObjectHandle::newArray(usages));
    }

    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", QPDFObjectHandle::newArray(m_groups));
    properties.replaceKey("/D", defaults);
    if (!m_configurations.empty())
        properties.replaceKey("/Configs", QPDFObjectHandle::newArray(m_configurations));
    result.getRoot().replaceKey("/OCProperties", properties);
}
