// Reading the accessibility bus as a screen reader does.
#pragma once
// What a screen reader reads: the program's objects on the accessibility bus (at-spi2),
// read and worked through libatspi as Orca does.
#include <atspi/atspi.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

/// One object on the accessibility bus. Answers come from the program or from what the
/// reader keeps of it, which the program's events keep current while the reader waits.
class BusObject
{
public:
    BusObject() = default;
    /// Takes over a reference.
    explicit BusObject(AtspiAccessible* object) : m_object(object) {}
    BusObject(const BusObject& other);
    BusObject& operator=(BusObject other);
    ~BusObject();

    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const BusObject& other) const;

    AtspiRole Role() const;
    std::string RoleName() const;
    std::string Name() const;
    std::string Description() const;
    /// The whole text of a text object; empty for an object without one.
    std::string Text() const;
    bool Has(AtspiStateType state) const;

    std::vector<BusObject> Children() const;
    BusObject Parent() const;
    /// The first object at or below this one (depth first) that `match` takes.
    BusObject Find(const std::function<bool(const BusObject&)>& match) const;
    std::vector<BusObject> FindAll(const std::function<bool(const BusObject&)>& match) const;
    /// The innermost object at or below this one that holds the keyboard focus.
    BusObject Focused() const;
    /// The targets of one kind of relation.
    std::vector<BusObject> Related(AtspiRelationType type) const;

    /// Does the named action ("click", "activate", ...); false when there is none. The call
    /// returns once the program has handled it: an action that opens a modal window
    /// (a message box, a dialog) blocks it, so such controls are worked with the keyboard.
    bool DoAction(const std::string& name) const;
    bool GrabFocus() const;

    // Tables.
    int RowCount() const;
    int ColumnCount() const;
    BusObject Cell(int row, int column) const;
    std::string ColumnHeader(int column) const;
    std::vector<int> SelectedRows() const;

    AtspiAccessible* get() const { return m_object; }

private:
    AtspiAccessible* m_object = nullptr;
};

/// The object and everything below it, one line each (role, name, text, some states),
/// for a test's failure message.
std::string Describe(const BusObject& object, int depth = 0);

/// Match helpers for Find.
std::function<bool(const BusObject&)> WithRole(AtspiRole role);
std::function<bool(const BusObject&)> WithRoleAndName(AtspiRole role, const std::string& name);

/// Turns the reader's event loop until `done` holds or `limit` passes; returns `done()`.
bool WaitOnBus(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

/// The application with this process id, once it shows a window (or an empty object).
BusObject WaitForApplication(pid_t pid);
/// The application's top-level windows.
std::vector<BusObject> Windows(const BusObject& application);

/// Presses and releases a key, given as an X keysym, through the registry's keyboard,
/// as a user's keyboard would; `modifiers` (an X modifier mask such as ControlMask) are
/// held meanwhile.
void PressKey(unsigned keysym, unsigned modifiers = 0);
/// Moves the keyboard focus to a control and presses it with the space bar, as a
/// keyboard user does; false when the focus did not get there.
bool PressWithKeyboard(const BusObject& control);

/// Records the events of some types ("object:announcement", "object:state-changed:focused")
/// while it lives; they arrive while the event loop turns (WaitOnBus).
class BusEvents
{
public:
    struct Event
    {
        std::string type;
        BusObject source;
        int detail1 = 0;
        /// The event's text, if it carries one (an announcement's).
        std::string text;
    };

    /// Without `keep` the events are only listened for, which makes the program send them.
    explicit BusEvents(const std::vector<std::string>& types, bool keep = true);
    ~BusEvents();
    BusEvents(const BusEvents&) = delete;
    BusEvents& operator=(const BusEvents&) = delete;

    const std::vector<Event>& Seen() const { return m_seen; }

private:
    static void OnEvent(AtspiEvent* event, void* self);

    AtspiEventListener* m_listener = nullptr;
    std::vector<std::string> m_types;
    bool m_keep = true;
    std::vector<Event> m_seen;
};
