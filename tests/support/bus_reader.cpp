// Reading the program on the accessibility bus through libatspi.
#include "support/bus_reader.h"

#include <glib.h>

#include <X11/keysym.h>

#include <utility>
#include "support/wait_until.h"

namespace
{
/// Drops the error of a call: a failed call reads as an empty answer.
struct IgnoredError
{
    // GLib wants this null when a call starts, so calls that follow a failure need an object of
    // their own.
    GError* error = nullptr;
    ~IgnoredError()
    {
        if (error)
            g_error_free(error);
    }
    // Lets `&error` go straight to a C call as its GError** argument. The address of the
    // IgnoredError itself can't be had this way.
    GError** operator&() { return &error; }
};

// Takes ownership of a string that libatspi allocated: it is copied, then freed with g_free. Null
// reads as empty, so don't pass text that something else still owns.
std::string Take(gchar* text)
{
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// Owns one reference until the end of the scope, so the early returns below need no cleanup. The
// object may be null, as when an accessible lacks the interface asked for.
template <class Interface>
struct Unref
{
    Interface* object;
    ~Unref()
    {
        if (object)
            g_object_unref(object);
    }
};
} // namespace

// The copy holds a reference of its own, because both destructors will drop one.
BusObject::BusObject(const BusObject& other) : m_object(other.m_object)
{
    if (m_object)
        g_object_ref(m_object);
}

// The argument is already a copy, so swapping is enough: the old reference leaves with `other`.
// Assigning an object to itself works for the same reason.
BusObject& BusObject::operator=(BusObject other)
{
    std::swap(m_object, other.m_object);
    return *this;
}

BusObject::~BusObject()
{
    if (m_object)
        g_object_unref(m_object);
}

bool BusObject::operator==(const BusObject& other) const
{
    // Two empty objects are equal, an empty and a filled one are not. This also keeps the
    // comparison below from reading through null.
    if (!m_object || !other.m_object)
        return m_object == other.m_object;
    // The same object may come as two proxies: its bus name and path tell.
    return m_object == other.m_object
           || (m_object->parent.app == other.m_object->parent.app
               && g_strcmp0(m_object->parent.path, other.m_object->parent.path) == 0);
}

AtspiRole BusObject::Role() const
{
    IgnoredError error;
    return m_object ? atspi_accessible_get_role(m_object, &error) : ATSPI_ROLE_INVALID;
}

std::string BusObject::RoleName() const
{
    IgnoredError error;
    return m_object ? Take(atspi_accessible_get_role_name(m_object, &error)) : std::string();
}

std::string BusObject::Name() const
{
    IgnoredError error;
    return m_object ? Take(atspi_accessible_get_name(m_object, &error)) : std::string();
}

std::string BusObject::Description() const
{
    IgnoredError error;
    return m_object ? Take(atspi_accessible_get_description(m_object, &error)) : std::string();
}

std::string BusObject::Text() const
{
    if (!m_object)
        return std::string();
    Unref<AtspiText> text{atspi_accessible_get_text_iface(m_object)};
    if (!text.object)
        return std::string();
    IgnoredError error;
    // The count is in characters, not bytes, and serves as the end offset of the range from 0.
    // Zero or a negative count gives an empty string without a second call.
    const gint count = atspi_text_get_character_count(text.object, &error);
    return count > 0 ? Take(atspi_text_get_text(text.object, 0, count, &error)) : std::string();
}

bool BusObject::Has(AtspiStateType state) const
{
    if (!m_object)
        return false;
    Unref<AtspiStateSet> states{atspi_accessible_get_state_set(m_object)};
    return states.object && atspi_state_set_contains(states.object, state);
}

std::vector<BusObject> BusObject::Children() const
{
    std::vector<BusObject> children;
    if (!m_object)
        return children;
    IgnoredError error;
    // A count of zero or less skips the loop, so a failed call looks like an object without
    // children.
    const gint count = atspi_accessible_get_child_count(m_object, &error);
    for (gint i = 0; i < count; ++i)
    {
        // A fresh error for each child: one that failed must not hand its set error to the next
        // call.
        IgnoredError childError;
        // A child that can't be fetched is left out, so the result may be shorter than the count
        // and a position in it need not be the child's index on the bus.
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(m_object, i, &childError))
            children.emplace_back(child);
    }
    return children;
}

BusObject BusObject::Parent() const
{
    IgnoredError error;
    return BusObject(m_object ? atspi_accessible_get_parent(m_object, &error) : nullptr);
}

BusObject BusObject::Find(const std::function<bool(const BusObject&)>& match) const
{
    if (!m_object)
        return BusObject();
    // The object is tried before its children, so an outer match wins over one inside it. Children
    // are asked for only when the object itself doesn't match, which saves bus calls.
    if (match(*this))
        return *this;
    for (const BusObject& child : Children())
        if (BusObject found = child.Find(match))
            return found;
    return BusObject();
}

