#include "catalog/detectorsample/CascadeTraining.h"

#include "platform/RunningInfo.h"
#include "tools/SampleVectorFile.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/cascadetrainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <mutex>
#include <set>
#include <streambuf>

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

// The library's thread count is the whole program's: a training sets it for
// its own run and gives the old one back, whatever way the run ends.
class CThreadCountScope
{
public:
    explicit CThreadCountScope(int threads) : m_nPrevious(cv::getNumThreads()) { cv::setNumThreads(threads); }
    ~CThreadCountScope() { cv::setNumThreads(m_nPrevious); }
    CThreadCountScope(const CThreadCountScope&) = delete;
    CThreadCountScope& operator=(const CThreadCountScope&) = delete;

private:
    int m_nPrevious;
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

// Progress in thousandths of the stages asked for: a stage's samples count
// for a tenth of it, its trees for the rest.
long long ProgressOf(const CvCascadeTrainingProgress& p)
{
    double within = 0;
    switch (p.phase) {
    case CvCascadeTrainingProgress::CollectingPositives:
        within = 0;
        break;
    case CvCascadeTrainingProgress::CollectingNegatives:
        within = p.wanted > 0 ? 0.1 * p.collected / p.wanted : 0;
        break;
    case CvCascadeTrainingProgress::Boosting:
        within = 0.1 + 0.9 * (p.maxWeakCount > 0 ? double(p.weakCount) / p.maxWeakCount : 0);
        break;
    case CvCascadeTrainingProgress::StageWritten:
        within = 1;
        break;
    }
    return static_cast<long long>((p.stage + within) * 1000);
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
    if (width < 1 || height < 1)
        return out.Refuse(QStringLiteral("width and height must be at least 1 (they are %1 and %2).").arg(width).arg(height));
    if (stages < 1 || stages > CvCascadeClassifier::MaxStages)
        return out.Refuse(QStringLiteral("stanges must lie between 1 and %1 (it is %2).")
                              .arg(CvCascadeClassifier::MaxStages)
                              .arg(stages));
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

    // The vector file is read whole before training: its sample size must be
    // the window's, and it must hold what its header announces.
    CSampleVectorReader vector;
    std::string error;
    if (!vector.Open(QFile::encodeName(vectorFile).toStdString(), error))
        return out.Refuse(QStringLiteral("vector_file: ") + QString::fromStdString(error));
    if (vector.Count() < 1)
        return out.Refuse(QStringLiteral("vector_file: \"%1\" holds no samples.").arg(vectorFile));
    if (static_cast<qint64>(vector.SampleSize()) != static_cast<qint64>(width) * height)
        return out.Refuse(QStringLiteral("vector_file: its samples have %1 pixels, but width x height is %2 x %3 = "
                                         "%4; make the vector file with the same width and height.")
                              .arg(vector.SampleSize())
                              .arg(width)
                              .arg(height)
                              .arg(static_cast<qint64>(width) * height));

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

    // Positives per stage leave room for the ones each stage may reject;
    // negatives per stage are twice the positives.
    const int numPos = CvCascadeClassifier::PositivesPerStage(vector.Count(), stages, minHitRate);
    const int numNeg = 2 * numPos;

    CvCascadeParams cascadeParams;
    cascadeParams.featureType = featureType;
    cascadeParams.winSize = cv::Size(width, height);
    const cv::Ptr<CvFeatureParams> featureParams = CvFeatureParams::create(featureType);
    CvCascadeBoostParams stageParams;
    stageParams.minHitRate = minHitRate;
    stageParams.maxFalseAlarm = maxFalseAlarm;

    CvCascadeClassifier trainer;
    trainer.setProgressObserver([&in, stages](const CvCascadeTrainingProgress& progress) {
        return in.GoOn(cascade_training::ProgressOf(progress), static_cast<long long>(stages) * 1000);
    });
    bool trainedOk = false;
    {
        cascade_training::CRunningInfoLines lines(out.Function());
        std::ostream stream(&lines);
        traincascade::ScopedOutput output(stream);
        cascade_training::CThreadCountScope threadCount(threads);
        stream << "Positives per stage: " << numPos << " of the " << vector.Count()
               << " in the vector file; negatives per stage: " << numNeg << "." << std::endl;
        trainedOk = trainer.train(QFile::encodeName(cascadeFolder + u'/').toStdString(),
                                  QFile::encodeName(trained.fileName()).toStdString(),
                                  QFile::encodeName(vectorFile).toStdString(), list.fileName().toStdString(), numPos,
                                  numNeg, valueBufferSize, indexBufferSize, stages, cascadeParams, *featureParams,
                                  stageParams);
    }
    if (trainer.wasStopped())
        return out.Stopped();
    if (!trainedOk)
        return out.Error(QString::fromStdString(trainer.failureText()));
    out.Int(1);
    if (!trainer.failureText().empty())
        return out.Warning(QString::fromStdString(trainer.failureText()));
    return 0;
}
