// Takes out of a document of chosen pages everything that still points at a page left out.
#include "document/dropped_pages.h"

#include <functional>
#include <map>
#include <string>

#include "document/foreign_objects.h"
#include "document/merged_outline.h"
#include "document/new_objects.h"
#include "document/pdf_trees.h"

namespace
{
// Deeper trees (outline, fields, structure) are taken to be corrupt and not followed further.
constexpr int MaxDepth = 500;
// Article threads longer than this are taken to loop.
constexpr int MaxBeads = 1000000;

using ObjectSet = std::set<QPDFObjGen>;

// Membership goes by object and generation number, so a direct object never matches, nor does an
// uninitialized handle, such as the page passed in for the structure root.
bool Holds(const ObjectSet& set, QPDFObjectHandle object)
{
    return object.isInitialized() && object.isIndirect() && set.count(object.getObjGen()) > 0;
}

// An object that is not a name gives an empty string, which equals none of the names it is
// compared with, so callers need no type check of their own.
std::string NameOf(QPDFObjectHandle object)
{
    return object.isName() ? object.getName() : std::string();
}

/// The chosen pages' document: everything that pointed at a page left out is taken away.
class DroppedPagePruning
{
public:
    // Copies both kinds of named destination into one map before anything is pruned. OnDroppedPage
    // looks names up here and not in the document, so its answers stay the same after
    // NamedDestinations has removed entries.
    DroppedPagePruning(QPDF& pdf, ObjectSet dropped) : m_pdf(pdf), m_dropped(std::move(dropped))
    {
        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle dests = root.getKey("/Dests");
        if (dests.isDictionary())
        {
            // Keys of the Dests dictionary are PDF names with a leading slash, while name tree
            // keys are plain strings. Dropping the slash lets "/Intro" and "Intro" meet in one
            // map. As emplace keeps an existing entry, this dictionary wins over the tree when
            // both define a name.
            for (auto& entry : dests.ditems())
                m_names.emplace(entry.first.substr(1), entry.second);
        }
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary())
        {
            for (auto& entry : ReadNameTree(names.getKey("/Dests")))
                m_names.emplace(entry.first, entry.second);
        }
    }

    /// True when a destination (explicit or named) lies on a page left out.
    bool OnDroppedPage(QPDFObjectHandle destination) const
    {
        std::string name;
        if (NameOrStringText(destination, &name))
        {
            // A name is resolved once. An unknown name, or one whose value is another name, counts
            // as not leading to a dropped page, so its holder is left alone.
            const auto found = m_names.find(name);
            if (found == m_names.end())
                return false;
            destination = found->second;
        }
        // A named destination may be the array itself or a dictionary that wraps the array in D.
        if (destination.isDictionary())
            destination = destination.getKey("/D");
        // The first item of an explicit destination is the page. A page given as a number is not
        // an indirect object and so does not match.
        return destination.isArray() && destination.getArrayNItems() > 0
               && Holds(m_dropped, destination.getArrayItem(0));
    }

    /// True when an outline item or annotation leads to a page left out.
    bool LeadsToDroppedPage(QPDFObjectHandle holder) const
    {
        if (OnDroppedPage(holder.getKey("/Dest")))
            return true;
        QPDFObjectHandle action = holder.getKey("/A");
        return action.isDictionary() && NameOf(action.getKey("/S")) == "/GoTo" && OnDroppedPage(action.getKey("/D"));
    }

    // Has to run before Form and Structure, which read the sets of kept and removed annotations
    // filled here. Only links are removed outright; another annotation that leads to a dropped
    // page loses its jump and stays.
    void Annotations(std::vector<QPDFObjectHandle> pages)
    {
        for (auto& page : pages)
        {
            QPDFObjectHandle annots = page.getKey("/Annots");
            if (!annots.isArray())
                continue;
            std::vector<QPDFObjectHandle> kept;
            bool changed = false;
            for (auto& annot : annots.aitems())
            {
                if (annot.isDictionary() && LeadsToDroppedPage(annot))
                {
                    if (NameOf(annot.getKey("/Subtype")) == "/Link")
                    {
                        // Structure uses this set to drop the object references that tagged
                        // documents hold to their links.
                        if (annot.isIndirect())
                            m_removedAnnots.insert(annot.getObjGen());
                        changed = true;
                        continue;
                    }
                    // A button that jumps to a page left out keeps its field, not the jump.
                    annot.removeKey("/A");
                    annot.removeKey("/Dest");
                }
                // Form takes a widget that is not in this set to have gone with its page.
                if (annot.isIndirect())
                    m_keptAnnots.insert(annot.getObjGen());
                kept.push_back(annot);
            }
            // Only a removed link changes the array; a removed jump is an edit inside the
            // annotation, which the existing array already refers to.
            if (changed)
                page.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
        }
    }

