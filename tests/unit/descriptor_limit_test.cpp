// Work stopped by the limit on open files says so, instead of the system's words or a wrong reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "document/input_inspection.h"
#include "merge/ghostscript_process.h"
#include "merge/pending_output.h"
#include "merge/run_outcome.h"
#include "process/descriptors.h"
#include "support/file_name_conversion.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{
/// For one test, a limit on open files that leaves this process only `spare` more.
class SpareDescriptors
{
public:
    explicit SpareDescriptors(int spare)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // A new descriptor takes the lowest free number.
        const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowest);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowest + spare);
        m_set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~SpareDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    bool IsSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};
} // namespace

TEST(DescriptorLimit, IsToldAsSuchWhereverItStopsAMerge)
{
    const ApplicationFileNames fileNames;
    TempDir dir;
    const std::string pdf = dir / "in.pdf";
    ASSERT_TRUE(WritePdf(pdf, {"1"}));
    wxArrayString latin1Inputs;
    latin1Inputs.Add("/bin/true");
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = dir / ("caf\xE9-" + std::to_string(i) + ".ps");
        WriteFileText(name, "%!PS\n");
        latin1Inputs.Add(wxString(name.c_str(), *wxConvFileName));
    }
    wxArrayString plainInputs;
    plainInputs.Add("/bin/true");
    plainInputs.Add(wxString::FromUTF8(pdf));
    const wxString limit = DescriptorLimitText();

    InputInspection inspection;
    wxString manyNames, plainStart, output;
    int outputError = 0;
    {
        SpareDescriptors none(0);
        ASSERT_TRUE(none.IsSet());
        inspection = InspectInput(wxString::FromUTF8(pdf), false);
        GhostscriptProcess process;
        EXPECT_FALSE(process.Start({plainInputs}, [] {}));
        plainStart = process.Result().notStartedReason;
        PendingOutput pending(wxString::FromUTF8(dir / "merged.pdf"));
        EXPECT_FALSE(pending.IsCreated());
        outputError = pending.Error();
        output = NoOutputFileReport(wxString::FromUTF8(dir.Path()), outputError);
    }
    {
        // Each name that is not UTF-8 goes to Ghostscript as a descriptor: forty do not fit.
        SpareDescriptors few(10);
        ASSERT_TRUE(few.IsSet());
        GhostscriptProcess process;
        EXPECT_FALSE(process.Start({latin1Inputs}, [] {}));
        manyNames = process.Result().notStartedReason;
    }

    EXPECT_EQ(inspection.problem, InputProblem::TooManyOpenFiles);
    wxArrayString paths;
    paths.Add(wxString::FromUTF8(pdf));
    const wxString report = InputProblemsReport(paths, {inspection});
    EXPECT_TRUE(report.Contains("cannot be opened: too many files are open at once")) << report;
    EXPECT_TRUE(report.Contains(limit)) << report;
    EXPECT_EQ(manyNames, limit) << "not: " << manyNames;
    EXPECT_TRUE(plainStart.Contains(limit)) << plainStart;
    EXPECT_EQ(outputError, EMFILE);
    EXPECT_TRUE(output.Contains(limit)) << output;
    EXPECT_FALSE(output.Contains("No file can be written")) << output;

    // With descriptors to spare the same work goes ahead.
    EXPECT_EQ(InspectInput(wxString::FromUTF8(pdf), false).problem, InputProblem::None);
}
