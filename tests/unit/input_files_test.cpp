// The copy merge's input files: read as libqpdf's own sources read, with few descriptors.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/InputSource.hh>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/input_files.h"
#include "support/temp_dir.h"

namespace
{
/// Text of a few blocks, with every kind of line end and runs of them.
std::string SampleText()
{
    std::string text = "%PDF-1.4\n";
    const char* ends[] = {"\n", "\r\n", "\r", "\n\n\r\n", " "};
    for (int i = 0; i < 30000; ++i)
        text += "line " + std::to_string(i) + ends[i % 5];
    return text + "%%EOF";
}

size_t OpenDescriptors()
{
    return FolderEntries("/proc/self/fd").size();
}

std::string ReadAll(InputSource& source)
{
    source.seek(0, SEEK_SET);
    std::string text;
    char buffer[7000];
    for (size_t n; (n = source.read(buffer, sizeof(buffer))) > 0;)
        text.append(buffer, n);
    return text;
}

/// Files 0..count-1 holding different texts, each opened as the merge opens its inputs.
struct OpenedFiles
{
    OpenedFiles(const TempDir& dir, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            paths.push_back(dir / ("in-" + std::to_string(i) + ".pdf"));
            texts.push_back(SampleText().substr(static_cast<size_t>(i) * 1000));
            WriteFileText(paths.back(), texts.back());
            sources.push_back(files.Open(paths.back(), static_cast<size_t>(i)));
            ReadAll(*sources.back());
            files.Finished(static_cast<size_t>(i));
        }
    }

    InputFiles files;
    std::vector<std::string> paths;
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<InputSource>> sources;
};
} // namespace

TEST(InputFiles, ReadsAsLibqpdfsOwnSourceReads)
{
    TempDir dir;
    const std::string text = SampleText();
    WriteFileText(dir / "a.pdf", text);
    InputFiles files;
    const auto ours = files.Open(dir / "a.pdf", 0);
    Buffer bytes(reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), text.size());
    BufferInputSource theirs("a.pdf", &bytes);
    EXPECT_EQ(ReadAll(*ours), text);

    // Reads of every size, across the blocks and past the end, from the start, the middle and the end.
    const qpdf_offset_t size = static_cast<qpdf_offset_t>(text.size());
    for (qpdf_offset_t at : {qpdf_offset_t(0), qpdf_offset_t(4095), qpdf_offset_t(65535), qpdf_offset_t(65536),
                             size / 2, size - 3, size, size + 10})
    {
        for (size_t length : {size_t(1), size_t(128), size_t(10240), size_t(65536), size_t(200000)})
        {
            std::vector<char> a(length);
            std::vector<char> b(length);
            ours->seek(at, SEEK_SET);
            theirs.seek(at, SEEK_SET);
            const size_t n = ours->read(a.data(), length);
            ASSERT_EQ(n, theirs.read(b.data(), length)) << at << " " << length;
            EXPECT_EQ(std::string(a.data(), n), std::string(b.data(), n)) << at << " " << length;
            EXPECT_EQ(ours->tell(), theirs.tell()) << at << " " << length;
            // Past the end libqpdf's file source, which the merge used before, keeps the position.
            if (at <= size)
            {
                EXPECT_EQ(ours->getLastOffset(), theirs.getLastOffset()) << at << " " << length;
            }
        }
    }

    // Line ends found and skipped alike from every offset of a stretch with each kind.
    for (qpdf_offset_t at = 70000; at < 70100; ++at)
    {
        ours->seek(at, SEEK_SET);
        theirs.seek(at, SEEK_SET);
        EXPECT_EQ(ours->findAndSkipNextEOL(), theirs.findAndSkipNextEOL()) << at;
        EXPECT_EQ(ours->tell(), theirs.tell()) << at;
    }
    ours->seek(-5, SEEK_END);
    theirs.seek(-5, SEEK_END);
    EXPECT_EQ(ours->findAndSkipNextEOL(), theirs.findAndSkipNextEOL());
    EXPECT_EQ(ours->tell(), size);

    // Relative moves, the one-character step back and libqpdf's line reader.
    ours->seek(-5, SEEK_END);
    EXPECT_EQ(ours->readLine(10), "%%EOF");
    ours->seek(100, SEEK_SET);
    ours->seek(-10, SEEK_CUR);
    theirs.seek(90, SEEK_SET);
    EXPECT_EQ(ours->readLine(50), theirs.readLine(50));
    char c = 0;
    ours->read(&c, 1);
    ours->unreadCh(c);
    char again = 0;
    ours->read(&again, 1);
    EXPECT_EQ(again, c);
    EXPECT_THROW(ours->seek(-1, SEEK_SET), std::exception);

    size_t failed = 0;
    std::string error;
    EXPECT_FALSE(files.Failed(&failed, &error));
}

TEST(InputFiles, FinishedInputsGiveUpTheirDescriptorsAndOpenAgainWhenRead)
{
    TempDir dir;
    const size_t before = OpenDescriptors();
    OpenedFiles opened(dir, 20);
    EXPECT_LE(OpenDescriptors(), before + 8);
    for (size_t i = 0; i < opened.sources.size(); ++i)
        EXPECT_EQ(ReadAll(*opened.sources[i]), opened.texts[i]) << i;
    EXPECT_LE(OpenDescriptors(), before + 8);

    // One not yet finished keeps its descriptor however many are read after it.
    const auto pinned = opened.files.Open(opened.paths[0], 20);
    std::remove(opened.paths[0].c_str());
    for (size_t i = 1; i < opened.sources.size(); ++i)
        ReadAll(*opened.sources[i]);
    EXPECT_EQ(ReadAll(*pinned), opened.texts[0]);
}

TEST(InputFiles, AFileGoneOrChangedBeforeItIsReadAgainIsNamed)
{
    const struct
    {
        const char* name;
        void (*change)(const std::string& path);
    } cases[] = {
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }},
        {"rewritten", [](const std::string& path) { WriteFileText(path, SampleText() + "\nmore"); }},
        {"cut short", [](const std::string& path) { WriteFileText(path, "%PDF-1.4\n"); }},
    };
    for (const auto& change : cases)
    {
        TempDir dir;
        OpenedFiles opened(dir, 12);
        change.change(opened.paths[2]);
        EXPECT_EQ(ReadAll(*opened.sources[5]), opened.texts[5]) << change.name;
        EXPECT_ANY_THROW(ReadAll(*opened.sources[2])) << change.name;
        size_t failed = 0;
        std::string error;
        ASSERT_TRUE(opened.files.Failed(&failed, &error)) << change.name;
        EXPECT_EQ(failed, 2u) << change.name;
        EXPECT_NE(error.find("in-2.pdf"), std::string::npos) << change.name << ": " << error;
    }
}
