/*
 * Turns every parameter of an OpenCV statistical model into "name=value" strings, so that two
 * models can be compared as plain string lists, and SetEveryParameter moves those same parameters
 * off their defaults. The classifier_readings helpers fix the text form: doubles with 17
 * significant digits, matrices as size, type and flattened values, and term criteria as type,
 * count and epsilon. The casts are independent rather than else-if, so a Boost or RTrees model
 * gets its own readings first and then the DTrees readings it inherits. The order of the list is
 * fixed by the order of the blocks, which matters when lists are compared whole.
 */
#pragma once
// Every parameter of a statistical model as its getters read it, for tests
// that a training, a copy or a save keeps them; and a setter for each that
// gives a value other than the library's default and that a training on two
// classes accepts. Header-only: the model tests and the statistical-model
// function tests both use it.

#include <QString>
#include <QStringList>

#include <opencv2/ml.hpp>

#include <string>

namespace classifier_readings {

// Seventeen significant digits are enough to tell any two doubles apart, so a float parameter
// shows its exact widened value; for example 0.03f reads as 0.029999999329447746.
inline QString Number(double value)
{
    return QString::number(value, 'g', 17);
}

// The clone gives continuous data for reshape, which then flattens every channel into one row, and
// convertTo makes each element a double. A 1x2 CV_64F priors matrix holding 1 and 3 reads "1x2 6
// [1 3 ]", and an empty matrix reads "0x0 0 []".
inline QString Matrix(const cv::Mat& matrix)
{
    QString text = QStringLiteral("%1x%2 %3 [").arg(matrix.rows).arg(matrix.cols).arg(matrix.type());
    cv::Mat values;
    if (!matrix.empty())
        matrix.clone().reshape(1, 1).convertTo(values, CV_64F);
    for (int i = 0; i < values.cols; ++i)
        text += Number(values.at<double>(0, i)) + u' ';
    return text + u']';
}

inline QString Criteria(const cv::TermCriteria& criteria)
{
    // For COUNT+EPS with 20 iterations and 0.05 this gives "3 20 0.050000000000000003".
    return QStringLiteral("%1 %2 %3").arg(criteria.type).arg(criteria.maxCount).arg(Number(criteria.epsilon));
}

// The network has no getter for its activation: it is what the network writes.
inline QString Activation(const cv::ml::ANN_MLP& network)
{
    // With MEMORY the name only selects the XML format and no file is touched.
    cv::FileStorage storage(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    // The enclosing map gives the keys that write emits one node to be looked up by after reading
    // back.
    storage << "network" << "{";
    network.write(storage);
    storage << "}";
    const cv::FileStorage read(storage.releaseAndGetString(), cv::FileStorage::READ | cv::FileStorage::MEMORY);
    const cv::FileNode node = read["network"];
    // The activation's name and both its parameters are read as written, so SIGMOID_SYM with 1 and
    // 1 differs from the same function with other parameters.
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdString(node["activation_function"].string()),
             Number(static_cast<double>(node["f_param1"])), Number(static_cast<double>(node["f_param2"])));
}

// Shared by DTrees, RTrees and Boost, since each of them is a DTrees.
inline void AddTrees(QStringList& out, const cv::ml::DTrees& m)
{
    out << QStringLiteral("maxCategories=%1").arg(m.getMaxCategories())
        << QStringLiteral("maxDepth=%1").arg(m.getMaxDepth())
        << QStringLiteral("minSampleCount=%1").arg(m.getMinSampleCount())
        << QStringLiteral("CVFolds=%1").arg(m.getCVFolds())
        << QStringLiteral("useSurrogates=%1").arg(m.getUseSurrogates())
        << QStringLiteral("use1SERule=%1").arg(m.getUse1SERule())
        << QStringLiteral("truncatePrunedTree=%1").arg(m.getTruncatePrunedTree())
        << QStringLiteral("regressionAccuracy=%1").arg(Number(m.getRegressionAccuracy()))
        << QStringLiteral("priors=%1").arg(Matrix(m.getPriors()));
}

} // namespace classifier_readings