    void Outline()
    {
        QPDFObjectHandle root = m_pdf.getRoot().getKey("/Outlines");
        if (!root.isDictionary())
            return;
        PruneOutline(root, 0);
        // Pruning may have removed every bookmark, and an outline without a first child is taken
        // out of the catalog altogether.
        if (!root.getKey("/First").isDictionary())
        {
            m_pdf.getRoot().removeKey("/Outlines");
            return;
        }
        // Counts are renewed only after the whole tree has its final shape, since bookmarks may
        // have moved up a level.
        RecountOutline(root);
    }

    void NamedDestinations(NewObjects& objects)
    {
        QPDFObjectHandle root = m_pdf.getRoot();
        QPDFObjectHandle dests = root.getKey("/Dests");
        if (dests.isDictionary())
        {
            // The loop runs over a copy of the keys, so entries can be removed from the dictionary
            // on the way.
            for (const auto& key : dests.getKeys())
            {
                if (OnDroppedPage(dests.getKey(key)))
                    dests.removeKey(key);
            }
        }
        QPDFObjectHandle names = root.getKey("/Names");
        if (!names.isDictionary() || !names.hasKey("/Dests"))
            return;
        NameTreeEntries entries = ReadNameTree(names.getKey("/Dests"));
        const size_t before = entries.size();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](auto entry) { return OnDroppedPage(entry.second); }),
                      entries.end());
        // The tree is written anew only when an entry went; otherwise the input's own tree stays
        // in place.
        if (entries.size() != before)
            names.replaceKey("/Dests", WriteNameTree(objects, entries));
    }

    // Relies on Annotations having recorded the widgets that stay. KeepField prunes each field's
    // tree and notes what went, and the calculation order is filtered afterwards because it refers
    // to the same field objects.
    void Form()
    {
        QPDFObjectHandle form = m_pdf.getRoot().getKey("/AcroForm");
        if (!form.isDictionary() || !form.getKey("/Fields").isArray())
            return;
        ObjectSet seen;
        QPDFObjectHandle fields = form.getKey("/Fields");
        std::vector<QPDFObjectHandle> kept;
        for (auto& field : fields.aitems())
        {
            // An entry that is not a dictionary cannot be judged and is kept as it is.
            if (!field.isDictionary() || KeepField(field, 0, seen))
                kept.push_back(field);
        }
        if (kept.size() != static_cast<size_t>(fields.getArrayNItems()))
            form.replaceKey("/Fields", QPDFObjectHandle::newArray(kept));
        QPDFObjectHandle order = form.getKey("/CO");
        if (order.isArray())
        {
            std::vector<QPDFObjectHandle> calculated;
            for (auto& field : order.aitems())
            {
                if (!Holds(m_removedFields, field))
                    calculated.push_back(field);
            }
            form.replaceKey("/CO", QPDFObjectHandle::newArray(calculated));
        }
    }

    // Prunes the element tree first, because that fills the set of removed elements by which the
    // parent tree and ID tree are then filtered. Needs Annotations to have run, so that the keys
    // of removed links are no longer collected from the pages.
    void Structure(NewObjects& objects, std::vector<QPDFObjectHandle> keptPages)
    {
        QPDFObjectHandle root = m_pdf.getRoot().getKey("/StructTreeRoot");
        if (!root.isDictionary())
            return;
        ObjectSet seen;
        // The root has no page to pass down, hence the uninitialized handle. When none of its kids
        // stays, the whole tree goes and the lookup trees under it need no work.
        if (!KeepElementKids(root, QPDFObjectHandle(), 0, seen))
        {
            m_pdf.getRoot().removeKey("/StructTreeRoot");
            return;
        }
        // Parent-tree entries of the pages and annotations that stay, without removed elements.
        std::set<long long> keys;
        for (auto& page : keptPages)
        {
            QPDFObjectHandle key = page.getKey("/StructParents");
            if (key.isInteger())
                keys.insert(key.getIntValue());
            QPDFObjectHandle annots = page.getKey("/Annots");
            if (!annots.isArray())
                continue;
            for (auto& annot : annots.aitems())
            {
                QPDFObjectHandle annotKey = annot.isDictionary() ? annot.getKey("/StructParent")
                                                                 : QPDFObjectHandle::newNull();
                if (annotKey.isInteger())
                    keys.insert(annotKey.getIntValue());
            }
        }
        NumberTreeEntries parents;
        for (auto& entry : ReadNumberTree(root.getKey("/ParentTree")))
        {
            if (!keys.count(entry.first))
                continue;
            QPDFObjectHandle value = entry.second;
            if (value.isArray())
            {
                std::vector<QPDFObjectHandle> elements;
                // A page's entry is an array indexed by marked-content ID, so a removed element
                // leaves null in its slot. With elements A, B, C and B removed, the result is A,
                // null, C, and ID 2 still finds C.
                for (auto& element : value.aitems())
                    elements.push_back(Holds(m_removedElements, element) ? QPDFObjectHandle::newNull() : element);
                value = QPDFObjectHandle::newArray(elements);
            }
            else if (Holds(m_removedElements, value))
                continue;
            // The numbers stay as they were, since the kept pages and annotations go on using them
            // as keys.
            parents.emplace_back(entry.first, value);
        }
        root.replaceKey("/ParentTree", WriteNumberTree(objects, parents));
        if (root.hasKey("/IDTree"))
        {
            NameTreeEntries ids = ReadNameTree(root.getKey("/IDTree"));
            ids.erase(std::remove_if(ids.begin(), ids.end(),
                                     [this](auto entry) { return Holds(m_removedElements, entry.second); }),
                      ids.end());
            root.replaceKey("/IDTree", WriteNameTree(objects, ids));
        }
    }

    // One bead on a dropped page removes the whole thread, even if its other beads lie on kept
    // pages. When no thread goes, the pages keep their bead lists.
    void Threads(const std::vector<QPDFObjectHandle>& keptPages)
    {
        QPDFObjectHandle threads = m_pdf.getRoot().getKey("/Threads");
        if (!threads.isArray())
            return;
        std::vector<QPDFObjectHandle> kept;
        for (auto& thread : threads.aitems())
        {
            if (!ThreadTouchesDroppedPage(thread))
                kept.push_back(thread);
        }
        if (kept.size() == static_cast<size_t>(threads.getArrayNItems()))
            return;
        m_pdf.getRoot().replaceKey("/Threads", QPDFObjectHandle::newArray(kept));
        // The pages' own lists of beads may name a thread that went; readers follow the threads.
        for (auto page : keptPages)
            page.removeKey("/B");
    }

    void OpeningAction()
    {
        QPDFObjectHandle root = m_pdf.getRoot();
        QPDFObjectHandle opening = root.getKey("/OpenAction");
        if (opening.isArray() ? OnDroppedPage(opening) : opening.isDictionary() && LeadsToDroppedPage(opening))
            root.removeKey("/OpenAction");
    }

    /// Whatever else still reaches a page left out (an unknown key, a broken tree) gets
    /// null in its place, so that no such page is written.
    void CutRemainingReferences()
    {
        // Indirect objects are queued once, which ends the walk in a document full of cycles, such
        // as a page and its parent naming each other. Direct values need no such record, as they
        // can only be reached through their one container.
        ObjectSet seen;
        std::vector<QPDFObjectHandle> pending{m_pdf.getTrailer()};
        // Returns false for a reference to a dropped page, and the caller then puts null in its
        // place. The page is never queued, so its own contents are not walked.
        auto follow = [&](QPDFObjectHandle value) {
            if (value.isIndirect())
            {
                if (m_dropped.count(value.getObjGen()))
                    return false;
                if (seen.insert(value.getObjGen()).second)
                    pending.push_back(value);
            }
            else if (value.isDictionary() || value.isArray())
                pending.push_back(value);
            return true;
        };
        // An explicit list of pending items takes the place of recursion, so deep nesting cannot
        // exhaust the call stack.
        while (!pending.empty())
        {
            QPDFObjectHandle item = pending.back();
            pending.pop_back();
            if (item.isStream())
                item = item.getDict();
            if (item.isDictionary())
            {
                for (const auto& key : item.getKeys())
                {
                    if (!follow(item.getKey(key)))
                        item.replaceKey(key, QPDFObjectHandle::newNull());
                }
            }
            else if (item.isArray())
            {
                const int count = item.getArrayNItems();
                for (int i = 0; i < count; ++i)
                {
                    // Null keeps the other items at their positions: a destination of a dropped
                    // page followed by /Fit becomes null followed by /Fit.
                    if (!follow(item.getArrayItem(i)))
                        item.setArrayItem(i, QPDFObjectHandle::newNull());
                }
            }
        }
    }

