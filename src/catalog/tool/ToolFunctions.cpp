/*
 * Registers the CIFAR-10 and MNIST dataset unpackers with the tool catalogue group.
 */
#include "catalog/tool/ToolFunctions.h"

#include "catalog/tool/DatasetUnpackers.h"

void CToolFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CToolUnpackCIFAR10ImageDataFile>();
    registrar.Add<CToolUnpackMNISTImageDataFile>();
}
