/*
 * Runs the Gaussian-mixture functions on EM model items through the statmodel helpers. Each Run
 * reads the model first, requiring a trained one for queries and accepting any for training, then
 * reads its other arguments in declaration order. Training works on the object that TrainingCopy
 * returns. EndMixtureTraining hands that trained object to KeepTrainedModel and only then writes
 * the trained flag, log-likelihoods, labels and probabilities.
 */
#include "catalog/statmodelml/EmFunctions.h"

namespace {

// The trained flag and what the training computed, once the item has the mixture.
int EndMixtureTraining(CRunArguments& in, CRunResults& out, const statmodel::SModel<cv::ml::EM>& read,
                       const cv::Ptr<cv::ml::EM>& mixture, bool trained, const cv::Mat& logLikelihoods,
                       const cv::Mat& labels, const cv::Mat& probabilities)
{
    // If the model is not kept, none of the four results are written and the run ends as stopped.
    // A training that returned false is still kept, with flag 0.
    if (!statmodel::KeepTrainedModel(in, out, read, mixture))
        return out.Stopped();
    out.Int(trained ? 1 : 0);
    out.Matrix(logLikelihoods);
    out.Matrix(labels);
    return out.Matrix(probabilities);
}

}  // namespace

int CStatModelMachineLearningEMGetTrainStructures::Run(CRunArguments& in, CRunResults& out)
{
    const auto mixture = statmodel::ReadModel<cv::ml::EM>(in, out, statmodel::EModel::Trained);
    const bool weights = in.Int() != 0;
    const bool means = in.Int() != 0;
    const bool covariances = in.Int() != 0;
    // An unticked box still writes a result, either an empty matrix or a null item, so the results
    // keep their positions.
    out.Matrix(weights ? mixture->getWeights() : cv::Mat());
    out.Matrix(means ? mixture->getMeans() : cv::Mat());
    if (!covariances)
        return out.Item(nullptr);
    std::vector<cv::Mat> matrices;
    mixture->getCovs(matrices);
    return out.Array(std::move(matrices));
}

int CStatModelMachineLearningEMPredict2::Run(CRunArguments& in, CRunResults& out)
{
    const auto mixture = statmodel::ReadModel<cv::ml::EM>(in, out, statmodel::EModel::Trained);
    const cv::Mat sample = in.Matrix();
    // The library scores one sample, and takes a row or a column as one.
    if (sample.rows != 1 && sample.cols != 1)
        statmodel::Refuse(out, QStringLiteral("samples"),
                          QStringLiteral("must be one sample, a single row; it has %1 rows.").arg(sample.rows));
    cv::Mat probabilities;
    const cv::Vec2d scored = mixture->predict2(sample, probabilities);
    // predict2's pair, the log-likelihood followed by the index of the most probable component,
    // becomes a 2 x 1 double column, for example (-3.2, 1)ᵀ.
    out.Matrix((cv::Mat_<double>(2, 1) << scored[0], scored[1]));
    return out.Matrix(probabilities);
}

int CStatModelMachineLearningEMTrainEM::Run(CRunArguments& in, CRunResults& out)
{
    const auto mixture = statmodel::ReadModel<cv::ml::EM>(in, out, statmodel::EModel::Any);
    const cv::Mat samples = in.Matrix();
    const auto copy = statmodel::TrainingCopy(out, mixture);
    cv::Mat logLikelihoods, labels, probabilities;
    // trainEM starts from k-means estimates, so it needs only the samples, one per row.
    const bool trained = copy->trainEM(samples, logLikelihoods, labels, probabilities);
    return EndMixtureTraining(in, out, mixture, copy, trained, logLikelihoods, labels, probabilities);
}

int CStatModelMachineLearningEMTrainE::Run(CRunArguments& in, CRunResults& out)
{
    const auto mixture = statmodel::ReadModel<cv::ml::EM>(in, out, statmodel::EModel::Any);
    const cv::Mat samples = in.Matrix();
    const cv::Mat means = in.Matrix();
    // None given: no initial covariances (an empty list) or weights (an empty matrix).
    const std::vector<cv::Mat> covariances = in.Matrices();
    const cv::Mat weights = in.Matrix();
    const auto copy = statmodel::TrainingCopy(out, mixture);
    cv::Mat logLikelihoods, labels, probabilities;
    const bool trained = copy->trainE(samples, means, covariances, weights, logLikelihoods, labels, probabilities);
    return EndMixtureTraining(in, out, mixture, copy, trained, logLikelihoods, labels, probabilities);
}

int CStatModelMachineLearningEMTrainM::Run(CRunArguments& in, CRunResults& out)
{
    const auto mixture = statmodel::ReadModel<cv::ml::EM>(in, out, statmodel::EModel::Any);
    const cv::Mat samples = in.Matrix();
    const cv::Mat probabilities0 = in.Matrix();
    const auto copy = statmodel::TrainingCopy(out, mixture);
    cv::Mat logLikelihoods, labels, probabilities;
    // probabilities0 needs one row per sample and one column per mixture component.
    const bool trained = copy->trainM(samples, probabilities0, logLikelihoods, labels, probabilities);
    return EndMixtureTraining(in, out, mixture, copy, trained, logLikelihoods, labels, probabilities);
}
