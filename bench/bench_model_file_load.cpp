// Reading cascade and model files through the program's guarded readers
// against the library's own load of the same files, paired in one run:
// - the cascades of opencv-data (haarcascades and lbpcascades, 22 files),
//   all of them per round, through LoadCascadeFile and through
//   cv::CascadeClassifier::load;
// - an RTrees of 100 trees (about 50 MB of XML), made here from synthetic data
//   in a temporary folder, through ReadClassifierModelFile and through
//   cv::ml::RTrees::load.
// Rounds alternate which of the two goes first; the program's time of each
// round is divided by the library's time of the same round.
//
// Target: the program reads each at most 1.5 times as long as the library.
// Run pinned on a quiet machine: taskset -c 3 bench_model_file_load [rounds]
#include "models/ClassifierItems.h"
#include "models/ObjectDetectorItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <opencv2/ml.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const char* const CascadeFolders[] = {"/usr/share/opencv4/haarcascades", "/usr/share/opencv4/lbpcascades"};

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A forest whose trees grow to some thousands of nodes each: labels that no
// split explains.
cv::Ptr<cv::ml::RTrees> SyntheticForest()
{
    constexpr int Samples = 5500;
    constexpr int Variables = 16;
    cv::Mat samples(Samples, Variables, CV_32F);
    cv::Mat labels(Samples, 1, CV_32S);
    cv::RNG random(58);
    random.fill(samples, cv::RNG::UNIFORM, 0.0, 100.0);
    for (int i = 0; i < Samples; ++i)
        labels.at<int>(i) = random.uniform(0, 4);
    auto forest = cv::ml::RTrees::create();
    forest->setMaxDepth(25);
    forest->setMinSampleCount(2);
    forest->setTermCriteria(cv::TermCriteria(cv::TermCriteria::MAX_ITER, 100, 0));
    forest->train(samples, cv::ml::ROW_SAMPLE, labels);
    return forest;
}

struct SPair
{
    std::vector<double> program;
    std::vector<double> library;
    std::vector<double> ratios;
};

// `rounds` paired timings, the first of each pair alternating.
SPair Pair(int rounds, const std::function<void()>& program, const std::function<void()>& library)
{
    SPair pair;
    for (int round = 0; round < rounds; ++round) {
        double p = 0;
        double l = 0;
        if (round % 2 == 0) {
            p = Seconds(program);
            l = Seconds(library);
        } else {
            l = Seconds(library);
            p = Seconds(program);
        }
        pair.program.push_back(p);
        pair.library.push_back(l);
        pair.ratios.push_back(p / l);
    }
    return pair;
}

void Report(const char* name, const SPair& pair)
{
    const auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto [pLow, pHigh] = range(pair.program);
    const auto [lLow, lHigh] = range(pair.library);
    const auto [rLow, rHigh] = range(pair.ratios);
    std::printf("%s (%zu rounds)\n", name, pair.ratios.size());
    std::printf("  program  median %8.1f ms  (%.1f to %.1f)\n", Median(pair.program) * 1e3, pLow * 1e3, pHigh * 1e3);
    std::printf("  library  median %8.1f ms  (%.1f to %.1f)\n", Median(pair.library) * 1e3, lLow * 1e3, lHigh * 1e3);
    std::printf("  ratio    median %8.2f     (%.2f to %.2f)  target <= 1.50\n", Median(pair.ratios), rLow, rHigh);
}

[[noreturn]] void Fail(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;

    QStringList cascades;
    for (const char* folder : CascadeFolders)
        for (const QString& name : QDir(QString::fromLatin1(folder)).entryList({QStringLiteral("*.xml")}, QDir::Files))
            cascades << QString::fromLatin1(folder) + u'/' + name;
    if (cascades.isEmpty())
        Fail(QStringLiteral("No cascades of opencv-data (scripts/setup.sh installs them)."));
    const SPair cascadePair = Pair(
        rounds,
        [&] {
            for (const QString& path : cascades) {
                cv::CascadeClassifier classifier;
                QString error;
                if (!LoadCascadeFile(path, classifier, error))
                    Fail(error);
            }
        },
        [&] {
            for (const QString& path : cascades) {
                cv::CascadeClassifier classifier;
                if (!classifier.load(path.toStdString()))
                    Fail(path + QStringLiteral(": the library cannot load it."));
            }
        });
    Report(qPrintable(QStringLiteral("%1 cascades of opencv-data").arg(cascades.size())), cascadePair);

    QTemporaryDir folder;
    const QString modelPath = folder.filePath(QStringLiteral("forest.xml"));
    const cv::Ptr<cv::ml::RTrees> forest = SyntheticForest();
    forest->save(modelPath.toStdString());
    const qint64 bytes = QFileInfo(modelPath).size();
    const SPair modelPair = Pair(
        rounds,
        [&] {
            cv::Ptr<cv::ml::StatModel> model;
            QString error;
            if (!ReadClassifierModelFile(ClassifierSubKindRTrees, modelPath, model, error))
                Fail(error);
        },
        [&] {
            if (cv::ml::RTrees::load(modelPath.toStdString()).empty())
                Fail(QStringLiteral("The library cannot load the forest."));
        });
    Report(qPrintable(QStringLiteral("RTrees of %1 trees, %2 MB")
                          .arg(forest->getRoots().size())
                          .arg(double(bytes) / 1e6, 0, 'f', 1)),
           modelPair);
    return 0;
}
