/*
 * Maps a group title id to its display title through a fixed table. The table's English texts are
 * marked with QT_TRANSLATE_NOOP in the FunctionGroupTitles context, so they are collected for
 * translation. The installed translator supplies the shown text at lookup time.
 */
#include "calls/FunctionGroupTitles.h"

#include <QCoreApplication>

namespace {

// The text is both the English title and the translation key, so editing it breaks its match with
// existing translations.
struct GroupTitle
{
    int id;
    const char* text;
};

// The string table's group titles in English, exactly as the program has
// always shown them; the Chinese ones come from the installed translator.
// The title also names the group's folder, so that follows the language too.
constexpr GroupTitle GroupTitles[] = {
    {112, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image drawing functions")},
    {113, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Matrix operation functions")},
    {114, QT_TRANSLATE_NOOP("FunctionGroupTitles", "PCA functions")},
    {115, QT_TRANSLATE_NOOP("FunctionGroupTitles", "SVD functions")},
    {116, QT_TRANSLATE_NOOP("FunctionGroupTitles", "RNG functions")},
    {117, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Filter and Convolution functions")},
    {118, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image transform functions")},
    {119, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image analysis functions")},
    {120, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image histograms and templates functions")},
    {121, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image contour functions")},
    {126, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image background subtraction functions")},
    {129, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image keypoints functions")},
    {132, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image tracing functions")},
    {133, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Camera models functions")},
    {134, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Help functions")},
    {135, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Image projects and 3D vision functions")},
    {136, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Basic machine learning functions")},
    {138, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Statistical model machine learning functions")},
    {140, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Object detection functions")},
    {141, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Object detection functions")},
    {145, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Ceate matrix functions")},
    {146, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Tool functions")},
    {147, QT_TRANSLATE_NOOP("FunctionGroupTitles", "Apps")},
};

}  // namespace

QString LoadGroupTitle(int titleId)
{
    for (const GroupTitle& title : GroupTitles) {
        // Linear search in which the first match wins. Ids 140 and 141 carry the same text, so
        // both give the same title and therefore the same folder name.
        if (title.id == titleId)
            return QCoreApplication::translate("FunctionGroupTitles", title.text);
    }
    // Any id missing from the table gives an empty string.
    return QString();
}