std::vector<BusObject> BusObject::FindAll(const std::function<bool(const BusObject&)>& match) const
{
    std::vector<BusObject> found;
    if (!m_object)
        return found;
    if (match(*this))
        found.push_back(*this);
    // The walk goes on below a match too, so nested matches are all returned, an outer one before
    // those inside it.
    for (const BusObject& child : Children())
    {
        std::vector<BusObject> below = child.FindAll(match);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

BusObject BusObject::Focused() const
{
    // A table has the focus together with its focused cell: the innermost one counts.
    for (const BusObject& child : Children())
        if (BusObject found = child.Focused())
            return found;
    // Reached only when nothing below has the focus. With a focused table and a focused cell in
    // it, the loop has already returned the cell. An empty object has no children and no states,
    // so it gives an empty result.
    return Has(ATSPI_STATE_FOCUSED) ? *this : BusObject();
}

std::vector<BusObject> BusObject::Related(AtspiRelationType type) const
{
    std::vector<BusObject> targets;
    if (!m_object)
        return targets;
    IgnoredError error;
    // The array and the relations in it belong to this method, which has to release both.
    GArray* relations = atspi_accessible_get_relation_set(m_object, &error);
    if (!relations)
        return targets;
    for (guint i = 0; i < relations->len; ++i)
    {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        // Each target comes with a new reference, which the BusObject built in place takes over.
        if (atspi_relation_get_relation_type(relation) == type)
            for (gint t = 0; t < atspi_relation_get_n_targets(relation); ++t)
                targets.emplace_back(atspi_relation_get_target(relation, t));
        // Freeing the array releases only its storage, so each relation is dropped here, whether
        // its type matched or not.
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    return targets;
}

bool BusObject::DoAction(const std::string& name) const
{
    if (!m_object)
        return false;
    Unref<AtspiAction> action{atspi_accessible_get_action_iface(m_object)};
    if (!action.object)
        return false;
    IgnoredError error;
    const gint count = atspi_action_get_n_actions(action.object, &error);
    for (gint i = 0; i < count; ++i)
    {
        IgnoredError nameError;
        // The name must match exactly. The first action that has it is done and its result
        // returned; later ones with the same name are not tried.
        if (Take(atspi_action_get_action_name(action.object, i, &nameError)) == name)
        {
            IgnoredError doError;
            return atspi_action_do_action(action.object, i, &doError);
        }
    }
    return false;
}

bool BusObject::GrabFocus() const
{
    if (!m_object)
        return false;
    // The result tells how the request went, not that the focus has arrived. PressWithKeyboard
    // therefore waits for the focused state afterwards.
    Unref<AtspiComponent> component{atspi_accessible_get_component_iface(m_object)};
    IgnoredError error;
    return component.object && atspi_component_grab_focus(component.object, &error);
}

int BusObject::RowCount() const
{
    // An object without the table interface gives -1, which keeps it apart from a table with no
    // rows, which gives 0.
    Unref<AtspiTable> table{m_object ? atspi_accessible_get_table_iface(m_object) : nullptr};
    IgnoredError error;
    return table.object ? atspi_table_get_n_rows(table.object, &error) : -1;
}

int BusObject::ColumnCount() const
{
    Unref<AtspiTable> table{m_object ? atspi_accessible_get_table_iface(m_object) : nullptr};
    IgnoredError error;
    return table.object ? atspi_table_get_n_columns(table.object, &error) : -1;
}

BusObject BusObject::Cell(int row, int column) const
{
    Unref<AtspiTable> table{m_object ? atspi_accessible_get_table_iface(m_object) : nullptr};
    IgnoredError error;
    return BusObject(table.object ? atspi_table_get_accessible_at(table.object, row, column, &error) : nullptr);
}

std::string BusObject::ColumnHeader(int column) const
{
    Unref<AtspiTable> table{m_object ? atspi_accessible_get_table_iface(m_object) : nullptr};
    IgnoredError error;
    if (!table.object)
        return std::string();
    BusObject header(atspi_table_get_column_header(table.object, column, &error));
    // A header object's name is preferred, even when it is empty. The column's description is
    // asked for only when there is no header object.
    return header ? header.Name() : Take(atspi_table_get_column_description(table.object, column, &error));
}

std::vector<int> BusObject::SelectedRows() const
{
    std::vector<int> rows;
    Unref<AtspiTable> table{m_object ? atspi_accessible_get_table_iface(m_object) : nullptr};
    IgnoredError error;
    if (!table.object)
        return rows;
    if (GArray* selected = atspi_table_get_selected_rows(table.object, &error))
    {
        // The elements are plain gint row numbers, so freeing the array is all the cleanup they
        // need.
        for (guint i = 0; i < selected->len; ++i)
            rows.push_back(g_array_index(selected, gint, i));
        g_array_free(selected, TRUE);
    }
    return rows;
}

std::string Describe(const BusObject& object, int depth)
{
    // Two spaces per level: an object at depth 3 starts after 6 spaces.
    std::string line(2 * depth, ' ');
    line += object.RoleName() + " \"" + object.Name() + "\"";
    const std::string text = object.Text();
    // Text that only repeats the name is left out to keep the line short.
    if (!text.empty() && text != object.Name())
        line += " text \"" + text + "\"";
    const std::string description = object.Description();
    if (!description.empty())
        line += " (" + description + ")";
    const std::pair<AtspiStateType, const char*> states[] = {{ATSPI_STATE_SHOWING, "showing"},
                                                             {ATSPI_STATE_FOCUSED, "focused"},
                                                             {ATSPI_STATE_SELECTED, "selected"},
                                                             {ATSPI_STATE_ACTIVE, "active"}};
    for (const auto& [state, name] : states)
        if (object.Has(state))
            line += std::string(" [") + name + "]";
    line += "\n";
    // Each call ends its own line, so the results can be joined as they are. The children follow
    // their parent one level deeper, in bus order.
    for (const BusObject& child : object.Children())
        line += Describe(child, depth + 1);
    return line;
}

std::function<bool(const BusObject&)> WithRole(AtspiRole role)
{
    return [role](const BusObject& object) { return object.Role() == role; };
}

std::function<bool(const BusObject&)> WithRoleAndName(AtspiRole role, const std::string& name)
{
    // Both values are captured by copy because the returned function outlives this call's
    // arguments. The role is compared first, so the name is fetched only for objects of the right
    // role.
    return [role, name](const BusObject& object) { return object.Role() == role && object.Name() == name; };
}

bool WaitOnBus(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    // Between two looks, the events that came in are delivered.
    return WaitUntil(done, limit, [] {
        // FALSE keeps an iteration from blocking when nothing is pending; the loop runs until the
        // default context has nothing ready. Listener callbacks such as BusEvents::OnEvent run in
        // here.
        while (g_main_context_iteration(nullptr, FALSE))
        {
        }
    });
}

BusObject WaitForApplication(pid_t pid)
{
    BusObject found;
    WaitOnBus([&] {
        // The desktop is read anew at each look, since the application may join the bus only after
        // the wait has begun.
        BusObject desktop(atspi_get_desktop(0));
        for (const BusObject& application : desktop.Children())
        {
            IgnoredError error;
            // A matching process id isn't enough: an application that has no window yet is passed
            // over and looked at again later. If the limit passes first, `found` stays empty.
            if (static_cast<pid_t>(atspi_accessible_get_process_id(application.get(), &error)) == pid
                && !Windows(application).empty())
            {
                found = application;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<BusObject> Windows(const BusObject& application)
{
    return application.Children();
}

void PressKey(unsigned keysym, unsigned modifiers)
{
    // Three separate errors, so the modifiers are still unlocked when the key press fails.
    // Otherwise they would stay held for later keys.
    IgnoredError lock, press, unlock;
    if (modifiers)
        atspi_generate_keyboard_event(modifiers, nullptr, ATSPI_KEY_LOCKMODIFIERS, &lock);
    atspi_generate_keyboard_event(keysym, nullptr, ATSPI_KEY_SYM, &press);
    if (modifiers)
        atspi_generate_keyboard_event(modifiers, nullptr, ATSPI_KEY_UNLOCKMODIFIERS, &unlock);
}

bool PressWithKeyboard(const BusObject& control)
{
    // The key goes to whatever has the focus, so sending it before the focus arrives could work
    // another control. True means that the space bar was sent, not that the control has reacted.
    if (!control.GrabFocus() || !WaitOnBus([&] { return control.Has(ATSPI_STATE_FOCUSED); }))
        return false;
    PressKey(XK_space);
    return true;
}

BusEvents::BusEvents(const std::vector<std::string>& types, bool keep) : m_types(types), m_keep(keep)
{
    // The listener keeps a plain pointer to this object, so the object must stay where it is for
    // as long as the listener is registered. Copying is deleted for that reason too.
    m_listener = atspi_event_listener_new(&BusEvents::OnEvent, this, nullptr);
    for (const std::string& type : m_types)
    {
        IgnoredError error;
        atspi_event_listener_register(m_listener, type.c_str(), &error);
    }
}

BusEvents::~BusEvents()
{
    // Registrations are undone before the listener is released, one for each type registered, so
    // that no event is delivered to a destroyed object.
    for (const std::string& type : m_types)
    {
        IgnoredError error;
        atspi_event_listener_deregister(m_listener, type.c_str(), &error);
    }
    g_object_unref(m_listener);
}

void BusEvents::OnEvent(AtspiEvent* event, void* self)
{
    if (!static_cast<BusEvents*>(self)->m_keep)
    {
        // The callback owns the event it gets, so it is freed on this path as well.
        g_boxed_free(ATSPI_TYPE_EVENT, event);
        return;
    }
    Event seen;
    seen.type = event->type ? event->type : "";
    // BusObject takes over a reference, while the event drops its own when it is freed below. The
    // extra one keeps the source alive in the record.
    if (event->source)
        seen.source = BusObject(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
    seen.detail1 = event->detail1;
    // Only a string payload is kept, and a string value may still hold null. Other payloads leave
    // the text empty.
    if (G_VALUE_HOLDS_STRING(&event->any_data))
        seen.text = g_value_get_string(&event->any_data) ? g_value_get_string(&event->any_data) : "";
    static_cast<BusEvents*>(self)->m_seen.push_back(std::move(seen));
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}
