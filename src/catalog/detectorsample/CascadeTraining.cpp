#include "catalog/detectorsample/CascadeTraining.h"

#include "platform/RunningInfo.h"
#include "tools/SampleVectorFile.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/cascadetrainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <mutex>
#include <set>
#include <streambuf>
#include <utility>

namespace cascade_training {

// The trainer's text, line by line, to the output pane and the log.
class CRunningInfoLines : public std::streambuf
{
public:
    explicit CRunningInfoLines(QString source) : m_strSource(std::move(source)) {}
    ~CRunningInfoLines() override { Flush(); }

protected:
    int_type overflow(int_type ch) override
    {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        if (ch == '\n')
            Flush();
        else
            m_line.push_back(static_cast<char>(ch));
        return ch;
    }

private:
    void Flush()
    {
        if (!m_line.empty())
            SendRunningInfo(RUNNING_INFO_NORMAL, m_strSource, QString::fromLocal8Bit(m_line.data(), qsizetype(m_line.size())));
        m_line.clear();
    }

    QString m_strSource;
    std::string m_line;
};

// A stopped run is abandoned and ends at its next look at the stop flag; a
// new run in the same folder meanwhile would train into the files it still
// writes. A folder is one training's at a time.
class CTrainingFolderClaim
{
public:
    explicit CTrainingFolderClaim(QString folder) : m_strFolder(std::move(folder))
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        m_bClaimed = Folders().insert(m_strFolder).second;
    }
    ~CTrainingFolderClaim()
    {
        if (!m_bClaimed)
            return;
        const std::lock_guard<std::mutex> lock(Mutex());
        Folders().erase(m_strFolder);
    }
    CTrainingFolderClaim(const CTrainingFolderClaim&) = delete;
    CTrainingFolderClaim& operator=(const CTrainingFolderClaim&) = delete;
    bool Claimed() const { return m_bClaimed; }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::set<QString>& Folders()
    {
        static std::set<QString> folders;
        return folders;
    }
    QString m_strFolder;
    bool m_bClaimed = false;
};

double Fraction(double done, double total)
{
    return total > 0 ? std::clamp(done / total, 0.0, 1.0) : 0.0;
}

// Progress in thousandths of the stages asked for. Within a stage: its
// positives up to 0.05, its negatives up to 0.25, the precalculation up to
// 0.5, its trees (the one in growth by the features searched) the rest.
long long ProgressOf(const CvCascadeTrainingProgress& p)
{
    double within = 0;
    switch (p.phase) {
    case CvCascadeTrainingProgress::CollectingPositives:
        within = 0.05 * Fraction(p.collected, p.wanted);
        break;
    case CvCascadeTrainingProgress::CollectingNegatives:
        within = 0.05 + 0.2 * Fraction(p.collected, p.wanted);
        break;
    case CvCascadeTrainingProgress::Precalculating:
        within = 0.25 + 0.25 * Fraction(p.featuresDone, p.featureCount);
        break;
    case CvCascadeTrainingProgress::Boosting:
        within = 0.5 + 0.5 * Fraction(p.weakCount + Fraction(p.featuresDone, p.featureCount), p.maxWeakCount);
        break;
    case CvCascadeTrainingProgress::StageWritten:
        within = 1;
        break;
    }
    return static_cast<long long>((p.stage + within) * 1000);
}

// Why the vector file cannot train a window of `width` x `height`, or an
// empty text with its sample count in `samples` and the file open in
// `vector` for the training. Its header is checked before training: its
// sample size must be the window's, and it must hold what it announces.
QString VectorFileProblem(const QString& vectorFile, int width, int height, CSampleVectorReader& vector, int& samples)
{
    std::string error;
    if (!vector.Open(QFile::encodeName(vectorFile).toStdString(), error))
        return QStringLiteral("vector_file: ") + QString::fromStdString(error);
    if (vector.Count() < 1)
        return QStringLiteral("vector_file: \"%1\" holds no samples.").arg(vectorFile);
    if (static_cast<qint64>(vector.SampleSize()) != static_cast<qint64>(width) * height)
        return QStringLiteral("vector_file: its samples have %1 pixels, but width x height is %2 x %3 = "
                              "%4; make the vector file with the same width and height.")
            .arg(vector.SampleSize())
            .arg(width)
            .arg(height)
            .arg(static_cast<qint64>(width) * height);
    samples = vector.Count();
    return {};
}

// What a training is given, as the form gives it.
struct STrainingRequest
{
    QString vectorFile, backgroundList, cascadeFolder, cascadeName;
    int samples, width, height, stages, threads, valueBufferSize, indexBufferSize;
    float minHitRate, maxFalseAlarm;
    int featureType;
};

