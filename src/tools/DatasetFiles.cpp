/*
 * Reads dataset files through a base reader that holds the QFile, its length, the record counts
 * and the last error. Each Open resets all of these in OpenFile, checks the header against the
 * file length, and only then sizes the buffer that each Next fills through ReadExactly. MNIST
 * files go through OpenIdx for their big-endian header, while CIFAR batches have none and divide
 * the length by the record size. Every failure passes through Fail, which records the text and
 * zeroes the counts.
 */
#include "tools/DatasetFiles.h"

#include "platform/FileChecks.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <limits>

// ------------------------------------------------------------ record files

bool CDatasetRecordFile::OpenFile(const QString& path)
{
    // Closed first because QFile takes a new name only while closed; every field is reset so that
    // a reused reader carries nothing over from its previous file.
    m_file.close();
    m_file.setFileName(path);
    m_strPath = path;
    m_nCount = 0;
    m_nAnnounced = -1;
    m_nLeftOverBytes = 0;
    m_strError.clear();
    // A pipe or a device would block the open or the reads for ever.
    if (QString reason; !CheckRegularFile(path, &reason))
        return Fail(reason);
    if (!m_file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot open %1: %2.").arg(Quoted(), m_file.errorString()));
    m_nLength = m_file.size();
    return true;
}

bool CDatasetRecordFile::ReadExactly(char* data, qint64 size)
{
    qint64 done = 0;
    // A single read may return fewer bytes than asked for, so the loop goes on until the whole
    // record is in.
    while (done < size) {
        const qint64 got = m_file.read(data + done, size - done);
        if (got < 0)
            return Fail(QStringLiteral("cannot read %1: %2.").arg(Quoted(), m_file.errorString()));
        // The length was checked at Open, so reaching the end of the data here means the file
        // shrank since then; the position shows how far the read got.
        if (got == 0)
            return Fail(QStringLiteral("%1 ended after %2 bytes, before the records its length promised: it changed "
                                       "while it was read.")
                            .arg(Quoted(), QString::number(m_file.pos())));
        done += got;
    }
    return true;
}

// Also zeroes the counts and sets Announced to -1, so after any failure Count() is 0 and a caller
// looping up to it reads nothing more.
bool CDatasetRecordFile::Fail(const QString& text)
{
    m_strError = text;
    m_nCount = 0;
    m_nAnnounced = -1;
    m_nLeftOverBytes = 0;
    return false;
}

namespace dataset_files {

QString Hex(quint32 value)
{
    // Zero-padded to eight hex digits: 0x803 becomes "0x00000803", so the two magic numbers in a
    // message line up.
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

}  // namespace dataset_files

bool CDatasetRecordFile::OpenIdx(const QString& path, quint32 magic, const QString& kind, quint32* fields,
                                 int count)
{
    if (!OpenFile(path))
        return false;
    const qint64 size = 4 * count;
    if (m_nLength < size)
        return Fail(QStringLiteral("%1 is %2 bytes long, too short for the %3-byte header of an %4.")
                        .arg(Quoted(), QString::number(m_nLength), QString::number(size), kind));
    uchar bytes[16];
    if (count > 4 || m_file.read(reinterpret_cast<char*>(bytes), size) != size)
        return Fail(QStringLiteral("cannot read the header of %1: %2.").arg(Quoted(), m_file.errorString()));
    for (int i = 0; i < count; ++i)
        fields[i] = qFromBigEndian<quint32>(bytes + 4 * i);
    if (fields[0] != magic)
        return Fail(QStringLiteral("%1 is not an %2: its magic number is %3, not %4.")
                        .arg(Quoted(), kind, dataset_files::Hex(fields[0]), dataset_files::Hex(magic)));
    return true;
}

// ------------------------------------------------------------------ MNIST

bool CMnistImageFile::Open(const QString& path)
{
    m_nRows = m_nCols = 0;
    quint32 header[4] = {};
    if (!OpenIdx(path, MnistImageMagic, QStringLiteral("MNIST image file"), header, 4))
        return false;
    // Widened to qint64 so that the quotients and products below stay in range for any 32-bit
    // header value.
    const qint64 count = header[1], rows = header[2], cols = header[3];
    if (count == 0)
        return Fail(QStringLiteral("%1 holds no images: its header counts 0.").arg(Quoted()));
    if (rows == 0 || cols == 0)
        return Fail(QStringLiteral("%1 gives images of %2 x %3 pixels: no pixels to unpack.")
                        .arg(Quoted(), QString::number(rows), QString::number(cols)));
    // By division, so that no product of the header's numbers can overflow.
    const qint64 room = m_nLength - HeaderSize;
    // Example: a file of 60000 images of 28 x 28 is 47040016 bytes, so room is 47040000, and since
    // 28 <= 47040000 / 28, imageSize is 784. A file of only the 16 header bytes has room 0, fails
    // the test and gets -1.
    const qint64 imageSize = rows <= room / cols ? rows * cols : -1;
    // The int limits keep the dimensions valid for cv::Mat; a file without room for a single image
    // is refused here rather than opened with no records.
    if (imageSize < 0 || rows > std::numeric_limits<int>::max() || cols > std::numeric_limits<int>::max() ||
        room / imageSize == 0)
        return Fail(QStringLiteral("%1 announces %2 images of %3 x %4 pixels, but is %5 bytes long: it holds %6 "
                                   "whole images. The file is cut or is not an MNIST image file.")
                        .arg(Quoted(), QString::number(count), QString::number(rows), QString::number(cols),
                             QString::number(m_nLength), QString::number(imageSize > 0 ? room / imageSize : 0)));
    m_nRows = static_cast<int>(rows);
    m_nCols = static_cast<int>(cols);
    m_buffer.assign(static_cast<size_t>(imageSize), 0);
    // A file cut short gives its whole images.
    m_nAnnounced = count;
    // Example: the same header over a file cut to 16 + 1000 bytes gives one whole image (1000 /
    // 784) and 216 left-over bytes.
    m_nCount = std::min(count, room / imageSize);
    // Left-over bytes are counted only for a file cut short; extra bytes after all announced
    // images are neither counted nor read.
    if (m_nCount < count)
        m_nLeftOverBytes = room % imageSize;
    return true;
}

bool CMnistImageFile::Next(cv::Mat& image)
{
    if (!ReadExactly(reinterpret_cast<char*>(m_buffer.data()), static_cast<qint64>(m_buffer.size())))
        return false;
    image = cv::Mat(m_nRows, m_nCols, CV_8UC1, m_buffer.data());
    return true;
}

bool CMnistLabelFile::Open(const QString& path)
{
    quint32 header[2] = {};
    if (!OpenIdx(path, MnistLabelMagic, QStringLiteral("MNIST label file"), header, 2))
        return false;
    const qint64 count = header[1];
    if (count == 0)
        return Fail(QStringLiteral("%1 holds no labels: its header counts 0.").arg(Quoted()));
    if (m_nLength == HeaderSize)
        return Fail(QStringLiteral("%1 announces %2 labels, but is %3 bytes long: it holds %4. The file is cut or "
                                   "is not an MNIST label file.")
                        .arg(Quoted(), QString::number(count), QString::number(m_nLength),
                             QString::number(m_nLength - HeaderSize)));
    // A file cut short gives the labels it holds.
    m_nAnnounced = count;
    // One byte per label: a header counting 10000 over a file of 8 + 6000 bytes gives 6000 labels.
    m_nCount = std::min(count, m_nLength - HeaderSize);
    return true;
}

bool CMnistLabelFile::Next(int& label)
{
    uchar byte = 0;
    if (!ReadExactly(reinterpret_cast<char*>(&byte), 1))
        return false;
    label = byte;
    return true;
}

// ---------------------------------------------------------------- CIFAR-10

bool CCifarBatchFile::Open(const QString& path, int width, int height)
{
    m_nRecordSize = 0;
    if (!OpenFile(path))
        return false;
    const QString shape = QStringLiteral("(%1 x %2 pixels in 3 colours and a label byte)").arg(width).arg(height);
    if (m_nLength == 0)
        return Fail(QStringLiteral("%1 is empty: it holds no images.").arg(Quoted()));
    // One plane must fit in a third of the file: checked by division first.
    const qint64 plane = static_cast<qint64>(width) * height;
    // This is the same as 3 * plane + 1 > length, without the multiplication. For 32 x 32 the
    // plane is 1024, so a file of 3073 bytes passes (3072 / 3 = 1024) and one of 3072 bytes fails
    // (3071 / 3 = 1023).
    if (plane > (m_nLength - 1) / 3)
        return Fail(QStringLiteral("%1 is %2 bytes long, shorter than one record %3.")
                        .arg(Quoted(), QString::number(m_nLength), shape));
    const qint64 record = 3 * plane + 1;
    m_nWidth = width;
    m_nHeight = height;
    m_nRecordSize = record;
    m_record.assign(static_cast<size_t>(record), 0);
    m_image.create(height, width, CV_8UC3);
    // A trailing partial record is left over.
    m_nCount = m_nLength / record;
    m_nLeftOverBytes = m_nLength % record;
    return true;
}

bool CCifarBatchFile::Next(int& label, cv::Mat& image)
{
    if (!ReadExactly(reinterpret_cast<char*>(m_record.data()), m_nRecordSize))
        return false;
    label = m_record[0];
    const size_t plane = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    uchar* red = m_record.data() + 1;
    // The record stores the red, green and blue planes one after another; listing them from the
    // last plane to the first makes merge produce OpenCV's blue, green, red order.
    const cv::Mat planes[] = {cv::Mat(m_nHeight, m_nWidth, CV_8UC1, red + 2 * plane),
                              cv::Mat(m_nHeight, m_nWidth, CV_8UC1, red + plane),
                              cv::Mat(m_nHeight, m_nWidth, CV_8UC1, red)};
    cv::merge(planes, 3, m_image);
    image = m_image;
    return true;
}

// ------------------------------------------------------------- class names

bool IsSafeFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString ReadCifarClassNames(const QString& path, QStringList& names)
{
    names.clear();
    // No file (or a folder): the labels are numbered. A pipe or a device, which
    // would block the read for ever, is an error.
    if (const QFileInfo info(path); !info.exists() || info.isDir())
        return QString();
    if (QString reason; !CheckRegularFile(path, &reason))
        return reason;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString quoted = QStringLiteral("\"%1\"").arg(path);
    QStringList read;
    while (!file.atEnd()) {
        // Checked before each read, so the 256th name may be followed only by the end of the file
        // (a final line end included), and a 257th line is an error.
        if (read.size() == CifarMaxClassNames)
            return QStringLiteral("%1 has more than %2 lines, but labels are single bytes: it is not a class-name "
                                  "file.")
                .arg(quoted, QString::number(CifarMaxClassNames));
        // A name, its line end, and one byte more to tell a long line.
        QByteArray line = file.readLine(CifarMaxClassNameBytes + 3);
        if (line.isEmpty() && file.error() != QFileDevice::NoError)
            return QStringLiteral("cannot read %1: %2.").arg(quoted, file.errorString());
        // A line without its line end that is not the last one was cut at the read limit, so it is
        // too long.
        if (line.endsWith('\n'))
            line.chop(1);
        else if (!file.atEnd())
            return QStringLiteral("line %1 of %2 is longer than a folder name may be (%3 bytes).")
                .arg(QString::number(read.size() + 1), quoted, QString::number(CifarMaxClassNameBytes));
        if (line.endsWith('\r'))
            line.chop(1);
        // Catches a line that ended within the read limit but whose name is still too long, for
        // example 256 bytes followed by "\n".
        if (line.size() > CifarMaxClassNameBytes)
            return QStringLiteral("line %1 of %2 is longer than a folder name may be (%3 bytes).")
                .arg(QString::number(read.size() + 1), quoted, QString::number(CifarMaxClassNameBytes));
        const QString name = QString::fromUtf8(line);
        // An empty line keeps its label's place; its images go to the label's number.
        if (!name.isEmpty() && !IsSafeFolderName(name))
            return QStringLiteral("line %1 of %2, \"%3\", cannot name a folder inside the store folder.")
                .arg(QString::number(read.size() + 1), quoted, name);
        read << name;
    }
    // The names are handed over only after the whole file has passed, so on any error the caller
    // keeps the list emptied at the start.
    names = read;
    return QString();
}
