// Name trees and number trees read whole and written anew, keys kept byte for byte.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <utility>
#include <vector>

class NewObjects;

/// Entries of a name tree, keys as the bytes stored in the file.
using NameTreeEntries = std::vector<std::pair<std::string, QPDFObjectHandle>>;
/// Entries of a number tree.
using NumberTreeEntries = std::vector<std::pair<long long, QPDFObjectHandle>>;

/// Every entry of a name tree in the order the tree holds them. A broken or looping
/// tree gives what could be read. libqpdf's own helper hands keys out as UTF-8, which
/// changes keys written in another encoding; references compare bytes.
NameTreeEntries ReadNameTree(QPDFObjectHandle root);

/// Every entry of a number tree in the order the tree holds them.
NumberTreeEntries ReadNumberTree(QPDFObjectHandle root);

/// A new name tree holding `entries` (sorted here by their bytes; a key given twice keeps
/// its first value). Large trees get intermediate nodes so no array grows without bound.
QPDFObjectHandle WriteNameTree(NewObjects& objects, NameTreeEntries entries);

/// A new number tree holding `entries` (sorted here; a key given twice keeps its first value).
QPDFObjectHandle WriteNumberTree(NewObjects& objects, NumberTreeEntries entries);
