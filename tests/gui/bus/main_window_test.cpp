// The main window as a screen reader meets it: the source list as a table, where the
// focus goes during a merge and what is announced at its end, and the labels of the controls.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "document/argument_template.h"
#include "support/fixtures.h"
#include "support/program_on_bus.h"

namespace
{

/// The text an object reads as: its name, or its text when it has no name.
std::string Reads(const BusObject& object)
{
    const std::string name = object.Name();
    return name.empty() ? object.Text() : name;
}

// Takes a snapshot of one column, top to bottom. Each cell is asked for over the bus while the
// program may still be filling it in, so callers compare the result inside WaitOnBus wherever the
// values arrive late.
std::vector<std::string> ColumnOf(const BusObject& table, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < table.RowCount(); ++row)
        texts.push_back(Reads(table.Cell(row, column)));
    return texts;
}

/// A fake Ghostscript that reads its argument files, as the real one does, then runs on
/// until it is stopped.
std::string WriteSlowGhostscript(const TempDir& dir)
{
    const std::string fake = dir / "slow-gs";
    // An argument such as @/tmp/args has its @ stripped and the named file is read to the end. The
    // exec puts sleep in the shell's place, so stopping the process leaves no child running on;
    // the limit of 60 seconds ends it if nothing stops it.
    WriteFileText(fake, "#!/bin/sh\n"
                        "for a in \"$@\"; do case \"$a\" in @*) cat \"${a#@}\" > /dev/null;; esac; done\n"
                        "exec sleep 60\n");
    // The program can start the script only if it is marked executable.
    chmod(fake.c_str(), 0700);
    return fake;
}

} // namespace

using SourceListOnBus = ProgramOnBus;

TEST_F(SourceListOnBus, IsATableOfNamesPagesAndFoldersWhoseSelectionFollowsTheKeys)
{
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    const std::string first = dir / "a/first.pdf", second = dir / "b/second.pdf", third = dir / "a/third.pdf";
    // The three files have one, two and three pages, so a count shown in the wrong row cannot go
    // unnoticed.
    ASSERT_TRUE(WritePdf(first, {"1"}));
    ASSERT_TRUE(WritePdf(second, {"1", "2"}));
    ASSERT_TRUE(WritePdf(third, {"1", "2", "3"}));
    Start("", {first, second, third});

    const BusObject table = mainWindow.Find(WithRole(ATSPI_ROLE_TABLE));
    ASSERT_TRUE(table) << Describe(mainWindow);
    EXPECT_EQ(table.Name(), "Source");
    ASSERT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.ColumnHeader(0), "Name");
    EXPECT_EQ(table.ColumnHeader(1), "Pages");
    EXPECT_EQ(table.ColumnHeader(2), "Folder");
    // Rows and page counts are waited for separately, because the names can be listed before the
    // files have been read.
    ASSERT_TRUE(WaitOnBus([&] { return table.RowCount() == 3; })) << Describe(table);
    EXPECT_EQ(ColumnOf(table, 0), (std::vector<std::string>{"first.pdf", "second.pdf", "third.pdf"}));
    EXPECT_TRUE(WaitOnBus([&] {
        return ColumnOf(table, 1) == std::vector<std::string>{"1", "2", "3"};
    })) << "the page counts never filled in";
    EXPECT_EQ(ColumnOf(table, 2), (std::vector<std::string>{dir / "a", dir / "b", dir / "a"}));

    // The keyboard moves through the rows, the selection follows, and the row under the
    // focus tells its full path.
    ASSERT_TRUE(table.GrabFocus());
    // Grabbing the focus is only a request. A key pressed before the table really has it would go
    // to some other control.
    ASSERT_TRUE(WaitOnBus([&] { return bool(table.Focused()); })) << Describe(table);
    PressKey(XK_End);
    ASSERT_TRUE(WaitOnBus([&] { return table.SelectedRows() == std::vector<int>{2}; })) << Describe(table);
    PressKey(XK_Up);
    EXPECT_TRUE(WaitOnBus([&] { return table.SelectedRows() == std::vector<int>{1}; })) << Describe(table);
    EXPECT_TRUE(WaitOnBus([&] {
        const BusObject cell = table.Focused();
        // The cell shows just the file name, while its description holds the full path, which
        // tells apart files of the same name in different folders.
        return cell.Role() == ATSPI_ROLE_TABLE_CELL && Reads(cell) == "second.pdf" && cell.Description() == second;
    })) << Describe(table);
    // Shift extends the selection from the row where it stood, so moving from row 1 to row 0
    // selects both.
    PressKey(XK_Up, ShiftMask);
    EXPECT_TRUE(WaitOnBus([&] { return table.SelectedRows() == std::vector<int>{0, 1}; })) << Describe(table);
}

