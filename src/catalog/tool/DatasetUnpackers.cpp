#include "catalog/tool/DatasetUnpackers.h"

#include "catalog/tool/UnpackedImageFolder.h"
#include "platform/RunningInfo.h"
#include "tools/DatasetFiles.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace dataset_unpack {

// The first of the paths left empty, as the path controls would refuse it.
QString MissingPath(std::initializer_list<std::pair<const char*, QString>> paths)
{
    for (const auto& [name, path] : paths)
        if (path.isEmpty())
            return QStringLiteral("%1: no path was given.").arg(QLatin1String(name));
    return QString();
}

QString Quoted(const QString& path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

QString Images(qint64 count)
{
    return count == 1 ? QStringLiteral("1 image") : QStringLiteral("%1 images").arg(count);
}

// What an idx file cut short of its header's count left out; empty when
// nothing is missing.
QString CutShort(const CDatasetRecordFile& file, const char* records, const char* cutRecord)
{
    if (file.Count() >= file.Announced())
        return QString();
    QString text = QStringLiteral("%1 announces %2 %3 but holds %4")
                       .arg(Quoted(file.FileName()), QString::number(file.Announced()), QLatin1String(records),
                            QString::number(file.Count()));
    if (cutRecord)
        text += QStringLiteral(" whole ones");
    if (cutRecord && file.LeftOverBytes() > 0)
        text += QStringLiteral(" (its last %1 bytes are a cut %2)").arg(file.LeftOverBytes()).arg(QLatin1String(cutRecord));
    return text;
}

// Writes the `count` images that `next` gives (each with the name of its
// label's folder, or an error text) into the folder, stopping between images
// when asked. Anything but a finished run leaves the folder as it was. A run
// that left records of short files out says so in the log, with the number
// of images it wrote.
template <class Next>
int WriteImages(CRunArguments& in, CRunResults& out, CUnpackedImageFolder& folder, qint64 count,
                const QString& function, const QStringList& leftOut, Next next)
{
    QString name;
    cv::Mat image;
    for (qint64 i = 0; i < count; ++i) {
        if (!in.GoOn(i, count)) {
            folder.Remove();
            return out.Stopped();
        }
        QString error = next(name, image);
        if (const QString written = error.isEmpty() ? folder.Write(name, image) : QString(); !written.isEmpty())
            error = QStringLiteral("image_store_dir: ") + written;
        if (!error.isEmpty()) {
            const int removed = folder.Remove();
            return out.Refuse(error + QStringLiteral(" The %1 images this run had written were removed.").arg(removed));
        }
    }
    folder.Keep();
    in.GoOn(count, count);
    if (!leftOut.isEmpty())
        SendRunningInfo(RUNNING_INFO_WARNING, function,
                        QStringLiteral("%1: wrote %2; left out: %3.")
                            .arg(function, Images(folder.Written()), leftOut.join(QStringLiteral("; "))));
    return out.Int(folder.Written());
}

// The run's result is the number of images written: a count that an int
// cannot hold is refused before anything is written.
QString TooMany(qint64 count)
{
    if (count <= INT_MAX)
        return QString();
    return QStringLiteral("image_data_file: holds %1 images, more than one run can count (%2).")
        .arg(count)
        .arg(INT_MAX);
}

}  // namespace dataset_unpack

int CToolUnpackCIFAR10ImageDataFile::Run(CRunArguments& in, CRunResults& out)
{
    const QString metaPath = in.Text();
    const QString dataPath = in.Text();
    const int width = in.Int();
    const int height = in.Int();
    in.Skip();
    const QString storeFolder = in.Text();
    if (const QString missing = dataset_unpack::MissingPath(
            {{"image_meta_file", metaPath}, {"image_data_file", dataPath}, {"image_store_dir", storeFolder}});
        !missing.isEmpty())
        return out.Refuse(missing);
    QStringList classNames;
    if (const QString error = ReadCifarClassNames(metaPath, classNames); !error.isEmpty())
        return out.Refuse(QStringLiteral("image_meta_file: ") + error);
    CCifarBatchFile batch;
    if (!batch.Open(dataPath, width, height))
        return out.Refuse(QStringLiteral("image_data_file: ") + batch.Error());
    if (const QString error = dataset_unpack::TooMany(batch.Count()); !error.isEmpty())
        return out.Refuse(error);

    // Every named class gets its folder, images or not.
    CUnpackedImageFolder folder(storeFolder);
    QString error = folder.Prepare();
    for (const QString& name : std::as_const(classNames))
        if (error.isEmpty() && !name.isEmpty())
            error = folder.MakeFolder(name);
    if (!error.isEmpty())
        return out.Refuse(QStringLiteral("image_store_dir: ") + error);
    // A trailing partial record is left out.
    QStringList leftOut;
    if (batch.LeftOverBytes() > 0)
        leftOut << QStringLiteral("the last %1 bytes of %2, less than a whole %3-byte record")
                       .arg(QString::number(batch.LeftOverBytes()), dataset_unpack::Quoted(dataPath),
                            QString::number(batch.RecordSize()));
    return dataset_unpack::WriteImages(in, out, folder, batch.Count(), GetName(), leftOut,
                                       [&](QString& name, cv::Mat& image) {
        int label = 0;
        if (!batch.Next(label, image))
            return QStringLiteral("image_data_file: ") + batch.Error();
        // A label without a name (or with an empty line) goes to its number.
        const bool named = label < classNames.size() && !classNames[label].isEmpty();
        name = named ? classNames[label] : QString::number(label);
        return QString();
    });
}

int CToolUnpackMNISTImageDataFile::Run(CRunArguments& in, CRunResults& out)
{
    const QString imagePath = in.Text();
    const QString labelPath = in.Text();
    in.Skip();
    const QString storeFolder = in.Text();
    if (const QString missing = dataset_unpack::MissingPath(
            {{"image_data_file", imagePath}, {"image_label_file", labelPath}, {"image_store_dir", storeFolder}});
        !missing.isEmpty())
        return out.Refuse(missing);
    CMnistImageFile images;
    if (!images.Open(imagePath))
        return out.Refuse(QStringLiteral("image_data_file: ") + images.Error());
    if (const QString error = dataset_unpack::TooMany(images.Count()); !error.isEmpty())
        return out.Refuse(error);
    CMnistLabelFile labels;
    if (!labels.Open(labelPath))
        return out.Refuse(QStringLiteral("image_label_file: ") + labels.Error());
    // The whole images of a file cut short are unpacked; images after the last
    // label are left out rather than filed under a label they do not have.
    const qint64 count = std::min(images.Count(), labels.Count());
    QStringList leftOut;
    for (const QString& cut : {dataset_unpack::CutShort(images, "images", "image"),
                               dataset_unpack::CutShort(labels, "labels", nullptr)})
        if (!cut.isEmpty())
            leftOut << cut;
    if (count < images.Count())
        leftOut << QStringLiteral("%1 after the last label of %2")
                       .arg(dataset_unpack::Images(images.Count() - count), dataset_unpack::Quoted(labelPath));

    CUnpackedImageFolder folder(storeFolder);
    if (const QString error = folder.Prepare(); !error.isEmpty())
        return out.Refuse(QStringLiteral("image_store_dir: ") + error);
    return dataset_unpack::WriteImages(in, out, folder, count, GetName(), leftOut, [&](QString& name, cv::Mat& image) {
        int label = 0;
        if (!images.Next(image))
            return QStringLiteral("image_data_file: ") + images.Error();
        if (!labels.Next(label))
            return QStringLiteral("image_label_file: ") + labels.Error();
        name = QString::number(label);
        return QString();
    });
}
