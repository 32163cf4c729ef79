/*
 * Declares the two detector sample catalogue functions and the vector file filter that their paths
 * share. Each class gives its catalogue name, description and argument declarations as static
 * members, and its Run reads the arguments in the order of Declarations.
 */
#pragma once
// What is done with detector sample items: merging two, and cutting their
// marked objects out into a sample vector file.

#include "calls/CatalogueFunction.h"

inline constexpr const char* SampleVectorFileFilter = "sample vector file(*.vec)|*.vec||";

class CDetectorSampleDataAdd final : public TCatalogueFunction<CDetectorSampleDataAdd>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SampleDataAdd";
    static constexpr const char16_t* Description =
        u"Custom Function: The function accumlates the samples-data into big one.\nThe samples-data is a array of "
        u"sample data of format(<filepathname> <samplevector1> <samplevector2> <samplevector...>) ";
    // Run appends to sample1 (in and out) and marks it changed; sample2 only supplies records.
    static inline const SDeclaration Declarations[] = {
        DetectorSampleParameter("sample1").WithFlags(FLAGS_IN_OUT), DetectorSampleParameter("sample2")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CDetectorSampleMakeVector final : public TCatalogueFunction<CDetectorSampleMakeVector>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SampleMakeVector";
    static constexpr const char16_t* Description =
        u"Custom Function: The function makes samples vector file from samples data.\nThe samples vector file is in "
        u"format(<samples count(4bytes)> <sample size(4bytes)> <0(2bytes)> <0(2bytes)> <0(1byte)><sample1(samplesize*2 "
        u"bytes)> <0(1byte)><sample2(samplesize*2 bytes)> <0...(1byte)><sample...(samplesize*2 bytes)>) ";
    static constexpr int Asynchronous = 1;
    // Run reads sample_data, width and height, skips the Separator, then reads vector_file; the
    // written count is the one result.
    static inline const SDeclaration Declarations[] = {
        DetectorSampleParameter("sample_data"),
        // A negative side is no sample size; 0 writes a file without samples.
        IntNumber("width", "30").AtLeast(0),
        IntNumber("height", "30").AtLeast(0),
        Separator(),
        FilePathParameter("vector_file", QString(),
                          OptionText({{"FILE_PATH_FILTER", SampleVectorFileFilter}, {"FILE_READ_FLAG", "0"}})),
        IntResult("sample_vectors")};
    int Run(CRunArguments& in, CRunResults& out);
};