// A row without a count says why in its Pages cell and in what the row tells on request;
// a file still being read holds up none of the others.
TEST_F(SourceListOnBus, ARowWithoutACountSaysWhyInItsCellAndItsDescription)
{
    const std::string good = dir / "good.pdf", slow = dir / "slow.pdf", locked = dir / "locked.pdf",
                      text = dir / "text.pdf", cut = dir / "cut.pdf";
    ASSERT_TRUE(WritePdf(good, {"1", "2"}));
    WriteSlowPdf(slow, LongSlowPdf);
    ASSERT_TRUE(WritePdf(locked, {"1"}, "open", "owner"));
    WriteFileText(text, "only text\n");
    // The first 200 bytes keep the PDF header but lose the rest. That makes the file damaged,
    // where the plain text above is not a PDF at all.
    WriteFileText(cut, ReadFileText(good).substr(0, 200));
    Start("", {good, slow, locked, text, cut});

    const BusObject table = mainWindow.Find(WithRole(ATSPI_ROLE_TABLE));
    ASSERT_TRUE(table) << Describe(mainWindow);
    // After ten seconds the slow row says "reading (slow)...", which a loaded machine may reach.
    const auto isReading = [](const std::string& text) { return text.rfind("reading", 0) == 0; };
    // The slow file's entry is empty because its wording changes with time. It is checked by its
    // beginning and then blanked, so that the other four can be compared exactly.
    const std::vector<std::string> told = {"2", "", "needs a password", "not a PDF", "damaged"};
    ASSERT_TRUE(WaitOnBus([&] {
        std::vector<std::string> cells = ColumnOf(table, 1);
        // The size is tested first: while rows are still being added there may be no cells[1] to
        // look at.
        if (cells.size() != told.size() || !isReading(cells[1]))
            return false;
        cells[1].clear();
        return cells == told;
    })) << Describe(table);

    ASSERT_TRUE(table.GrabFocus());
    ASSERT_TRUE(WaitOnBus([&] { return bool(table.Focused()); })) << Describe(table);
    // Indexed by row. The entry for the slow file is only the fixed beginning of its description,
    // up to where the reading state follows.
    const std::vector<std::string> descriptions = {good, slow + ": ", locked + ": needs a password",
                                                   text + ": not a PDF", cut + ": damaged"};
    PressKey(XK_End);
    // Walks up from the last row to row 1. End has already selected row 4, so Up is pressed only
    // from the second pass on.
    for (int row = 4; row > 0; --row)
    {
        if (row < 4)
            PressKey(XK_Up);
        ASSERT_TRUE(WaitOnBus([&] { return table.SelectedRows() == std::vector<int>{row}; })) << Describe(table);
        EXPECT_TRUE(WaitOnBus([&] {
            const std::string description = table.Focused().Description();
            // For the slow row the path must come first and the rest must begin with "reading".
            // The substr is reached only after the prefix matched, so its position is never past
            // the end of the text.
            return row == 1 ? description.rfind(descriptions[row], 0) == 0
                                  && isReading(description.substr(descriptions[row].size()))
                            : description == descriptions[row];
        })) << descriptions[row]
            << "\n"
            << Describe(table);
    }
}

