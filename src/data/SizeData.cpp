/*
 * Gives the three size item types their display text, builds the size family's store helper and
 * its two-field creators, and registers them as one family. Each GetNewDataText specialization
 * forwards to SizeText. SizeText formats the item's name, its type name looked up by sub-kind, and
 * the width and height texts labelled in that order. RegisterSizeDataType passes the helper
 * singleton and one creator per sub-kind, 1 to 3, to RegisterNewDataFamily.
 */
#include "data/SizeData.h"

#include "data/SharedNames.h"

namespace {

// Labels in field order: index 0 is width and index 1 is height, matching NewDataValueFields::At
// for sizes.
const char* const SizeInformationLabels[] = {"width", "height"};

template <class Item>
QString SizeText(const Item& item, QString& out, int type)
{
    const SNewDataFieldLabels labels{{}, std::span(SizeInformationLabels)};
    // The item's sub-kind indexes SizeTypeNames, so sub-kind 2 gives "cv::Size2f"; the empty
    // element 0 is not reached by these three items.
    out = FormatNewDataFieldsText(type, item.GetName(), SizeTypeNames[NewDataItemTraits<Item>::SubKind],
                                  NewDataFieldsToTexts(item.GetValue(), type), labels);
    return out;
}

} // namespace

template <>
QString COpenCVData<cv::Size_<int>, 19, 1>::GetNewDataText(QString& out, int type) const
{
    return SizeText(*this, out, type);
}

template <>
QString COpenCVData<cv::Size_<float>, 19, 2>::GetNewDataText(QString& out, int type) const
{
    return SizeText(*this, out, type);
}

template <>
QString COpenCVData<cv::Size_<double>, 19, 3>::GetNewDataText(QString& out, int type) const
{
    return SizeText(*this, out, type);
}

CNewDataSizeHelper::CNewDataSizeHelper()
    : TNewDataFamilyHelper(QStringLiteral("Size"), QStringLiteral("size_data.dat"))
{
}

INewDataHelper* INewDataCreateSize::GetNewDataHelper()
{
    return CNewDataSizeHelper::GetInstance();
}

CNewDataCreateSize2i::CNewDataCreateSize2i()
    : TNewDataCreateFields(QStringLiteral("Size with 2 integer values."),
                           {QStringLiteral("Size2i width:"), QStringLiteral("Size2i height:")})
{
}

CNewDataCreateSize2f::CNewDataCreateSize2f()
    : TNewDataCreateFields(QStringLiteral("Size with 2 float values."),
                           {QStringLiteral("Size2f width:"), QStringLiteral("Size2f height:")})
{
}

CNewDataCreateSize2d::CNewDataCreateSize2d()
    : TNewDataCreateFields(QStringLiteral("Size with 2 double values."),
                           {QStringLiteral("Size2d width:"), QStringLiteral("Size2d height:")})
{
}

int RegisterSizeDataType()
{
    // Sub-kinds 1, 2 and 3 here must match the third template argument of the item types and the
    // order of SizeTypeNames, or creators and texts would pair with the wrong type.
    RegisterNewDataFamily(QStringLiteral("cv::Size"), NewDataKindSize, CNewDataSizeHelper::GetInstance(),
                          {
                              {QStringLiteral("cv::Size2i"), 1, new CNewDataCreateSize2i},
                              {QStringLiteral("cv::Size2f"), 2, new CNewDataCreateSize2f},
                              {QStringLiteral("cv::Size2d"), 3, new CNewDataCreateSize2d},
                          });
    return 0;
}
