// The real program started in a folder of its own and found on the accessibility bus.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/bus_reader.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

class ProgramOnBus : public ::testing::Test
{
protected:
    TempDir dir;
    std::unique_ptr<ProgramRun> program;
    BusObject application;
    BusObject mainWindow;

    /// Writes the settings file and starts the program with these files (and variables
    /// added to the environment); the test stops
    /// when it does not show on the bus.
    void Start(const std::string& settings, const std::vector<std::string>& files,
               const std::vector<std::string>& environment = {}, const std::string& programPath = "")
    {
        WriteFileText(dir / "PDFQuormer.ini", "[MainFrame]\nLangID=0\n" + settings);
        program = std::make_unique<ProgramRun>(dir.Path(), files, environment, programPath);
        application = WaitForApplication(program->Pid());
        ASSERT_TRUE(application) << "the program never showed on the bus: " << program->Output();
        mainWindow = Windows(application).front();
    }

    /// The object below the main window with this role and name.
    BusObject Control(AtspiRole role, const std::string& name) const
    {
        return mainWindow.Find(WithRoleAndName(role, name));
    }

    /// What holds the keyboard focus anywhere in the program.
    BusObject Focus() const { return application.Focused(); }
};
