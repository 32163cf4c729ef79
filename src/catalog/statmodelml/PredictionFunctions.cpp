/*
 * Holds the run bodies of the prediction functions. Each reads the model input first and refuses
 * an item without a trained model of the needed class. It then reads samples and options in
 * declaration order and writes results in the order the declarations list them. Tree models have
 * their sample width and flags checked before the library sees them. The Bayes and k-nearest
 * bodies pass samples straight to the library.
 */
#include "catalog/statmodelml/PredictionFunctions.h"

SDeclaration statmodel::PredictionFlags(const QString& name)
{
    return Flags(name, PredictionFlagRows, 0, FLAG_LAYOUT_WIDE);
}

int CStatModelMachineLearningPredict::Run(CRunArguments& in, CRunResults& out)
{
    const auto model = statmodel::ReadStatModel(in, out, statmodel::EModel::Trained);
    const cv::Mat samples = in.Matrix();
    const int flags = in.FlagSet();
    // CheckTreeSamples returns at once for a model that is not a tree, so any model class gets
    // past this line.
    statmodel::CheckTreeSamples(out, *model, samples, flags);
    cv::Mat responses;
    // The returned float is written before the responses matrix, matching the declared result
    // order.
    const float value = model->predict(samples, responses, flags);
    out.Float(value);
    return out.Matrix(responses);
}

int CStatModelMachineLearningNormBayPredictProb::Run(CRunArguments& in, CRunResults& out)
{
    const auto bayes = statmodel::ReadModel<cv::ml::NormalBayesClassifier>(in, out, statmodel::EModel::Trained);
    const cv::Mat samples = in.Matrix();
    const int flags = in.FlagSet();
    cv::Mat responses, probabilities;
    const float value = bayes->predictProb(samples, responses, probabilities, flags);
    out.Float(value);
    out.Matrix(responses);
    return out.Matrix(probabilities);
}

int CStatModelMachineLearningRTreesGetVotes::Run(CRunArguments& in, CRunResults& out)
{
    const auto forest = statmodel::ReadModel<cv::ml::RTrees>(in, out, statmodel::EModel::Trained);
    const cv::Mat samples = in.Matrix();
    const int predictionFlags = in.FlagSet();
    const int voteMode = in.Choice();
    // Prediction flags and vote modes use separate bits in the library, so RAW_OUTPUT with
    // PREDICT_MAX_VOTE passes both. The check below sees the combined word and still catches
    // PREPROCESSED_INPUT.
    const int flags = predictionFlags | voteMode;
    statmodel::CheckTreeSamples(out, *forest, samples, flags);
    cv::Mat votes;
    forest->getVotes(samples, votes, flags);
    return out.Matrix(votes);
}

int CStatModelMachineLearningKNearFindNearest::Run(CRunArguments& in, CRunResults& out)
{
    const auto nearest = statmodel::ReadModel<cv::ml::KNearest>(in, out, statmodel::EModel::Trained);
    const cv::Mat samples = in.Matrix();
    // Only the declaration bounds k, at 1 or more. Run passes it to the library unchecked.
    const int k = in.Int();
    cv::Mat results, responses, distances;
    nearest->findNearest(samples, k, results, responses, distances);
    out.Matrix(results);
    out.Matrix(responses);
    return out.Matrix(distances);
}
