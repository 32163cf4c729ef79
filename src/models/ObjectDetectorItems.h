#pragma once
// The object-detector items (kind 80): a cascade classifier (sub-kind 1) and a
// DPM detector (sub-kind 2), the store copies of loaded cascades, the lists
// of DPM model files, and the guarded ways the detectors are made from files.
//
// Copies of an item share its detector, so a load through one is seen through
// all. A detector is never null: an item that holds nothing holds an empty one.
//
// The texts and the store run on the user-interface thread. Runs of the
// detection functions use a detector on a worker thread; CObjectDetectorUse
// keeps two runs from using one detector at once (neither OpenCV detector is
// safe to use from two threads), and ObjectDetectorValueLock guards what the
// items hold while a run replaces it.

#include "data/NewData.h"

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>
#include <opencv2/dpm.hpp>
#include <opencv2/objdetect.hpp>

#include <mutex>
#include <string>
#include <vector>

inline constexpr int ObjectDetectorSubKindCascade = 1;
inline constexpr int ObjectDetectorSubKindDPM = 2;

// The cascade store: "<program folder>ObjectDetectorStore/".
inline const QString ObjectDetectorStoreFolderName = QStringLiteral("ObjectDetectorStore");
inline const QString CascadeStoreFileExtension = QStringLiteral(".xml");
QString GetObjectDetectorStoreFolder();
// "<program folder>ObjectDetectorStore/<stem>.xml" (GetStoreFilePath).
QString GetCascadeStorePath(const QString& name);

// Held while an item's detector is read for a text or replaced by a load; a
// short lock, never held while a detector computes.
std::mutex& ObjectDetectorValueLock();

// A cascade classifier item. Besides its classifier it remembers the store
// copy of the cascade it holds (the file its record names), which copies and
// clones never take, so that no two items name one file.
class CNewDataObjectDetectorCascade : public COpenCVData<cv::Ptr<cv::CascadeClassifier>, NewDataKindObjectDetector,
                                                         ObjectDetectorSubKindCascade>
{
public:
    // Holds a new, empty classifier.
    CNewDataObjectDetectorCascade();

    // 1 "name(cv::CascadeClassifier)" or "name(cv::CascadeClassifier empty!)";
    // 2 "name\t<store copy>" (the path is empty while the item holds no
    //   cascade of the store); 3 the window size and feature type.
    QString GetNewDataText(QString& out, int type) const override;
    INewData* CloneNewData() const override;

    bool IsCascadeEmpty() const;
    // The store copy of the cascade the item holds; empty when none. A load on
    // a worker notes it while the user-interface thread may save the item.
    QString GetStoreFile() const;
    void NoteStoreFile(const QString& path);
    // The record as read while its copy could not be (MakeCascadeRecordText).
    const CUnreadStoreRecord& GetUnreadRecord() const { return m_unread; }

private:
    QString m_strStoreFile;
    CUnreadStoreRecord m_unread;
};

// A DPM detector item: the detector and the model files it was made from, as
// a list joined with "," (JoinStringsWithComma).
class CNewDataObjectDetectorDPM : public COpenCVData<cv::Ptr<cv::dpm::DPMDetector>, NewDataKindObjectDetector,
                                                     ObjectDetectorSubKindDPM>
{
public:
    // Holds an empty detector (no models) and no file names.
    CNewDataObjectDetectorDPM();

    // 1 "name(cv::dpm::DPMDetector)" or "... empty!)"; 2 "name\t<file
    // names>\t<class names>"; 3 the files, the class count and the names.
    QString GetNewDataText(QString& out, int type) const override;
    INewData* CloneNewData() const override;
    // Shares the detector and copies the file names, so that a copy's record
    // names the files of the detector it holds.
    void CopyNewDataTo(INewData* target) const override;

    const QString& GetFileNames() const { return m_strFileNames; }
    void SetFileNames(const QString& names) { m_strFileNames = names; }
    bool IsDetectorEmpty() const;
    // The detector's class names joined with ",".
    QString GetClassNamesText() const;

private:
    QString m_strFileNames;
};

// Splits a list of names at "," or ";" (both are accepted; blanks around each
// name trimmed, empty names kept, a quoted name may hold either separator)
// into UTF-8 strings appended to `list`; returns how many were appended. An
// empty text gives no names.
int SplitTextByComma(std::vector<std::string>& list, const QString& text);
// The names joined with ","; a name holding "," or ";" is quoted. Returns the
// number of names.
int JoinStringsWithComma(const std::vector<std::string>& list, QString& text);

// Loads a cascade file into a new classifier: the file is vetted for what
// OpenCV's parser crashes on and its cascade checked for what detection would
// crash on (OpenCheckedCascadeFile) first, the library reads the checked text,
// and every library error becomes `error`. A HOG cascade, which OpenCV 4
// cannot read, is named as such. True with the classifier when it holds a
// cascade; otherwise `classifier` is left as it was.
bool LoadCascadeFile(const QString& path, cv::CascadeClassifier& classifier, QString& error);

// Copies the cascade file into the item's store copy (GetCascadeStorePath of
// its name), replacing an earlier one atomically, and notes it as the item's
// store file. A file of that name that is not the item's copy is never
// replaced: the copy goes to "<stem>.<n>.xml", the first that no file holds.
// 0; -1 with the reason when the copy failed (the item's store file is then
// cleared: it no longer names the cascade the item holds).
int CopyCascadeFileToStore(CNewDataObjectDetectorCascade* item, const QString& sourcePath, QString* error = nullptr);

// Makes a DPM detector from the lists as the creation dialog gives them: the
// model files (each an OpenCV XML DPM model whose name ends in ".xml"; empty
// entries are passed over) and, optionally, one class name per model file.
// Every file is vetted and checked (VetDpmModelFile) before the library reads
// it. True with a detector holding at least one model; false with `error`.
bool CreateDpmDetector(const QString& fileNames, const QString& classNames, cv::Ptr<cv::dpm::DPMDetector>& detector,
                       QString& error);
// A detector without models.
cv::Ptr<cv::dpm::DPMDetector> MakeEmptyDpmDetector();

// Marks a detector object as used by one run for the guard's lifetime; a
// second guard on the same object while the first lives is not acquired.
class CObjectDetectorUse
{
public:
    explicit CObjectDetectorUse(const void* detector);
    ~CObjectDetectorUse();
    CObjectDetectorUse(const CObjectDetectorUse&) = delete;
    CObjectDetectorUse& operator=(const CObjectDetectorUse&) = delete;

    bool Acquired() const { return m_bAcquired; }

private:
    const void* m_pDetector;
    bool m_bAcquired;
};
