// Entry point of the tests that read the program on the accessibility bus: they run on a
// desktop of their own and start the program itself; no wx application runs here.
#include <gtest/gtest.h>

#include "support/desktop_session.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests))
        ::testing::AddGlobalTestEnvironment(new DesktopSession);
    return RUN_ALL_TESTS();
}
