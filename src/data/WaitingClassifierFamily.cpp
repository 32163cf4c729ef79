// The placeholder of the statistical-model family: its node, helper and index
// file with the eight model sub-types, whose creators wait for the model items.

#include "data/NewDataFamily.h"

namespace {

class CWaitingClassifierHelper : public TNewDataFamilyHelper<CWaitingClassifierHelper>
{
public:
    CWaitingClassifierHelper()
        : TNewDataFamilyHelper(QStringLiteral("Classifier"), QStringLiteral("classifier_data.dat"))
    {
    }
};

} // namespace

int RegisterWaitingClassifierDataType()
{
    const QString names[] = {
        QStringLiteral("cv::ml::NormalBayesClassifier"), QStringLiteral("cv::ml::DTrees"),
        QStringLiteral("cv::ml::Boost"), QStringLiteral("cv::ml::RTrees"), QStringLiteral("cv::ml::EM"),
        QStringLiteral("cv::ml::KNearest"), QStringLiteral("cv::ml::ANN_MLP"), QStringLiteral("cv::ml::SVM"),
    };
    RegisterNewDataFamily(QStringLiteral("Classifier"), NewDataKindStatModel, CWaitingClassifierHelper::GetInstance(),
                          MakeWaitingSubTypes<CWaitingClassifierHelper>(names, 1));
    return 0;
}
