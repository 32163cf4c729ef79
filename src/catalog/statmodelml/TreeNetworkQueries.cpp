/*
 * Reads what trained tree models and networks have learnt. Each Run asks for a trained model of
 * its class, reads its own inputs, and writes every declared result in order. A result is empty
 * where its box was left unchecked.
 */
#include "catalog/statmodelml/TreeNetworkQueries.h"

#include "catalog/statmodelml/ModelRecordConversions.h"

int CStatModelMachineLearningDTreesGetTrainStructures::Run(CRunArguments& in, CRunResults& out)
{
    const auto trees = statmodel::ReadModel<cv::ml::DTrees>(in, out, statmodel::EModel::Trained);
    const bool roots = in.Int() != 0;
    const bool nodes = in.Int() != 0;
    const bool splits = in.Int() != 0;
    const bool subsets = in.Int() != 0;
    cv::Mat nodeRows, splitRows;
    // Nodes and splits are converted into matrix rows only when they are asked for; otherwise
    // their empty matrices are still written, keeping the result slots in place.
    if (nodes)
        DTreeNodesToMat(nodeRows, trees->getNodes());
    if (splits)
        DTreeSplitsToMat(splitRows, trees->getSplits());
    // Lists of ints as one column of CV_32S.
    out.Matrix(roots ? cv::Mat(trees->getRoots(), true) : cv::Mat());
    out.Matrix(nodeRows);
    out.Matrix(splitRows);
    // Passing true copies the data, so each matrix owns its ints instead of pointing into the
    // model's vectors.
    return out.Matrix(subsets ? cv::Mat(trees->getSubsets(), true) : cv::Mat());
}

int CStatModelMachineLearningRTreesGetVarImportance::Run(CRunArguments& in, CRunResults& out)
{
    const auto forest = statmodel::ReadModel<cv::ml::RTrees>(in, out, statmodel::EModel::Trained);
    return out.Matrix(forest->getVarImportance());
}

int CStatModelMachineLearningANN_MLP_GetWeights::Run(CRunArguments& in, CRunResults& out)
{
    const auto network = statmodel::ReadModel<cv::ml::ANN_MLP>(in, out, statmodel::EModel::Trained);
    // layer is passed to getWeights as it was read, with no range check here.
    const int layer = in.Int();
    return out.Matrix(network->getWeights(layer));
}
