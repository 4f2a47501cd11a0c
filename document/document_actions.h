// A copy merge's document-level actions: the opening action, document events, viewer settings, threads.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

class QPDF;

/// Everything at document level that is not a structure of its own: the opening action,
/// document actions, viewer settings and article threads. The first input's opening
/// action and viewer settings stay; the scripts of a later input's opening chain (not its
/// jumps) and its document events run after those of the inputs before it.
class DocumentActions
{
public:
    /// Takes what `input` has, copied into `result`; `first` for the first input.
    void Collect(QPDF& result, QPDF& input, bool first);
    /// Puts what was collected into `result`'s catalog.
    void Write(QPDF& result);

private:
    static void Chain(QPDFObjectHandle& head, QPDFObjectHandle action);

    std::map<std::string, QPDFObjectHandle> m_viewer;
    QPDFObjectHandle m_opening;
    std::map<std::string, QPDFObjectHandle> m_events;
    std::vector<QPDFObjectHandle> m_threads;
};
