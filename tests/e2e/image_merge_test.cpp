// Images through the default argument template and the real Ghostscript, examined with
// libqpdf: lossless images stay lossless, pixel for pixel, and a JPEG passes unchanged.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>
#include <string>

#include "document/argument_template.h"
#include "document/security.h"
#include "merge/command_line.h"
#include "support/ghostscript_run.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace
{

constexpr int Side = 256;

/// Pixels of a screenshot-like colour image: soft gradients crossed by sharp grid lines,
/// the kind of picture JPEG spoils.
std::string ColourPixels()
{
    std::string pixels;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
        {
            const bool line = x % 32 == 0 || y % 32 == 0;
            pixels += static_cast<char>(line ? 0 : x);
            pixels += static_cast<char>(line ? 0 : y);
            pixels += static_cast<char>(line ? 0 : (x + y) / 2);
        }
    return pixels;
}

std::string GreyPixels()
{
    std::string pixels;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            pixels += static_cast<char>(x % 32 == 0 || y % 32 == 0 ? 255 : (x + y) / 2);
    return pixels;
}

/// One bit per pixel, a checkerboard of 8-pixel squares.
std::string MonoPixels()
{
    std::string pixels;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side / 8; ++x)
            pixels += static_cast<char>((y / 8 + x) % 2 ? 0x0F : 0xF0);
    return pixels;
}

/// A small photograph-like JPEG made by Ghostscript's own JPEG device.
std::string MakeJpeg(const TempDir& dir)
{
    WriteFileText(dir / "photo.ps", "%!PS\n0 1 63 { dup 64 div 1 exch sub 0.3 0.7 setrgbcolor 0 1 64 rectfill } "
                                    "for showpage\n");
    RunCapture(ShellQuote(GhostscriptPath()) + " -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=jpeg -g64x64 -o "
               + ShellQuote(dir / "photo.jpg") + " " + ShellQuote(dir / "photo.ps"));
    return ReadFileText(dir / "photo.jpg");
}

/// A one-page PDF showing the four images as XObjects /C, /G, /M and /J; the first three
/// Flate-compressed by qpdf, the JPEG stored as it is.
void WriteImagePdf(const std::string& path, const std::string& jpeg)
{
    QPDF pdf;
    pdf.emptyPDF();
    const auto image = [&pdf](const std::string& data, const std::string& dict, QPDFObjectHandle filter) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
        stream.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image " + dict + " >>"));
        stream.replaceStreamData(data, filter, QPDFObjectHandle::newNull());
        return stream;
    };
    const std::string square = "/Width 256 /Height 256 ";
    QPDFObjectHandle images = QPDFObjectHandle::newDictionary();
    images.replaceKey("/C", image(ColourPixels(), square + "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                                  QPDFObjectHandle::newNull()));
    images.replaceKey("/G", image(GreyPixels(), square + "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                  QPDFObjectHandle::newNull()));
    images.replaceKey("/M", image(MonoPixels(), square + "/ColorSpace /DeviceGray /BitsPerComponent 1",
                                  QPDFObjectHandle::newNull()));
    images.replaceKey("/J", image(jpeg, "/Width 64 /Height 64 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                  QPDFObjectHandle::newName("/DCTDecode")));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", images);
    QPDFObjectHandle page =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "q 100 0 0 100 50 600 cm /C Do Q "
                                                                   "q 100 0 0 100 200 600 cm /G Do Q "
                                                                   "q 100 0 0 100 50 400 cm /M Do Q "
                                                                   "q 100 0 0 100 200 400 cm /J Do Q"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

/// What became of one image: its filter, its pixels where qpdf can decode them, its raw bytes.
struct ImageFound
{
    std::string filter;
    int width = 0;
    std::string pixels;
    std::string raw;
};

/// The images of the first page, keyed "colour", "grey", "mono" and "jpeg" by their kind.
std::map<std::string, ImageFound> ImagesOf(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::map<std::string, ImageFound> found;
    for (auto& [name, image] : QPDFPageDocumentHelper(pdf).getAllPages().at(0).getImages())
    {
        QPDFObjectHandle dict = image.getDict();
        ImageFound item;
        QPDFObjectHandle filter = dict.getKey("/Filter");
        if (filter.isArray() && filter.getArrayNItems() == 1)
            filter = filter.getArrayItem(0);
        item.filter = filter.isName() ? filter.getName() : "(none)";
        item.width = dict.getKey("/Width").getIntValueAsInt();
        const auto raw = image.getRawStreamData();
        item.raw.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
        try
        {
            const auto data = image.getStreamData(qpdf_dl_generalized);
            item.pixels.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
        catch (const std::exception&)
        {
            // A filter qpdf does not decode (fax, JPEG): no pixels to compare.
        }
        const int bits = dict.getKey("/BitsPerComponent").getIntValueAsInt();
        const bool colour = dict.getKey("/ColorSpace").isNameAndEquals("/DeviceRGB");
        const std::string kind = item.width == 64 ? "jpeg" : bits == 1 ? "mono" : colour ? "colour" : "grey";
        found[kind] = item;
    }
    return found;
}

std::map<std::string, ImageFound> MergedWith(const TempDir& dir, const std::string& input, const char* argsTemplate,
                                             const std::string& name)
{
    const std::string output = dir / name;
    const ProcessResult run =
        RunGhostscript(BuildCommand(wxString::FromUTF8(GhostscriptPath()), argsTemplate, SecuritySettings(),
                                    wxString::FromUTF8(output), wxArrayString(1, wxString::FromUTF8(input))));
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ImagesOf(output);
}

} // namespace

TEST(ImageMerge, DefaultTemplateKeepsLosslessImagesLosslessAndJpegsUnchanged)
{
    ASSERT_FALSE(GhostscriptPath().empty());
    TempDir dir;
    const std::string jpeg = MakeJpeg(dir);
    ASSERT_GT(jpeg.size(), 100u);
    const std::string input = dir / "images.pdf";
    WriteImagePdf(input, jpeg);

    auto images = MergedWith(dir, input, DefaultGhostscriptArgs, "merged.pdf");
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images["colour"].filter, "/FlateDecode");
    EXPECT_EQ(images["grey"].filter, "/FlateDecode");
    EXPECT_TRUE(images["colour"].pixels == ColourPixels()) << "colour pixels changed";
    EXPECT_TRUE(images["grey"].pixels == GreyPixels()) << "grey pixels changed";
    // Monochrome goes to CCITT fax, which is lossless too; anything but JPEG will do.
    EXPECT_NE(images["mono"].filter, "/DCTDecode");
    EXPECT_NE(images["mono"].filter, "/JPXDecode");
    EXPECT_EQ(images["mono"].width, Side) << "downsampled";
    EXPECT_EQ(images["jpeg"].filter, "/DCTDecode");
    // Ghostscript 10.0 passes the JPEG's bytes through and appends one more end-of-image
    // marker, which a decoder never reaches; every byte of the JPEG itself is kept.
    const std::string& raw = images["jpeg"].raw;
    EXPECT_TRUE(raw == jpeg || raw == jpeg + "\xFF\xD9") << raw.size() << " bytes for " << jpeg.size();

    // The same input through the template before this one: the fixture is one that
    // pdfwrite's automatic filter does turn into JPEG.
    auto before = MergedWith(dir, input, SecondDefaultGhostscriptArgs, "before.pdf");
    EXPECT_EQ(before["colour"].filter, "/DCTDecode");
}