// "getter=value" for every parameter getter of the model's class (the
// network's activation with its two parameters included); the trained state
// and what training learnt are not parameters.
inline QStringList ParameterReadings(const cv::ml::StatModel& model)
{
    namespace r = classifier_readings;
    QStringList out;
    if (const auto* m = dynamic_cast<const cv::ml::Boost*>(&model)) {
        out << QStringLiteral("boostType=%1").arg(m->getBoostType())
            << QStringLiteral("weakCount=%1").arg(m->getWeakCount())
            << QStringLiteral("weightTrimRate=%1").arg(r::Number(m->getWeightTrimRate()));
    }
    if (const auto* m = dynamic_cast<const cv::ml::RTrees*>(&model)) {
        out << QStringLiteral("calculateVarImportance=%1").arg(m->getCalculateVarImportance())
            << QStringLiteral("activeVarCount=%1").arg(m->getActiveVarCount())
            << QStringLiteral("termCriteria=%1").arg(r::Criteria(m->getTermCriteria()));
    }
    // Runs after the Boost and RTrees blocks, so for those models the tree readings follow their
    // own.
    if (const auto* m = dynamic_cast<const cv::ml::DTrees*>(&model))
        r::AddTrees(out, *m);
    if (const auto* m = dynamic_cast<const cv::ml::EM*>(&model)) {
        out << QStringLiteral("clustersNumber=%1").arg(m->getClustersNumber())
            << QStringLiteral("covarianceMatrixType=%1").arg(m->getCovarianceMatrixType())
            << QStringLiteral("termCriteria=%1").arg(r::Criteria(m->getTermCriteria()));
    }
    if (const auto* m = dynamic_cast<const cv::ml::KNearest*>(&model)) {
        out << QStringLiteral("defaultK=%1").arg(m->getDefaultK())
            << QStringLiteral("isClassifier=%1").arg(m->getIsClassifier())
            << QStringLiteral("Emax=%1").arg(m->getEmax())
            << QStringLiteral("algorithmType=%1").arg(m->getAlgorithmType());
    }
    if (const auto* m = dynamic_cast<const cv::ml::ANN_MLP*>(&model)) {
        out << QStringLiteral("trainMethod=%1").arg(m->getTrainMethod())
            << QStringLiteral("activation=%1").arg(r::Activation(*m))
            << QStringLiteral("layerSizes=%1").arg(r::Matrix(m->getLayerSizes()))
            << QStringLiteral("termCriteria=%1").arg(r::Criteria(m->getTermCriteria()))
            << QStringLiteral("backpropWeightScale=%1").arg(r::Number(m->getBackpropWeightScale()))
            << QStringLiteral("backpropMomentumScale=%1").arg(r::Number(m->getBackpropMomentumScale()))
            << QStringLiteral("rpropDW0=%1").arg(r::Number(m->getRpropDW0()))
            << QStringLiteral("rpropDWPlus=%1").arg(r::Number(m->getRpropDWPlus()))
            << QStringLiteral("rpropDWMinus=%1").arg(r::Number(m->getRpropDWMinus()))
            << QStringLiteral("rpropDWMin=%1").arg(r::Number(m->getRpropDWMin()))
            << QStringLiteral("rpropDWMax=%1").arg(r::Number(m->getRpropDWMax()))
            << QStringLiteral("annealInitialT=%1").arg(r::Number(m->getAnnealInitialT()))
            << QStringLiteral("annealFinalT=%1").arg(r::Number(m->getAnnealFinalT()))
            << QStringLiteral("annealCoolingRatio=%1").arg(r::Number(m->getAnnealCoolingRatio()))
            << QStringLiteral("annealItePerStep=%1").arg(m->getAnnealItePerStep());
    }
    if (const auto* m = dynamic_cast<const cv::ml::SVM*>(&model)) {
        out << QStringLiteral("type=%1").arg(m->getType()) << QStringLiteral("gamma=%1").arg(r::Number(m->getGamma()))
            << QStringLiteral("coef0=%1").arg(r::Number(m->getCoef0()))
            << QStringLiteral("degree=%1").arg(r::Number(m->getDegree()))
            << QStringLiteral("C=%1").arg(r::Number(m->getC())) << QStringLiteral("nu=%1").arg(r::Number(m->getNu()))
            << QStringLiteral("p=%1").arg(r::Number(m->getP()))
            << QStringLiteral("classWeights=%1").arg(r::Matrix(m->getClassWeights()))
            << QStringLiteral("termCriteria=%1").arg(r::Criteria(m->getTermCriteria()))
            << QStringLiteral("kernelType=%1").arg(m->getKernelType());
    }
    // A model of any other class gives an empty list.
    return out;
}

