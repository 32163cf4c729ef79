#pragma once
// Training a boosted cascade classifier from a sample vector file and a
// folder of background images.

#include "calls/CatalogueFunction.h"
#include "catalog/detectorsample/SampleDataFunctions.h"

inline constexpr SOptionRow CascadeFeatureTypeRows[] = {{u"HARR_FEATURE", 0}, {u"LBP_FEATURE", 1}, {u"HOG_FEATURE", 2}};

class CDetectorSampleTrainCascade final : public TCatalogueFunction<CDetectorSampleTrainCascade>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SampleTrainCascade";
    static constexpr const char16_t* Description =
        u"Custom Function: The function trains the samples to make the classifier file.\nIt's transfered from the "
        u"traincascade app.";
    static constexpr int Asynchronous = 1;
    static inline const SDeclaration Declarations[] = {
        FilePathParameter("vector_file", QString(), OptionText({{"FILE_PATH_FILTER", SampleVectorFileFilter}})),
        IntNumber("width", "30"),
        IntNumber("height", "30"),
        FilePathParameter("bg_files_dir", QString(), OptionText({{"SELECT_FOLDER_FLAG", "1"}})),
        IntNumber("stanges", "20"),
        IntNumber("threads_num", "8"),
        IntNumber("value_buffer_size", "128", OptionText({{"PARAMETER_TAIL_TEXT", "MB"}})),
        IntNumber("index_buffer_size", "128", OptionText({{"PARAMETER_TAIL_TEXT", "MB"}})),
        FloatNumber("min_hit_rate", "0.95"),
        FloatNumber("max_false_alarm", "0.5"),
        Option("feature_type", CascadeFeatureTypeRows, 0),
        Separator(),
        FilePathParameter("trained_file", QString(),
                          OptionText({{"FILE_PATH_FILTER", "trained file(*.xml)|*.xml||"}, {"FILE_READ_FLAG", "0"}})),
        IntResult("train_result")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Writes the background list of a training: one line per file of `folder`
// (not its subfolders), in name order, as absolute paths in the system's
// 8-bit encoding ending with CR LF. Names the list cannot hold (a line end in
// the name) are left out and counted in `skipped`. Returns the lines written.
int WriteBackgroundList(const QString& folder, QIODevice& list, int& skipped);
