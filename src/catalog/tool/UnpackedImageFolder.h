#pragma once
// The store folder an unpacking run writes into: one sub-folder per label,
// each image a ".bmp" file named by the number of images the run has written
// so far. Files already there are kept: a taken name gets "_" and a number
// counting up over the run before its extension.
//
// A run either finishes or leaves the folder as it found it: until Keep(),
// the files and folders the run made are removed when it fails, is stopped
// or ends by an exception, so no half-unpacked folder looks finished.

#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>

#include <vector>

class CUnpackedImageFolder
{
public:
    explicit CUnpackedImageFolder(const QString& storeFolder);
    ~CUnpackedImageFolder();
    CUnpackedImageFolder(const CUnpackedImageFolder&) = delete;
    CUnpackedImageFolder& operator=(const CUnpackedImageFolder&) = delete;

    // Makes the store folder and its missing parents. An error text, or empty.
    QString Prepare();
    // Makes the sub-folder `name` (one safe level; an existing one is used).
    // An error text, or empty.
    QString MakeFolder(const QString& name);
    // Writes the image into the sub-folder `name` (made when missing) under
    // the next file name; the write is checked, unlike cv::imwrite's. An
    // error text, or empty.
    QString Write(const QString& name, const cv::Mat& image);
    int Written() const { return static_cast<int>(m_files.size()); }

    // The run finished: what it wrote stays.
    void Keep() { m_bKept = true; }
    // Removes what the run made (files, then the folders it made that are
    // empty again); the number of files removed.
    int Remove();

private:
    // Makes the folder and its missing parents, noting each one made.
    QString MakePath(const QString& path);

    QString m_strStore;
    QStringList m_madeFolders;
    std::vector<QString> m_files;
    QStringList m_knownFolders;  // sub-folders that exist, made or found
    std::vector<uchar> m_encoded;
    int m_nUniqueCounter = 0;
    bool m_bKept = false;
};