// Trains from the opened vector file into the request's folder on the
// request's threads and sends the trainer's text, line by line, to the
// output pane and the log; progress and Stop go through the run's arguments.
bool Train(CvCascadeClassifier& trainer, CRunArguments& in, const QString& function, const STrainingRequest& r,
           CSampleVectorReader&& vector)
{
    // Positives per stage leave room for the ones each stage may reject;
    // negatives per stage are twice the positives.
    const int numPos = CvCascadeClassifier::PositivesPerStage(r.samples, r.stages, r.minHitRate);
    const int numNeg = 2 * numPos;

    CvCascadeTrainingParams params;
    params.cascadeDirName = QFile::encodeName(r.cascadeFolder + u'/').toStdString();
    params.cascadeFileName = QFile::encodeName(r.cascadeName).toStdString();
    params.vecFileName = QFile::encodeName(r.vectorFile).toStdString();
    params.bgFileName = r.backgroundList.toStdString();
    params.numPos = numPos;
    params.numNeg = numNeg;
    params.precalcValBufSize = r.valueBufferSize;
    params.precalcIdxBufSize = r.indexBufferSize;
    params.numStages = r.stages;
    params.cascadeParams.featureType = r.featureType;
    params.cascadeParams.winSize = cv::Size(r.width, r.height);
    params.featureParams = CvFeatureParams::create(r.featureType);
    params.stageParams.minHitRate = r.minHitRate;
    params.stageParams.maxFalseAlarm = r.maxFalseAlarm;

    const int stages = r.stages;
    trainer.setThreadCount(r.threads);
    trainer.setProgressObserver([&in, stages](const CvCascadeTrainingProgress& progress) {
        return in.GoOn(ProgressOf(progress), static_cast<long long>(stages) * 1000);
    });
    CRunningInfoLines lines(function);
    std::ostream stream(&lines);
    traincascade::ScopedOutput output(stream);
    stream << "Positives per stage: " << numPos << " of the " << r.samples
           << " in the vector file; negatives per stage: " << numNeg << "." << std::endl;
    return trainer.train(params, std::move(vector));
}

} // namespace cascade_training

int WriteBackgroundList(const QString& folder, QIODevice& list, int& skipped)
{
    skipped = 0;
    int lines = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        const QByteArray path = QFile::encodeName(file.absoluteFilePath());
        // A line end would split the name into two entries of the list.
        if (path.contains('\n') || path.contains('\r')) {
            ++skipped;
            continue;
        }
        if (list.write(path + "\r\n") != path.size() + 2)
            return -1;
        ++lines;
    }
    return lines;
}

int CDetectorSampleTrainCascade::Run(CRunArguments& in, CRunResults& out)
{
    const QString vectorFile = in.Text();
    const int width = in.Int();
    const int height = in.Int();
    const QString backgroundFolder = in.Text();
    const int stages = in.Int();
    const int threads = in.Int();
    const int valueBufferSize = in.Int();
    const int indexBufferSize = in.Int();
    const float minHitRate = in.Float();
    const float maxFalseAlarm = in.Float();
    const int featureType = in.Choice();
    in.Skip();
    const QString trainedFile = in.Text();

    if (vectorFile.isEmpty())
        return out.Refuse(QStringLiteral("vector_file: no path was given."));
    if (backgroundFolder.isEmpty())
        return out.Refuse(QStringLiteral("bg_files_dir: no folder was given."));
    if (trainedFile.isEmpty())
        return out.Refuse(QStringLiteral("trained_file: no path was given."));
    // The folder and name of the cascade file as this system splits paths.
    const QFileInfo trained(trainedFile);
    const QString cascadeFolder = trained.absolutePath();
    if (trained.fileName().isEmpty() || !QFileInfo(cascadeFolder).isDir())
        return out.Refuse(QStringLiteral("trained_file: the folder \"%1\" does not exist.").arg(cascadeFolder));
    if (!QFileInfo(backgroundFolder).isDir())
        return out.Refuse(QStringLiteral("bg_files_dir: \"%1\" is not a folder.").arg(backgroundFolder));
    const cascade_training::CTrainingFolderClaim claim(QFileInfo(cascadeFolder).canonicalFilePath());
    if (!claim.Claimed())
        return out.Refuse(QStringLiteral("trained_file: a training into \"%1\" is still running (a stopped one ends "
                                         "at its next step); run again when it has ended.")
                              .arg(cascadeFolder));

    CSampleVectorReader vector;
    int samples = 0;
    if (const QString problem = cascade_training::VectorFileProblem(vectorFile, width, height, vector, samples);
        !problem.isEmpty())
        return out.Refuse(problem);

    // The list is this run's own file, removed when the run ends.
    QTemporaryFile list(QDir::tempPath() + QStringLiteral("/background_XXXXXX.dat"));
    if (!list.open())
        return out.Error(QStringLiteral("The background list cannot be made in \"%1\": %2")
                             .arg(QDir::tempPath(), list.errorString()));
    int skipped = 0;
    const int backgrounds = WriteBackgroundList(backgroundFolder, list, skipped);
    if (backgrounds < 0 || !list.flush())
        return out.Error(QStringLiteral("The background list \"%1\" cannot be written: %2")
                             .arg(list.fileName(), list.errorString()));
    if (backgrounds == 0)
        return out.Refuse(QStringLiteral("bg_files_dir: \"%1\" holds no files.").arg(backgroundFolder));
    if (skipped > 0)
        SendRunningInfo(RUNNING_INFO_WARNING, out.Function(),
                        QStringLiteral("%1 file(s) of \"%2\" have a line end in their name and are not used.")
                            .arg(skipped)
                            .arg(backgroundFolder));

    CvCascadeClassifier trainer;
    const bool trainedOk = cascade_training::Train(trainer, in, out.Function(),
                                                   {vectorFile, list.fileName(), cascadeFolder, trained.fileName(),
                                                    samples, width, height, stages, threads, valueBufferSize,
                                                    indexBufferSize, minHitRate, maxFalseAlarm, featureType},
                                                   std::move(vector));
    if (trainer.wasStopped())
        return out.Stopped();
    if (!trainedOk)
        return out.Error(QString::fromStdString(trainer.failureText()));
    out.Int(1);
    if (!trainer.failureText().empty())
        return out.Warning(QString::fromStdString(trainer.failureText()));
    return 0;
}
