// How far a process has read a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "merge/read_position.h"
#include "support/temp_dir.h"

// Takes one file through unopened, opened, moved and closed, checking that ReadShare gives the
// offset divided by the stated size, at most 1, and a negative value when the process does not
// have that path open.
TEST(ReadPosition, FollowsWhereAProcessReadsAFile)
{
    TempDir dir;
    const std::string path = dir / "input.pdf";
    WriteFileText(path, std::string(1000, 'x'));
    char real[PATH_MAX];
    // Resolved first, since the temporary folder may lie behind a symbolic link.
    ASSERT_NE(realpath(path.c_str(), real), nullptr);

    EXPECT_LT(ReadShare(getpid(), real, 1000), 0) << "not open yet";
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_DOUBLE_EQ(ReadShare(getpid(), real, 1000), 0.0);
    // Moving the offset is enough; no bytes need reading.
    ASSERT_EQ(lseek(fd, 250, SEEK_SET), 250);
    EXPECT_DOUBLE_EQ(ReadShare(getpid(), real, 1000), 0.25);
    EXPECT_DOUBLE_EQ(ReadShare(getpid(), real, 100), 1.0) << "a grown file never reads past the end";
    EXPECT_LT(ReadShare(getpid(), std::string(real) + "x", 1000), 0);
    close(fd);
    EXPECT_LT(ReadShare(getpid(), real, 1000), 0);
    EXPECT_LT(ReadShare(999999999, real, 1000), 0) << "no such process";
}
