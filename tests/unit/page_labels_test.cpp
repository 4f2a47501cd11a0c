// Page labels of several inputs shifted to where their pages land.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "document/new_objects.h"
#include "document/page_labels.h"

namespace
{
std::string Unparsed(QPDF& pdf)
{
    QPDFObjectHandle labels = pdf.getRoot().getKey("/PageLabels");
    return labels.isDictionary() ? labels.getKey("/Nums").unparse() : "none";
}

void Labelled(QPDF& pdf, const std::string& nums)
{
    pdf.emptyPDF();
    pdf.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums " + nums + " >>"));
}
} // namespace

TEST(PageLabels, EachInputsRangesMoveToItsPagesAndTheRestCountsOn)
{
    QPDF roman;
    // Page 0 unlabelled, then roman from page 1; a range past the input's end is ignored.
    Labelled(roman, "[1 << /S /r >> 9 << /S /A >>]");
    QPDF prefixed;
    Labelled(prefixed, "[0 << /S /D /P (B-) /St 7 >>]");
    QPDF plain;
    plain.emptyPDF();

    MergedPageLabels labels;
    labels.Add(nullptr, 0, 2);   // PostScript: pages 1 and 2
    labels.Add(&roman, 2, 3);    // pages 3 to 5: "3", "i", "ii"
    labels.Add(&plain, 5, 1);    // page 6: "6"
    labels.Add(&prefixed, 6, 2); // pages 7 and 8: "B-7", "B-8"
    labels.Add(&plain, 8, 2);    // pages 9 and 10 continue from 9
    QPDF result;
    result.emptyPDF();
    NewObjects objects(result);
    labels.Write(objects);
    EXPECT_EQ(Unparsed(result), "[ 0 << /S /D /St 1 >> 3 << /S /r >> 5 << /S /D /St 6 >> 6 << /P (B-) /S /D /St 7 >> "
                                "8 << /S /D /St 9 >> ]");
}

TEST(PageLabels, NoInputWithLabelsLeavesTheResultWithout)
{
    QPDF plain;
    plain.emptyPDF();
    MergedPageLabels labels;
    labels.Add(&plain, 0, 3);
    labels.Add(nullptr, 3, 1);
    QPDF result;
    result.emptyPDF();
    result.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [0 << /S /r >>] >>"));
    NewObjects objects(result);
    labels.Write(objects);
    EXPECT_FALSE(labels.HasLabels());
    EXPECT_EQ(Unparsed(result), "none");
}
