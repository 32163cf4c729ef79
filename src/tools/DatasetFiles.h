#pragma once
// Readers of the two public image datasets that the tools unpack: MNIST's idx
// files (images, and labels one byte each) and CIFAR-10's binary batches (one
// label byte and three colour planes per record) with their class-name text.
//
// These files come from outside. Each reader checks its header against the
// file's length before it allocates anything, so an opened reader knows
// exactly how many records it gives. A file cut short gives its whole records
// (what it announced and what is left over say what is missing); a foreign
// file, or one without a single whole record, is refused with a text saying
// what is wrong. Texts name the file but not the parameter that gave it: the
// caller puts that in front.

#include <QFile>
#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>

#include <vector>

// The magic numbers of idx files of unsigned bytes: three and one dimensions.
inline constexpr quint32 MnistImageMagic = 0x00000803;
inline constexpr quint32 MnistLabelMagic = 0x00000801;

// A file read as a header and a known number of fixed-size records.
class CDatasetRecordFile
{
public:
    // The whole records the reader gives.
    qint64 Count() const { return m_nCount; }
    // The records the header announces (-1: a file without a header).
    qint64 Announced() const { return m_nAnnounced; }
    // The bytes after the last whole record of a file cut short, which are
    // not read.
    qint64 LeftOverBytes() const { return m_nLeftOverBytes; }
    const QString& FileName() const { return m_strPath; }
    // Why the last Open or Next failed.
    const QString& Error() const { return m_strError; }

protected:
    // Opens the file for reading and takes its length; false with Error() set.
    bool OpenFile(const QString& path);
    // Reads exactly `size` bytes; a file that ends sooner (it shrank after it
    // was checked) or cannot be read gives false with Error() set.
    bool ReadExactly(char* data, qint64 size);
    bool Fail(const QString& text);
    // Opens an idx file and reads its header of `count` (at most four)
    // big-endian 32-bit numbers into `fields`, the first being `magic`; false
    // with Error() set for a short file or another magic number. `kind` names
    // the file in the texts ("MNIST image file").
    bool OpenIdx(const QString& path, quint32 magic, const QString& kind, quint32* fields, int count);
    QString Quoted() const { return QStringLiteral("\"%1\"").arg(m_file.fileName()); }

    QFile m_file;
    QString m_strPath;
    qint64 m_nLength = 0;
    qint64 m_nCount = 0;
    qint64 m_nAnnounced = -1;
    qint64 m_nLeftOverBytes = 0;
    QString m_strError;
};

// An MNIST image file: magic, image count, rows and columns as big-endian
// 32-bit numbers (16 bytes), then rows x columns bytes per image. A file
// holding fewer images than its count gives the whole ones it holds; bytes
// after the counted images are not read.
class CMnistImageFile : public CDatasetRecordFile
{
public:
    inline static constexpr qint64 HeaderSize = 16;
    bool Open(const QString& path);
    int Rows() const { return m_nRows; }
    int Cols() const { return m_nCols; }
    // The next image, rows x columns of CV_8UC1 over the reader's buffer
    // (valid until the next call); false with Error() set.
    bool Next(cv::Mat& image);

private:
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<uchar> m_buffer;
};

// An MNIST label file: magic and label count (8 bytes), then one byte per
// label; a file cut short gives the labels it holds.
class CMnistLabelFile : public CDatasetRecordFile
{
public:
    inline static constexpr qint64 HeaderSize = 8;
    bool Open(const QString& path);
    // The next label; false with Error() set.
    bool Next(int& label);
};

// A CIFAR-10 batch: records of one label byte and the red, green and blue
// planes of a width x height picture, without a file header. A trailing
// partial record (a cut file, or another picture size) is left over, unread.
class CCifarBatchFile : public CDatasetRecordFile
{
public:
    // Width and height are at least 1 (the caller checks them).
    bool Open(const QString& path, int width, int height);
    qint64 RecordSize() const { return m_nRecordSize; }
    // The next record: its label and its picture as height x width CV_8UC3 in
    // blue, green, red order (the reader's matrix, valid until the next call);
    // false with Error() set.
    bool Next(int& label, cv::Mat& image);

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    qint64 m_nRecordSize = 0;
    std::vector<uchar> m_record;
    cv::Mat m_image;
};

// Labels are single bytes, so a class-name file names at most this many.
inline constexpr int CifarMaxClassNames = 256;
// Longer names cannot be folder names.
inline constexpr int CifarMaxClassNameBytes = 255;

// Reads a CIFAR class-name file: 8-bit text, line k naming the class of label
// k, empty lines included (a last line end does not start another line). A
// missing file, a folder or a file that does not open gives no names and no
// error: its labels are numbered instead; a pipe or a device is an error. A line that could not be a single folder name (a '/' or
// '\\', a control character, "." or "..", or longer than a folder name may
// be), or more lines than labels, is an error. The names, or the error text.
QString ReadCifarClassNames(const QString& path, QStringList& names);

// Whether the text can name one folder inside another without leaving it:
// not empty, not "." or "..", no '/', '\\' or control character.
bool IsSafeFolderName(const QString& name);
