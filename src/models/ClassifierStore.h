#pragma once
// The statistical-model store: the index file "classifier_data.dat" in the
// data folder and the model files in "<program folder>ClassifierStore/".
//
// A record is the creator index, the item's name and the path of its model
// file (empty for a model that never had one), then the path of a file of
// parameters (ClassifierItems.h): a trained model's pending parameters, or
// an untrained model's own; then, beside a trained model's file, the file of
// the parameters it was trained with, which the library's model file leaves
// out in part (1SE rule and truncation of the trees, a forest's variable
// importance and criteria, the weak count of a boost, the parameters of a
// network's other training methods, the epsilon of a count-only criteria, a
// nearest-neighbour model's Emax). Older records lack
// the last fields: read as none. A family save writes the model of a dirty,
// trained item into a new file of that save ("<stem>.<n>.xml" after the
// name's GetValueFileStem, what cv::Algorithm::save writes, readable by the
// library as it is) with the parameters it was trained with into another,
// and the parameters of the third field likewise ("<stem>.<m>.xml", the
// program's own form: WriteClassifierParametersText), completely, before the
// index that names them commits; a clean item keeps the files it has; an
// untrained model is never written (the library cannot write every untrained
// model), so its record names no model file but one it had that could not be
// read. A trained model that cannot be written names the file it had, or
// "<stem>.xml" when it never had one (a name of the save that no file holds
// when a file is there or another record names it: a restore never takes a
// model the item did not have). The files the committed index no
// longer names are removed after the commit, and at load when the index was
// read whole: a file left by a deleted item never comes back under a new item.
//
// Everything here runs on the user-interface thread.

#include "data/NewDataFamily.h"
#include "data/NewDataRegistry.h"

#include <QString>
#include <QStringList>

namespace cv::ml {
class StatModel;
}
class CClassifierModelFile;

inline const QString ClassifierFamilyName = QStringLiteral("Classifier");
inline const QString ClassifierIndexFileName = QStringLiteral("classifier_data.dat");
inline const QString ClassifierStoreFolderName = QStringLiteral("ClassifierStore");
inline const QString ClassifierModelFileExtension = QStringLiteral(".xml");

// "<program folder>ClassifierStore/<stem>.xml" (GetStoreFilePath): the file
// a record names for an item that never had one.
QString GetClassifierModelPath(const QString& name);

class CStoreProblemReport;

class CNewDataClassifierHelper : public TNewDataFamilyHelper<CNewDataClassifierHelper>
{
public:
    CNewDataClassifierHelper();
    // One load reports its problems in one box (GetClassifierStoreReport).
    int LoadDataFile(const QString& folder) override;
    QString GetValueFileFolder() const override;
    QString GetValueFileExtension() const override;
};

// The model store's report: each problem in the output and the log under its
// "Restore (Save) ... classfifier file ... failed!" headline; one box for a
// whole load, one for each problem of a save.
CStoreProblemReport& GetClassifierStoreReport();

// The record text of a classifier item: "name\t<model file>", then
// "\t<parameters file>" for a trained model's `pending` parameters or an
// untrained model's own, and "\t<trained parameters file>" beside a model
// file written with them. Creates the store folder. During a family save it
// writes the files of a dirty, trained item (or of a trained one whose file
// is gone), and the parameters file likewise. A model the library cannot
// write, or a name that cannot name a file, is reported (the sub-kind's
// "Save ... classfifier file" message and an Error record); the record then
// names the file the item had and the item stays dirty. A file that cannot be
// made or written fails the family save. An unchanged item whose files could
// not be read at its restore gives the record as it was read (KeepUnreadRecord).
QString MakeClassifierRecordText(const INewData& item, const cv::ml::StatModel* model,
                                 const cv::ml::StatModel* pending, const CClassifierModelFile& file);

// The item of an index record (field 1 the name, field 2 the model file path,
// a file of the store folder as ResolveValueFilePath takes it, a path it
// refuses being a file that cannot be read; field 3, when there, the file of
// the pending parameters, and field 4 the file of the parameters the model
// was trained with, taken the same way). A record that names no model file
// but a parameters file is an untrained model with those parameters: nothing
// to report.
// When the model file cannot be read as a trained model of the sub-kind, the
// sub-kind's "Restore ... classfifier file" message and an Error record report
// it and the item gets a new model (with the parameters it was trained with,
// when their file is read); `restored` is false then. A parameters file that
// cannot be read is reported the same way and the item goes without those
// parameters; pending ones that are read give a trained model its pending
// parameters, and an untrained one its parameters. A file that cannot be
// read (missing, damaged, of another model) leaves the item unmodified and
// its record as it was until the item changes (CUnreadStoreRecord), so that
// nothing is lost and a file put back is read at the next start; a path
// refused or none marks the item modified (no save names it again), and so
// does a missing model file "<stem>.xml" of the item's own name: without a
// save number, it is none a save writes, but what an earlier version
// recorded for a model never trained (reported once; the next save records
// the untrained model). Files
// read outside the store mark it modified too: the next save brings them
// into the store. Null for another sub-kind.
INewData* RestoreClassifierItem(int subKind, const QStringList& fields, bool& restored);
