#pragma once
// The dataset unpackers: MNIST and CIFAR-10 files into folders of ".bmp"
// images, one folder per label.

#include "calls/CatalogueFunction.h"

// The options of the path rows: the data files' filter (the same text for the
// CIFAR-10 class-name file and both image files) and the folder picker.
inline constexpr const char* DatasetFileFilter = "image meta file(*.*)|*.*||";
inline constexpr const char* DatasetLabelFileFilter = "image label file(*.*)|*.*||";
inline constexpr const char* DatasetStoreFolder = "1";

class CToolUnpackCIFAR10ImageDataFile final : public TCatalogueFunction<CToolUnpackCIFAR10ImageDataFile>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"UnpackCIFAR10ImageDataFile";
    static constexpr const char16_t* Description = u"Custom function: Unpack CIFAR-10 dataset into files.";
    static inline const SDeclaration Declarations[] = {
        FilePathParameter("image_meta_file", QString(), OptionText({{"FILE_PATH_FILTER", DatasetFileFilter}})),
        FilePathParameter("image_data_file", QString(), OptionText({{"FILE_PATH_FILTER", DatasetFileFilter}})),
        // A picture without pixels is no record size the file can be read in.
        IntNumber("width", "32").AtLeast(1),
        IntNumber("height", "32").AtLeast(1),
        Separator(),
        FilePathParameter("image_store_dir", QString(), OptionText({{"SELECT_FOLDER_FLAG", DatasetStoreFolder}})),
        IntResult("unpack_images")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CToolUnpackMNISTImageDataFile final : public TCatalogueFunction<CToolUnpackMNISTImageDataFile>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"UnpackMNISTImageDataFile";
    static constexpr const char16_t* Description = u"Custom function: Unpack MNIST database into files.";
    static inline const SDeclaration Declarations[] = {
        FilePathParameter("image_data_file", QString(), OptionText({{"FILE_PATH_FILTER", DatasetFileFilter}})),
        FilePathParameter("image_label_file", QString(), OptionText({{"FILE_PATH_FILTER", DatasetLabelFileFilter}})),
        Separator(),
        FilePathParameter("image_store_dir", QString(), OptionText({{"SELECT_FOLDER_FLAG", DatasetStoreFolder}})),
        IntResult("unpack_images")};
    int Run(CRunArguments& in, CRunResults& out);
};