// A name that is not valid in the locale's encoding (a Latin-1 name in a UTF-8 locale)
// is taken from the command line as a drop takes it: no box drops it, and it merges.
TEST_F(SourceListOnBus, CommandLineNamesThatAreNotUtf8ReachTheListAndTheMerge)
{
    // E9 is é in Latin-1, but on its own it is an incomplete sequence in UTF-8.
    const std::string latin1 = dir / "caf\xE9.pdf", plain = dir / "plain.pdf", out = dir / "out";
    std::filesystem::create_directories(out);
    // Made under a plain name: Ghostscript cannot write to such a name.
    ASSERT_TRUE(WritePdf(dir / "first.pdf", {"1", "2"}));
    std::filesystem::rename(dir / "first.pdf", latin1);
    ASSERT_TRUE(WritePdf(plain, {"3"}));
    // LC_ALL fixes the locale for the program, so the name is invalid there whatever locale the
    // tests themselves run in.
    Start("[Ghostscript]\nGSPath=" + GhostscriptPath() + "\n[Options]\nLeaveOpen=1\n[Destination]\nFolder=" + out
              + "\nFile=merged.pdf\n",
          {latin1, plain}, {"LC_ALL=C.UTF-8"});

    const BusObject table = mainWindow.Find(WithRole(ATSPI_ROLE_TABLE));
    ASSERT_TRUE(table) << Describe(mainWindow);
    // The count of 2 shows that the program opened the file by its real bytes, not by a converted
    // name that matches nothing on disk.
    ASSERT_TRUE(WaitOnBus([&] {
        return ColumnOf(table, 1) == std::vector<std::string>{"2", "1"};
    })) << Describe(table)
        << program->Output();
    // Only the letters before the odd byte are compared; how that byte is displayed is left open.
    const std::string name = Reads(table.Cell(0, 0));
    EXPECT_EQ(name.rfind("caf", 0), 0u) << name;
    EXPECT_EQ(Windows(application).size(), 1u) << "a box came up: " << Describe(application);

    // Listening starts before the button is pressed, since an announcement made earlier than that
    // could not be asked for afterwards.
    BusEvents announcements({"object:announcement"});
    ASSERT_TRUE(PressWithKeyboard(Control(ATSPI_ROLE_PUSH_BUTTON, "Quorm"))) << Describe(mainWindow);
    EXPECT_TRUE(WaitOnBus(
        [&] {
            const auto& seen = announcements.Seen();
            return std::any_of(seen.begin(), seen.end(),
                               [](const BusEvents::Event& e) { return e.text == "Quorming completed"; });
        },
        std::chrono::seconds(60)))
        << "the status bar says \"" << mainWindow.Find(WithRole(ATSPI_ROLE_STATUS_BAR)).Name() << "\"";
    // Two pages from the Latin-1 name and one from the plain one, so both sources were merged.
    EXPECT_EQ(PdfPageCount(out + "/merged.pdf"), 3);
}

