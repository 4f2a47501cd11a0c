// The check of each page's content streams before its pages are copied as they are.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <atomic>
#include <vector>

/// The pages (numbers from 1, ascending) whose content stream libqpdf cannot decode, as
/// its own check finds them. Each stream is decoded once, however many pages share it,
/// and a page's first failure ends its check. Stops early once `stop` is set.
std::vector<long long> DamagedContentPages(const std::vector<QPDFObjectHandle>& pages, const std::atomic<bool>& stop);
