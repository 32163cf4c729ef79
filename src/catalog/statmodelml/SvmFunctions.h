/*
 * Declares the four SVM catalogue functions and the shared rows for the parameter search. Each
 * class's Declarations list is read in order by its Run. The search rows come from
 * SearchParameters, so a grid added or moved there changes both training functions and the reads
 * in SearchAndTrain. The model input of every class is limited to the SVM sub-kind of classifier.
 */
#pragma once
// Support vector machines: training with the search of their parameters,
// the library's default search grids, and the trained machine's support
// vectors and decision functions.

#include "catalog/statmodelml/StatModelArguments.h"

namespace statmodel {
// The six grids of the search, in the library's order.
std::array<SDeclaration, 6> GridParameters();
// Kept with the six grids: the number of folds, the grids, the balance.
std::array<SDeclaration, 8> SearchParameters();
}  // namespace statmodel

class CStatModelMachineLearningSVMTrainAuto1 final : public TCatalogueFunction<CStatModelMachineLearningSVMTrainAuto1>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SVMTrainAuto1";
    static constexpr const char16_t* Description =
        u"Train the SVM with TrainData. Create the TrainData object firstly and then call the SVM's trainAuto "
        u"function.\nThe method trains the SVM model automatically by choosing the optimal parameters C, gamma, p, "
        u"nu, coef0, degree.Parameters are considered optimal when the cross-validation estimate of the test set "
        u"error is minimal.\nCustomized Info: If the classifier is trained, there is a trained flag to indicates "
        u"the state, but can not trace the classifier's train data by now.";
    // The order is: model, the training-data block, a separator, the eight search rows, then the
    // trained flag. Run reads the block through ReadTrainingData and calls in.Skip on the
    // separator before SearchAndTrain reads the search rows.
    static inline const auto Declarations =
        statmodel::Rows(statmodel::Rows(statmodel::ModelInput(ClassifierSubKindSvm)), statmodel::TrainingDataBlock(),
                        statmodel::Rows(Separator()), statmodel::SearchParameters(),
                        statmodel::Rows(statmodel::TrainedFlag()));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningSVMTrainAuto2 final : public TCatalogueFunction<CStatModelMachineLearningSVMTrainAuto2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SVMTrainAuto2";
    static constexpr const char16_t* Description =
        u"Train the classifier with samples and responese.\nThe method trains the SVM model automatically by "
        u"choosing the optimal parameters C, gamma, p, nu, coef0, degree.Parameters are considered optimal when the "
        u"cross-validation estimate of the test set error is minimal.\nCustomized Info: If the classifier is "
        u"trained, there is a trained flag to indicates the state, but can not trace the classifier's train data by "
        u"now.";
    // The samples, their layout and the responses are read together by ReadSamplesAndResponses.
    // The separator that follows them is what Run skips before the search rows.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::Rows(statmodel::ModelInput(ClassifierSubKindSvm), MatrixParameter("samples"),
                        statmodel::LayoutOption("samples_layout"), MatrixParameter("responses"), Separator()),
        statmodel::SearchParameters(), statmodel::Rows(statmodel::TrainedFlag()));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningSVMGetDefaultGrids final
    : public TCatalogueFunction<CStatModelMachineLearningSVMGetDefaultGrids>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SVMGetDefaultGrids";
    static constexpr const char16_t* Description =
        u"Get SVM's default grids such as c grid, gamma grid, p grid, nu grid, coeff grid, degree grid.";
    // The six boxes and six results follow the ParamTypes order, so Run's loop index i picks both
    // the box and the default grid. With only is_get_gamma_grid checked, default_gamma_grid gets a
    // matrix and the other five get empty ones.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindSvm), CheckBox("is_get_c_grid"), CheckBox("is_get_gamma_grid"),
        CheckBox("is_get_p_grid"), CheckBox("is_get_nu_grid"), CheckBox("is_get_coeff_grid"),
        CheckBox("is_get_degree_grid"), statmodel::ModelMatrixResult("default_c_grid"),
        statmodel::ModelMatrixResult("default_gamma_grid"), statmodel::ModelMatrixResult("default_p_grid"),
        statmodel::ModelMatrixResult("default_nu_grid"), statmodel::ModelMatrixResult("default_coeff_grid"),
        statmodel::ModelMatrixResult("default_degree_grid"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningSVMGetTrainStructures final
    : public TCatalogueFunction<CStatModelMachineLearningSVMGetTrainStructures>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SVMGetTrainStructures";
    static constexpr const char16_t* Description =
        u"Get SVM's train structures such as support vectors, uncompressed support vectors and decision functions.";
    // The three boxes and fun_index are all read before anything is written. The first two results
    // always come out, empty when unchecked. fun_rho, alpha and svidx are filled only when
    // is_get_dec_fun is checked.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindSvm), CheckBox("is_get_sup_vec"), CheckBox("is_get_unc_sup_vec"),
        CheckBox("is_get_dec_fun"), IntNumber("fun_index", "0"), statmodel::ModelMatrixResult("support_vecs"),
        statmodel::ModelMatrixResult("unc_sup_vecs"), DoubleResult("fun_rho"), statmodel::ModelMatrixResult("alpha"),
        statmodel::ModelMatrixResult("svidx"));
    int Run(CRunArguments& in, CRunResults& out);
};