TEST_F(SourceListOnBus, EveryLabelNamesWhatItDescribes)
{
    const std::string input = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(input, {"1"}));
    Start("", {input});

    // Group titles label their own groups.
    for (const char* group : {"Source", "Destination"})
    {
        const BusObject panel = Control(ATSPI_ROLE_PANEL, group);
        ASSERT_TRUE(panel) << group;
        // The relation is followed from the panel to its title and back again. A screen reader may
        // start from either end, so both have to agree.
        const std::vector<BusObject> titles = panel.Related(ATSPI_RELATION_LABELLED_BY);
        ASSERT_EQ(titles.size(), 1u) << group;
        EXPECT_EQ(titles[0].Related(ATSPI_RELATION_LABEL_FOR), std::vector<BusObject>{panel}) << group;
    }
    // The field labels label their fields; the total below the list labels nothing.
    for (const char* label : {"Destination Directory:", "Destination Filename:"})
    {
        const std::vector<BusObject> targets = Control(ATSPI_ROLE_LABEL, label).Related(ATSPI_RELATION_LABEL_FOR);
        ASSERT_EQ(targets.size(), 1u) << label;
        EXPECT_EQ(targets[0].Role(), ATSPI_ROLE_TEXT) << label;
    }
    const BusObject total = Control(ATSPI_ROLE_LABEL, "1 file, 1 page");
    ASSERT_TRUE(total) << Describe(mainWindow);
    EXPECT_TRUE(total.Related(ATSPI_RELATION_LABEL_FOR).empty());
    EXPECT_TRUE(Control(ATSPI_ROLE_PROGRESS_BAR, "Progress")) << Describe(mainWindow);
    // Covers every label in the window, not just those named above, so a label newly tied to a
    // button by mistake is caught too.
    for (const BusObject& label : mainWindow.FindAll(WithRole(ATSPI_ROLE_LABEL)))
        for (const BusObject& target : label.Related(ATSPI_RELATION_LABEL_FOR))
            EXPECT_NE(target.Role(), ATSPI_ROLE_PUSH_BUTTON) << "\"" << Reads(label) << "\" labels a button";

    // The dialogs, opened from the keyboard: their groups and fields the same way.
    struct DialogCase
    {
        const char* title;
        unsigned key;
        unsigned modifiers;
        AtspiRole role;
        const char* label;
        const char* control;
    };
    // Ctrl+S opens Document Security and Alt+Return opens Preferences. The last two texts are the
    // visible label and the accessible name of the control it must point at.
    const DialogCase dialogs[] = {
        {"Document Security", XK_s, ControlMask, ATSPI_ROLE_COMBO_BOX, "Select:", "Select, Security"},
        {"Preferences", XK_Return, Mod1Mask, ATSPI_ROLE_TEXT, "Path to Ghostscript:", "Path to Ghostscript"},
    };
    for (const DialogCase& c : dialogs)
    {
        SCOPED_TRACE(c.title);
        // Puts the focus on a known control of the main window, so the shortcut does not depend on
        // where the previous dialog left it.
        ASSERT_TRUE(mainWindow.Find(WithRole(ATSPI_ROLE_TABLE)).GrabFocus());
        PressKey(c.key, c.modifiers);
        BusObject dialog;
        ASSERT_TRUE(WaitOnBus([&] {
            // Stores the match in the outer variable while polling, so the dialog is at hand once
            // the wait succeeds. An empty BusObject converts to false and keeps the wait going.
            for (const BusObject& window : Windows(application))
                if (window.Role() == ATSPI_ROLE_DIALOG && window.Name() == c.title)
                    dialog = window;
            return bool(dialog);
        })) << Describe(application);
        const std::vector<BusObject> targets =
            dialog.Find(WithRoleAndName(ATSPI_ROLE_LABEL, c.label)).Related(ATSPI_RELATION_LABEL_FOR);
        ASSERT_EQ(targets.size(), 1u) << Describe(dialog);
        EXPECT_EQ(targets[0].Role(), c.role);
        EXPECT_EQ(targets[0].Name(), c.control);
        for (const BusObject& panel : dialog.FindAll(WithRole(ATSPI_ROLE_PANEL)))
        {
            for (const BusObject& title : panel.Related(ATSPI_RELATION_LABELLED_BY))
            {
                // A panel can also be labelled by something other than a label, and only real
                // labels are checked for the relation back.
                if (title.Role() != ATSPI_ROLE_LABEL)
                    continue;
                EXPECT_EQ(title.Related(ATSPI_RELATION_LABEL_FOR), std::vector<BusObject>{panel}) << Reads(title);
            }
        }
        // Made into a std::string so that the characters are compared, not the addresses of two
        // literals.
        if (std::string(c.title) == "Preferences")
        {
            // The argument template shows whole, over several lines.
            const std::vector<BusObject> arguments = dialog
                                                         .Find([](const BusObject& o) {
                                                             // Matched by its beginning only, because the label
                                                             // may go on after "Arguments:".
                                                             return o.Role() == ATSPI_ROLE_LABEL
                                                                    && Reads(o).rfind("Arguments:", 0) == 0;
                                                         })
                                                         .Related(ATSPI_RELATION_LABEL_FOR);
            ASSERT_EQ(arguments.size(), 1u) << Describe(dialog);
            EXPECT_TRUE(arguments[0].Has(ATSPI_STATE_MULTI_LINE));
            EXPECT_EQ(arguments[0].Text(), DefaultGhostscriptArgs);
        }
        PressKey(XK_Escape);
        // The next round looks for a new dialog and sends keys to the main window, so this one has
        // to be gone first.
        ASSERT_TRUE(WaitOnBus([&] { return Windows(application).size() == 1; })) << Describe(application);
    }
}

