/*
 * Keeps the one installed document host in a file-scope pointer, replaced by each
 * SetImageShapeDocuments call.
 */
#include "calls/ImageShapeDocuments.h"

namespace {
IImageShapeDocuments* g_pImageShapeDocuments = nullptr;
}

void SetImageShapeDocuments(IImageShapeDocuments* documents)
{
    g_pImageShapeDocuments = documents;
}

IImageShapeDocuments* GetImageShapeDocuments()
{
    return g_pImageShapeDocuments;
}
