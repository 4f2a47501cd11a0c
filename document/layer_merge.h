// Optional content (layers) of several inputs in one document.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QPDF;

/// Merges the inputs' optional content: every group, with its default state, its place
/// in the layer panel (the inputs' orders one after the other), radio-button groups,
/// locks and automatic states. An input whose default configuration starts with
/// everything off keeps that: its groups not switched on go into the merged off list.
class LayerMerge
{
public:
    /// After an input's pages are copied: brings its optional content into the result.
    void Collect(QPDF& result, QPDF& input);
    /// Writes /OCProperties into the result; nothing when no input had layers.
    void Write(QPDF& result);

private:
    bool m_any = false;
    bool m_anyOrder = false;
    std::vector<QPDFObjectHandle> m_groups;
    std::vector<QPDFObjectHandle> m_on;
    std::vector<QPDFObjectHandle> m_off;
    /// Each input's panel order, or its groups when it gave none.
    std::vector<std::pair<bool, std::vector<QPDFObjectHandle>>> m_orders;
    std::vector<QPDFObjectHandle> m_radioGroups;
    std::vector<QPDFObjectHandle> m_locked;
    /// Automatic states, by event and category.
    std::map<std::string, std::pair<QPDFObjectHandle, std::vector<QPDFObjectHandle>>> m_usage;
    std::vector<std::string> m_usageOrder;
    std::vector<QPDFObjectHandle> m_configurations;
    /// Name, creator, intent and list mode of the first default configuration that has them.
    std::map<std::string, QPDFObjectHandle> m_details;
};