namespace
{
struct MergeCase
{
    const char* what;
    /// Escape is pressed while the merge runs.
    bool escape;
    const char* outcome;
};
} // namespace

using MergeOnBus = ProgramOnBus;

TEST_F(MergeOnBus, FocusGoesToCancelDuringAMergeAndBackAfterItAndTheOutcomeIsAnnounced)
{
    // Both rounds use the same output folder, and the order matters. The cancelled round expects
    // no merged.pdf, which would already be there if the completed round ran first.
    const MergeCase cases[] = {
        {"cancelled with Escape", true, "Quorming cancelled"},
        {"completed", false, "Quorming completed"},
    };
    for (const MergeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Ends the program of the previous round before its input and settings are written anew.
        program.reset();
        const std::string out = dir / "out", input = dir / "in.pdf";
        std::filesystem::create_directories(out);
        ASSERT_TRUE(WritePdf(input, {"1", "2"}));
        const std::string ghostscript = c.escape ? WriteSlowGhostscript(dir) : GhostscriptPath();
        Start("[Ghostscript]\nGSPath=" + ghostscript + "\n[Options]\nLeaveOpen=1\n[Destination]\nFolder=" + out
                  + "\nFile=merged.pdf\n",
              {input});

        BusEvents announcements({"object:announcement"});
        const BusObject quorm = Control(ATSPI_ROLE_PUSH_BUTTON, "Quorm");
        ASSERT_TRUE(PressWithKeyboard(quorm)) << Describe(mainWindow);
        // The focus on Cancel is checked only here, where the merge is sure to last; in the
        // completed round it may pass too quickly to be seen.
        if (c.escape)
        {
            EXPECT_TRUE(WaitOnBus([&] {
                const BusObject focus = Focus();
                return focus.Role() == ATSPI_ROLE_PUSH_BUTTON && focus.Name() == "Cancel";
            })) << "the focus is on \""
                << Reads(Focus()) << "\"";
            PressKey(XK_Escape);
        }
        EXPECT_TRUE(WaitOnBus(
            [&] {
                const auto& seen = announcements.Seen();
                return std::any_of(seen.begin(), seen.end(),
                                   [&](const BusEvents::Event& e) { return e.text == c.outcome; });
            },
            std::chrono::seconds(60)))
            << "never announced; the status bar says \"" << mainWindow.Find(WithRole(ATSPI_ROLE_STATUS_BAR)).Name()
            << "\"";
        // The focus must return to the very object that was pressed, not merely to some button
        // with the same name.
        EXPECT_TRUE(WaitOnBus([&] { return Focus() == quorm; })) << "the focus is on \"" << Reads(Focus()) << "\"";
        // A cancelled merge must leave no document under the final name, and a completed one must
        // leave it there.
        EXPECT_EQ(FileExists(out + "/merged.pdf"), !c.escape);
    }
}

// Under a window manager the window is mapped through a passing size far below its
// minimum; the stored size must survive that, and be stored again when the window closes.
TEST_F(SourceListOnBus, TheWindowKeepsItsStoredSizeUnderAWindowManager)
{
    Start("w=700\nh=500\n", {});
    // A focused object shows that the window is up, so the passing small size is behind it before
    // the program is told to end.
    ASSERT_TRUE(WaitOnBus([&] { return bool(Focus()); })) << "the window never took the focus";
    ASSERT_EQ(kill(program->Pid(), SIGTERM), 0);
    // The settings are stored on the way out, so the file is read only after the process has
    // ended.
    ASSERT_TRUE(program->EndsWithin(std::chrono::seconds(30))) << program->Output();
    const std::string settings = ReadFileText(dir / "PDFQuormer.ini");
    // The newlines on both sides make the match cover a whole line; w=7000 or a longer key ending
    // in w would not pass.
    EXPECT_NE(settings.find("\nw=700\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nh=500\n"), std::string::npos) << settings;
}
