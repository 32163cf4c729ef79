#pragma once
// Rows that several functions of the tracking group share.

#include "calls/CatalogueDeclarations.h"

namespace tracking {

// One frame of the pair a function compares: an image shown in the inputs
// form and, unlike the usual image input, not kept with the saved parameters.
inline SDeclaration FrameInput(const QString& name)
{
    return ImageInput(name).WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE);
}

}  // namespace tracking