// Gives every parameter of the model's class a value other than the
// library's default (for a network, layers for `inputs` variables and one
// output), each of them one that a training on two classes of samples
// accepts. The network's activation is SIGMOID_SYM with both its parameters 1.
inline void SetEveryParameter(cv::ml::StatModel& model, int inputs)
{
    // One prior per class, weighting the second class three times the first.
    const cv::Mat priors = (cv::Mat_<double>(1, 2) << 1, 3);
    // This block also runs for RTrees and Boost models; the RTrees block below then sets
    // Use1SERule and TruncatePrunedTree back to true, so the blocks must keep this order.
    if (auto* m = dynamic_cast<cv::ml::DTrees*>(&model)) {
        m->setMaxCategories(7);
        m->setMaxDepth(4);
        m->setMinSampleCount(2);
        // Zero folds leave out cross-validation pruning.
        m->setCVFolds(0);
        m->setUseSurrogates(false);  // 4.6 does not train with surrogates
        m->setUse1SERule(false);
        m->setTruncatePrunedTree(false);
        m->setRegressionAccuracy(0.03f);
        m->setPriors(priors);
    }
    if (auto* m = dynamic_cast<cv::ml::Boost*>(&model)) {
        m->setBoostType(cv::ml::Boost::GENTLE);
        m->setWeakCount(13);
        m->setWeightTrimRate(0.8);
    }
    if (auto* m = dynamic_cast<cv::ml::RTrees*>(&model)) {
        m->setCalculateVarImportance(true);
        // One of the two sample variables is tried at each split.
        m->setActiveVarCount(1);
        m->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 20, 0.05));
        m->setUse1SERule(true);
        m->setTruncatePrunedTree(true);
    }
    if (auto* m = dynamic_cast<cv::ml::EM*>(&model)) {
        // Two clusters, to match the two classes of the training samples.
        m->setClustersNumber(2);
        m->setCovarianceMatrixType(cv::ml::EM::COV_MAT_SPHERICAL);
        m->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 40, 1e-4));
    }
    if (auto* m = dynamic_cast<cv::ml::KNearest*>(&model)) {
        m->setDefaultK(3);
        m->setIsClassifier(true);
        m->setEmax(50);
        m->setAlgorithmType(cv::ml::KNearest::KDTREE);
    }
    if (auto* m = dynamic_cast<cv::ml::ANN_MLP*>(&model)) {
        // Input layer of `inputs` units, a hidden layer of 4 and one output; with two inputs this
        // is 2-4-1.
        m->setLayerSizes(cv::Mat((cv::Mat_<int>(1, 3) << inputs, 4, 1)));
        // Set after the layers, as TrainClassifier also does, because setting layers clears the
        // output range that the activation sets.
        m->setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM, 1, 1);
        m->setTrainMethod(cv::ml::ANN_MLP::BACKPROP);
        m->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT, 30, 0));
        m->setBackpropWeightScale(0.05);
        m->setBackpropMomentumScale(0.2);
        m->setRpropDW0(0.3);
        m->setRpropDWPlus(1.3);
        m->setRpropDWMinus(0.4);
        m->setRpropDWMin(1e-5);
        m->setRpropDWMax(40);
        m->setAnnealInitialT(9);
        m->setAnnealFinalT(0.2);
        m->setAnnealCoolingRatio(0.9);
        m->setAnnealItePerStep(7);
    }
    if (auto* m = dynamic_cast<cv::ml::SVM*>(&model)) {
        // Class weights are applied by the C_SVC type, so they only affect training with it.
        m->setType(cv::ml::SVM::C_SVC);
        m->setGamma(0.05);
        m->setC(10);
        // One weight per class, doubling the second class.
        m->setClassWeights(cv::Mat((cv::Mat_<double>(1, 2) << 1, 2)));
        m->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 500, 1e-4));
        // The RBF kernel is the one that uses the gamma set above.
        m->setKernel(cv::ml::SVM::RBF);
    }
}
