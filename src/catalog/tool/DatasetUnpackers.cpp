#include "catalog/tool/DatasetUnpackers.h"

#include "catalog/tool/UnpackedImageFolder.h"
#include "tools/DatasetFiles.h"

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

// Writes the `count` images that `next` gives (each with the name of its
// label's folder, or an error text) into the folder, stopping between images
// when asked. Anything but a finished run leaves the folder as it was.
template <class Next>
int WriteImages(CRunArguments& in, CRunResults& out, CUnpackedImageFolder& folder, qint64 count, Next next)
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
    return dataset_unpack::WriteImages(in, out, folder, batch.Count(), [&](QString& name, cv::Mat& image) {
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
    // Every image needs its own label: a shorter or longer label file belongs
    // to another image file.
    CMnistLabelFile labels;
    if (!labels.Open(labelPath))
        return out.Refuse(QStringLiteral("image_label_file: ") + labels.Error());
    if (labels.Count() != images.Count())
        return out.Refuse(
            QStringLiteral("image_label_file: \"%1\" holds %2 labels, but the image file \"%3\" holds %4 "
                           "images: the two files do not belong together.")
                .arg(labelPath, QString::number(labels.Count()), imagePath, QString::number(images.Count())));

    CUnpackedImageFolder folder(storeFolder);
    if (const QString error = folder.Prepare(); !error.isEmpty())
        return out.Refuse(QStringLiteral("image_store_dir: ") + error);
    return dataset_unpack::WriteImages(in, out, folder, images.Count(), [&](QString& name, cv::Mat& image) {
        int label = 0;
        if (!images.Next(image))
            return QStringLiteral("image_data_file: ") + images.Error();
        if (!labels.Next(label))
            return QStringLiteral("image_label_file: ") + labels.Error();
        name = QString::number(label);
        return QString();
    });
}
