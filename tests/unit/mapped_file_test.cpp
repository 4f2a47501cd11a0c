// Files read through a memory mapping.
#include <gtest/gtest.h>

#include <qpdf/InputSource.hh>

#include <string>

#include <sys/stat.h>

#include "document/mapped_file.h"
#include "support/temp_dir.h"

TEST(MappedFile, ASourceReadsTheFileAsItIsAnywhere)
{
    TempDir dir;
    std::string text = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        text += "line " + std::to_string(i) + "\n";
    text += "%%EOF\n";
    WriteFileText(dir / "a.pdf", text);

    const MappedFile file(dir / "a.pdf");
    ASSERT_TRUE(file.IsMapped());
    EXPECT_EQ(std::string(file.Data(), file.Size()), text);

    const auto source = file.Source("a.pdf");
    const size_t at = text.find("line 4321");
    source->seek(static_cast<qpdf_offset_t>(at), SEEK_SET);
    // One byte more than is read, so the text ends in a zero.
    char read[10] = {};
    EXPECT_EQ(source->read(read, 9), 9u);
    EXPECT_EQ(std::string(read), "line 4321");
    // "%%EOF" and its newline are six bytes. readLine returns the line without the newline.
    source->seek(-6, SEEK_END);
    EXPECT_EQ(source->readLine(10), "%%EOF");
}

TEST(MappedFile, NothingButANonEmptyRegularFileIsMapped)
{
    TempDir dir;
    // A mapping of length zero is not possible, so an empty file has to be reported as not mapped.
    WriteFileText(dir / "empty.pdf", "");
    ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    // A FIFO with no writer would block an ordinary open for ever.
    for (const std::string name : {"empty.pdf", "missing.pdf", "fifo.pdf", ""})
        EXPECT_FALSE(MappedFile(dir / name).IsMapped()) << "'" << name << "'";
}
