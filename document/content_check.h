// The check of each page's content streams before its pages are copied as they are.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <atomic>
#include <vector>

class QPDF;

/// The pages (numbers from 1, ascending) of `pdf` whose content stream libqpdf cannot
/// decode, or decodes only with a warning (data cut short), as its own check finds them.
/// Each stream is decoded once, however many pages share it, and a page's first failure
/// ends its check. Stops early once `stop` is set.
std::vector<long long> DamagedContentPages(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages,
                                           const std::atomic<bool>& stop);
