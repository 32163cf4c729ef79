#include "calls/FunctionGroupTitles.h"

namespace {

struct GroupTitle
{
    int id;
    const char16_t* text;
};

// The string table's group titles, exactly as the program has always shown them.
constexpr GroupTitle GroupTitles[] = {
    {112, u"Image drawing functions"},
    {113, u"Matrix operation functions"},
    {114, u"PCA functions"},
    {115, u"SVD functions"},
    {116, u"RNG functions"},
    {117, u"Filter and Convolution functions"},
    {118, u"Image transform functions"},
    {119, u"Image analysis functions"},
    {120, u"Image histograms and templates functions"},
    {121, u"Image contour functions"},
    {126, u"Image background subtraction functions"},
    {129, u"Image keypoints functions"},
    {132, u"Image tracing functions"},
    {133, u"Camera models functions"},
    {134, u"Help functions"},
    {135, u"Image projects and 3D vision functions"},
    {136, u"Basic machine learning functions"},
    {138, u"Statistical model machine learning functions"},
    {140, u"Object detection functions"},
    {141, u"Object detection functions"},
    {145, u"Ceate matrix functions"},
    {146, u"Tool functions"},
    {147, u"Apps"},
};

}  // namespace

QString LoadGroupTitle(int titleId)
{
    for (const GroupTitle& title : GroupTitles) {
        if (title.id == titleId)
            return QString::fromUtf16(title.text);
    }
    return QString();
}
