#pragma once
// Paths that an index record may hold which a store refuses, and a look at
// the places around the program folder that a store must never create
// anything in. (An absolute path outside the store names the file of the
// folder the program folder was copied from: read when the store holds no
// file of its name.)

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

struct SBadStorePath
{
    const char* what;
    QString recorded;
};

// For the store folder `store` (ending in '/') and a file name that a readable
// file holds both in `outside` (a folder outside the program folder, ending in
// '/') and in the program folder itself (the store's parent): a reader that
// followed such a path would find something to read, or a folder to make.
inline std::vector<SBadStorePath> BadStorePaths(const QString& store, const QString& outside, const QString& fileName)
{
    return {
        {"a relative folder", QStringLiteral("made/here/")},
        {"a folder in the store", store + QStringLiteral("made/here/")},
        {"the store folder", store},
        {"a relative path with folders", QStringLiteral("made/here/") + fileName},
        {"a path that climbs out of the store", store + QStringLiteral("../") + fileName},
        {"a relative path that climbs", QStringLiteral("../made/") + fileName},
        {"an absolute folder outside", outside + QStringLiteral("made/here/")},
    };
}

// What the places around the program folder hold that a store record could
// have made: "made" in the program folder's parent, the working folder and its
// parent, and every entry of the program folder and of `outside`. Equal before
// and after a load and save when nothing was created outside the stores.
inline QStringList PlacesAroundTheStores(const QString& programFolder, const QString& outside)
{
    QStringList entries;
    const QString working = QDir::currentPath();
    for (const QString& place : {QFileInfo(programFolder).absolutePath(), working, QFileInfo(working).absolutePath()}) {
        if (QFileInfo::exists(place + QStringLiteral("/made")))
            entries << place + QStringLiteral("/made");
    }
    for (const QString& place : {programFolder, outside}) {
        for (const QString& entry : QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            entries << place + u'/' + entry;
    }
    return entries;
}

// Runs `run` with each path of BadStorePaths (and an empty path when
// `emptyIsBad`) after `writeFile` (answering whether it wrote) has put a
// readable `fileName` outside the program folder and in it, and the store
// folder is made; after each, nothing around the stores may have changed.
template <class WriteFile, class Run>
void ForEachBadStorePath(const QString& programFolder, const QString& store, const QString& fileName, bool emptyIsBad,
                         WriteFile writeFile, Run run)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(writeFile(outside.filePath(fileName)));
    ASSERT_TRUE(writeFile(programFolder + u'/' + fileName));
    ASSERT_TRUE(QDir().mkpath(store));
    const QStringList around = PlacesAroundTheStores(programFolder, outside.path());
    std::vector<SBadStorePath> cases = BadStorePaths(store, outside.path() + u'/', fileName);
    if (emptyIsBad)
        cases.push_back({"an empty path", QString()});
    for (const SBadStorePath& bad : cases) {
        SCOPED_TRACE(bad.what);
        run(bad.recorded);
        EXPECT_EQ(PlacesAroundTheStores(programFolder, outside.path()), around);
    }
}
