// The program's message boxes as a screen reader meets them: an alert named by its
// caption, whose text can be read, with the keyboard focus on its default button.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/bus_reader.h"
#include "support/child_process.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{

struct BoxCase
{
    const char* what;
    /// The second input: a real PDF, or a file that is none.
    bool secondIsPdf;
    /// A file already at the destination, so the program asks before replacing it.
    bool destinationExists;
    const char* firstLine;
    const char* defaultButton;
    /// Ghostscript's last message, behind "See details"; empty for a box without them.
    const char* details;
};

const BoxCase BoxCases[] = {
    {"merge failed", true, false, "The merged document could not be created.", "OK",
     "Unrecoverable error, exit code 1"},
    {"inputs refused", false, false, "These files cannot be merged:", "OK", ""},
    {"destination exists", true, true, "File \"", "No", ""},
};

/// Every text the object and the objects below it show, names included.
bool ShowsText(const BusObject& object, const std::string& wanted, bool atStart)
{
    for (const std::string& text : {object.Text(), object.Name()})
    {
        const size_t at = text.find(wanted);
        if (at != std::string::npos && (!atStart || at == 0))
            return true;
    }
    return false;
}

} // namespace

TEST(MessageBoxOnBus, EveryBoxIsAnAlertNamedByItsCaptionWithItsTextAndTheFocusOnItsDefaultButton)
{
    for (const BoxCase& c : BoxCases)
    {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string out = dir / "out";
        mkdir(out.c_str(), 0700);
        const std::string first = dir / "first.pdf", second = dir / "second.pdf";
        ASSERT_TRUE(WritePdf(first, {"one"}));
        if (c.secondIsPdf)
            ASSERT_TRUE(WritePdf(second, {"two"}));
        else
            WriteFileText(second, "plain text");
        if (c.destinationExists)
            WriteFileText(out + "/merged.pdf", "the old result");
        // Ghostscript that fails after a few messages, as it does on a broken input.
        const std::string fake = dir / "fake-gs";
        WriteFileText(fake, "#!/bin/sh\n"
                            "for a in \"$@\"; do case \"$a\" in @*) cat \"${a#@}\" > /dev/null;; esac; done\n"
                            "echo 'Error: /undefined in --nostringval--' >&2\n"
                            "echo 'Unrecoverable error, exit code 1' >&2\n"
                            "exit 1\n");
        chmod(fake.c_str(), 0700);
        WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=0\n[Ghostscript]\nGSPath=" + fake
                                                  + "\n[Destination]\nFolder=" + out + "\nFile=merged.pdf\n");

        ProgramRun program(dir.Path(), {first, second});
        const BusObject application = WaitForApplication(program.Pid());
        ASSERT_TRUE(application) << "the program never showed on the bus: " << program.Output();
        const BusObject mainWindow = Windows(application).front();
        const BusObject quorm = mainWindow.Find(WithRoleAndName(ATSPI_ROLE_PUSH_BUTTON, "Quorm"));
        ASSERT_TRUE(PressWithKeyboard(quorm)) << Describe(mainWindow);

        BusObject box;
        const bool appeared = WaitOnBus([&] {
            for (const BusObject& window : Windows(application))
                if (window.Role() == ATSPI_ROLE_ALERT || window.Role() == ATSPI_ROLE_DIALOG)
                    box = window;
            return bool(box);
        });
        ASSERT_TRUE(appeared) << "no alert or dialog:\n" << Describe(application) << program.Output();
        EXPECT_EQ(box.Name(), "ZAD Uzodave");
        EXPECT_TRUE(box.Find([&](const BusObject& o) { return ShowsText(o, c.firstLine, true); }))
            << "the box does not read \"" << c.firstLine << "\"";
        EXPECT_TRUE(WaitOnBus([&] {
            const BusObject focus = box.Focused();
            return focus.Role() == ATSPI_ROLE_PUSH_BUTTON && focus.Name() == c.defaultButton;
        })) << "the focus is on \""
            << box.Focused().Name() << "\"";

        if (*c.details)
        {
            const BusObject expander = box.Find([](const BusObject& o) { return o.Name() == "See details"; });
            ASSERT_TRUE(expander);
            // The box's text already ends with the last lines; the details hold them all.
            const BusObject details = expander.Find([&](const BusObject& o) {
                return o.Role() == ATSPI_ROLE_LABEL && o.Text().find(c.details) != std::string::npos;
            });
            ASSERT_TRUE(details) << Describe(box);
            EXPECT_FALSE(expander.Has(ATSPI_STATE_EXPANDED));
            EXPECT_FALSE(expander.Children().front().Has(ATSPI_STATE_SHOWING));
            ASSERT_TRUE(expander.DoAction("activate"));
            EXPECT_TRUE(WaitOnBus([&] {
                return expander.Has(ATSPI_STATE_EXPANDED) && details.Has(ATSPI_STATE_SHOWING);
            })) << Describe(box);
        }

        const BusObject answer = box.Find(WithRoleAndName(ATSPI_ROLE_PUSH_BUTTON, c.defaultButton));
        ASSERT_TRUE(answer.DoAction("click"));
        EXPECT_TRUE(WaitOnBus([&] { return Windows(application).size() == 1; })) << "the box stays:\n"
                                                                                 << Describe(application);
    }
}