private:
    // Works from the bottom up: a child's own subtree is pruned before the child is judged, so the
    // grandchildren that move up have already been checked. If A holds B and B holds C and D, and
    // only B leads to a dropped page, A ends up with C and D in B's place.
    void PruneOutline(QPDFObjectHandle node, int depth)
    {
        std::vector<QPDFObjectHandle> children;
        for (auto& child : OutlineChildren(node))
        {
            if (depth < MaxDepth)
                PruneOutline(child, depth + 1);
            if (!LeadsToDroppedPage(child))
            {
                children.push_back(child);
                continue;
            }
            // Its children take its place under the nearest bookmark that stays.
            for (auto& grandchild : OutlineChildren(child))
                children.push_back(grandchild);
        }
        // The old ends of the list are cleared before the children are appended one by one, so
        // that the list is built from the kept ones alone.
        node.removeKey("/First");
        node.removeKey("/Last");
        for (auto& child : children)
            AppendOutlineChild(node, child);
    }

    /// False when every widget of the field went; the field then leaves the form.
    bool KeepField(QPDFObjectHandle field, int depth, ObjectSet& seen)
    {
        // A field met again is kept without a second visit, which stops a Kids loop from
        // recursing.
        if (field.isIndirect() && !seen.insert(field.getObjGen()).second)
            return true;
        const bool widget = NameOf(field.getKey("/Subtype")) == "/Widget";
        QPDFObjectHandle kids = field.getKey("/Kids");
        bool keep = true;
        // Kids decide before the field's own widget entry does. A field with three widgets of
        // which one is on a kept page stays with a single kid; with none left it goes too. Below
        // the depth limit kids are not followed.
        if (kids.isArray() && kids.getArrayNItems() > 0 && depth < MaxDepth)
        {
            std::vector<QPDFObjectHandle> kept;
            for (auto& kid : kids.aitems())
            {
                if (!kid.isDictionary() || KeepField(kid, depth + 1, seen))
                    kept.push_back(kid);
            }
            if (kept.size() != static_cast<size_t>(kids.getArrayNItems()))
                field.replaceKey("/Kids", QPDFObjectHandle::newArray(kept));
            keep = !kept.empty();
        }
        else if (widget)
            keep = Holds(m_keptAnnots, field);
        // Recorded for the calculation order, which could otherwise still name the field.
        if (!keep && field.isIndirect())
            m_removedFields.insert(field.getObjGen());
        return keep;
    }

    /// Prunes the kids of a structure element (or of the root); false when it had kids
    /// and none stays, or its page went and it had none.
    bool KeepElementKids(QPDFObjectHandle element, QPDFObjectHandle page, int depth, ObjectSet& seen)
    {
        // An element without its own Pg takes the page handed down from its parent. The flag
        // covers both cases, and the kids need it because plain content IDs name no page
        // themselves.
        bool pageDropped = false;
        if (element.hasKey("/Pg"))
        {
            page = element.getKey("/Pg");
            if (Holds(m_dropped, page))
            {
                // The element may still have kids on kept pages, so only its page entry goes here.
                // The local handle still holds the dropped page, and kids without a Pg inherit
                // that.
                element.removeKey("/Pg");
                pageDropped = true;
            }
        }
        else if (Holds(m_dropped, page))
            pageDropped = true;
        QPDFObjectHandle k = element.getKey("/K");
        if (k.isNull())
            return !pageDropped;
        // K may be a single kid or an array of them; both are handled as a list, and a lone
        // survivor is written back without an array.
        std::vector<QPDFObjectHandle> kids = k.isArray() ? k.getArrayAsVector() : std::vector<QPDFObjectHandle>{k};
        std::vector<QPDFObjectHandle> kept;
        for (auto& kid : kids)
        {
            if (KeepKid(kid, page, pageDropped, depth, seen))
                kept.push_back(kid);
        }
        if (kept.size() != kids.size())
        {
            if (kept.empty())
                element.removeKey("/K");
            else
                element.replaceKey("/K", kept.size() == 1 ? kept.front() : QPDFObjectHandle::newArray(kept));
        }
        return !kept.empty();
    }

    bool KeepKid(QPDFObjectHandle kid, QPDFObjectHandle page, bool pageDropped, int depth, ObjectSet& seen)
    {
        // A plain integer is a marked-content ID on the element's page and goes when that page
        // does. With a dropped page and K of [0 1], both IDs go and the element is left without
        // kids.
        if (kid.isInteger())
            return !pageDropped;
        if (!kid.isDictionary())
            return true;
        const std::string type = NameOf(kid.getKey("/Type"));
        if (type == "/MCR" || type == "/OBJR")
        {
            // A content or object reference may name its own page, which then overrides that of
            // the element around it.
            const bool onDropped = kid.hasKey("/Pg") ? Holds(m_dropped, kid.getKey("/Pg")) : pageDropped;
            return !onDropped && !Holds(m_removedAnnots, kid.getKey("/Obj"));
        }
        // An element already visited is not pruned again, so a loop in the tree comes to an end.
        if (kid.isIndirect() && !seen.insert(kid.getObjGen()).second)
            return true;
        // At the depth limit the element is kept unexamined; references to dropped pages inside it
        // are left to CutRemainingReferences.
        const bool keep = depth >= MaxDepth || KeepElementKids(kid, page, depth + 1, seen);
        if (!keep && kid.isIndirect())
            m_removedElements.insert(kid.getObjGen());
        return keep;
    }

    bool ThreadTouchesDroppedPage(QPDFObjectHandle thread) const
    {
        if (!thread.isDictionary())
            return false;
        ObjectSet seen;
        int beads = 0;
        for (QPDFObjectHandle bead = thread.getKey("/F"); bead.isDictionary() && beads < MaxBeads;
             bead = bead.getKey("/N"), ++beads)
        {
            // Beads form a ring whose last one points back to the first, so meeting a bead again
            // is the normal end. The limit on the count covers chains that this check does not
            // stop.
            if (bead.isIndirect() && !seen.insert(bead.getObjGen()).second)
                break;
            if (Holds(m_dropped, bead.getKey("/P")))
                return true;
        }
        return false;
    }

    QPDF& m_pdf;
    // Pages left out, known by object and generation number; the other sets use the same kind of
    // key.
    ObjectSet m_dropped;
    std::map<std::string, QPDFObjectHandle> m_names;
    ObjectSet m_keptAnnots;
    ObjectSet m_removedAnnots;
    // Filled by KeepField and read when Form filters the calculation order.
    ObjectSet m_removedFields;
    // Filled by KeepKid and read when Structure filters the parent tree and the ID tree.
    ObjectSet m_removedElements;
};
} // namespace

// The order matters. Annotations comes first because Form and Structure read its results.
// CutRemainingReferences must be last: the steps before it recognise what to remove by its
// reference to a dropped page, and once that is null, a bookmark or thread would no longer be
// found and would stay with a dead target.
void DropPageReferences(QPDF& pdf, std::set<QPDFObjGen> dropped, NewObjects& objects,
                        const std::vector<QPDFObjectHandle>& kept)
{
    DroppedPagePruning pruning(pdf, std::move(dropped));
    pruning.Annotations(kept);
    pruning.Outline();
    pruning.NamedDestinations(objects);
    pruning.Form();
    pruning.Structure(objects, kept);
    pruning.Threads(kept);
    pruning.OpeningAction();
    pruning.CutRemainingReferences();
}
