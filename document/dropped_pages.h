// Takes out of a document of chosen pages everything that still points at a page left out.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <vector>

class NewObjects;

/// Removes from `pdf` what points at a page of `dropped`: links and other annotations
/// whose target is left out, bookmarks (their children move up to the nearest kept
/// bookmark), named destinations, form fields whose every widget went, structure
/// elements with their parent-tree and ID entries, article threads and an opening view;
/// then any reference to a dropped page still left becomes null, so none is written.
/// `kept` are the result's pages in order.
void DropPageReferences(QPDF& pdf, std::set<QPDFObjGen> dropped, NewObjects& objects,
                        const std::vector<QPDFObjectHandle>& kept);
