/*
 * Trains support vector machines with a parameter search, and reads their default grids and learnt
 * structures. Both trainAuto entry points read the machine and the data and skip the separator.
 * They then hand over to SearchAndTrain, which reads the fold count, the six grids and the balance
 * box in declaration order. SearchAndTrain trains a copy and lets KeepTrainedModel decide whether
 * the run goes on. The two query functions read all their boxes first and write one result per
 * declared slot.
 */
#include "catalog/statmodelml/SvmFunctions.h"

#include "catalog/statmodelml/ModelRecordConversions.h"

// The order is that of SVM::ParamTypes (C, GAMMA, P, NU, COEF, DEGREE), so getDefaultGrid(i) and
// trainAuto's grid arguments can be indexed by position.
std::array<SDeclaration, 6> statmodel::GridParameters()
{
    return {GridParameter("c_grid"),  GridParameter("gamma_grid"), GridParameter("p_grid"),
            GridParameter("nu_grid"), GridParameter("coeff_grid"), GridParameter("degree_grid")};
}

std::array<SDeclaration, 8> statmodel::SearchParameters()
{
    // Concatenates one fold count, the six grids and one box into eight rows; SearchAndTrain reads
    // them in exactly this order.
    return Rows(Rows(IntNumber("kFold", "10")), GridParameters(), Rows(CheckBox("be_balanced")));
}

namespace {

// Reads the search parameters, searches on a copy of the machine and keeps it.
int SearchAndTrain(CRunArguments& in, CRunResults& out, const statmodel::SModel<cv::ml::SVM>& svm,
                   const cv::Ptr<cv::ml::TrainData>& data, bool madeGrids)
{
    const int folds = in.Int();
    const std::array<cv::ml::ParamGrid, 6> grids = statmodel::ReadGrids(in, out, *svm.parameters, folds, madeGrids);
    const bool balanced = in.Int() != 0;
    statmodel::CheckTrainingData(out, *svm.parameters, *data);
    const auto copy = statmodel::TrainingCopy(out, svm);
    const bool trained =
        copy->trainAuto(data, folds, grids[0], grids[1], grids[2], grids[3], grids[4], grids[5], balanced);
    // When KeepTrainedModel returns false the run reports Stopped and writes no result; otherwise
    // it writes trainAuto's bool as 1 or 0.
    if (!statmodel::KeepTrainedModel(in, out, svm, copy))
        return out.Stopped();
    return out.Int(trained ? 1 : 0);
}

}  // namespace

int CStatModelMachineLearningSVMTrainAuto1::Run(CRunArguments& in, CRunResults& out)
{
    const auto svm = statmodel::ReadModel<cv::ml::SVM>(in, out, statmodel::EModel::Any);
    const cv::Ptr<cv::ml::TrainData> data = statmodel::ReadTrainingData(in, out);
    // Passes over the Separator row, so the next read lands on kFold.
    in.Skip();
    return SearchAndTrain(in, out, svm, data, false);
}

int CStatModelMachineLearningSVMTrainAuto2::Run(CRunArguments& in, CRunResults& out)
{
    const auto svm = statmodel::ReadModel<cv::ml::SVM>(in, out, statmodel::EModel::Any);
    // What the library's trainAuto(samples, layout, responses, ...) searches on,
    // with grids made as its ParamGrid::create makes them.
    const cv::Ptr<cv::ml::TrainData> data = statmodel::ReadSamplesAndResponses(in, out);
    in.Skip();
    return SearchAndTrain(in, out, svm, data, true);
}

int CStatModelMachineLearningSVMGetDefaultGrids::Run(CRunArguments& in, CRunResults& out)
{
    // The model input is read only to keep the later reads aligned; getDefaultGrid is static and
    // does not use it.
    statmodel::ReadModel<cv::ml::SVM>(in, out, statmodel::EModel::Any);
    bool asked[6];
    for (bool& ask : asked)
        ask = in.Int() != 0;
    for (int i = 0; i < 6; ++i) {
        cv::Mat grid;
        if (asked[i])
            ParamGridToMat(grid, cv::ml::SVM::getDefaultGrid(i));
        // An unchecked grid still writes an empty matrix, so the six results keep their positions.
        out.Matrix(grid);
    }
    return 0;
}

int CStatModelMachineLearningSVMGetTrainStructures::Run(CRunArguments& in, CRunResults& out)
{
    const auto svm = statmodel::ReadModel<cv::ml::SVM>(in, out, statmodel::EModel::Trained);
    const bool supportVectors = in.Int() != 0;
    const bool uncompressed = in.Int() != 0;
    const bool decisionFunction = in.Int() != 0;
    const int index = in.Int();
    out.Matrix(supportVectors ? svm->getSupportVectors() : cv::Mat());
    out.Matrix(uncompressed ? svm->getUncompressedSupportVectors() : cv::Mat());
    // Without the decision function, rho, alpha and svidx are not written, although index has
    // already been read.
    if (!decisionFunction)
        return 0;
    cv::Mat alpha, svidx;
    // index must be below the number of decision functions. A three-class classifier has 3*2/2 =
    // 3, so index runs from 0 to 2; one-class and regression machines have one.
    const double rho = svm->getDecisionFunction(index, alpha, svidx);
    out.Double(rho);
    out.Matrix(alpha);
    return out.Matrix(svidx);
}
