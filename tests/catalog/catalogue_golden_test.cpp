// Every group's declarations against its golden file (tests/catalog/golden):
// the rows users' saved parameter files rely on must not change by accident.

#include "catalog/CatalogueGolden.h"
#include "catalog/CatalogueGroups.h"
#include "catalog/LoadedCatalogue.h"

#include <QDir>
#include <QFile>

#include <map>

#include <gtest/gtest.h>

namespace {

QString GoldenPath(const IFunctionGroup& group, int titleRank)
{
    return QStringLiteral(IMAGISCOPIA_GOLDEN_DIR "/") + GoldenFileName(group, titleRank);
}

TEST(CatalogueGolden, EveryGroupDeclaresWhatItsGoldenFileSays)
{
    // IMAGISCOPIA_WRITE_GOLDEN=1 writes the files of groups that have none:
    // a new group's file is checked against its tables by hand, once.
    const bool write = qEnvironmentVariableIntValue("IMAGISCOPIA_WRITE_GOLDEN") == 1;
    std::set<const IFunctionCall*> shown;
    int checked = 0;
    std::map<QString, int> titles;
    for (IFunctionGroup* group : LoadedCatalogueGroups()) {
        const int titleRank = ++titles[group->GetName()];
        const QString text = GoldenGroup(*group, shown);
        if (group->GetFunctionCount() == 0)
            continue;  // a catalogue not written yet
        QFile file(GoldenPath(*group, titleRank));
        if (!file.exists() && write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
            file.write(text.toUtf8());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text))
            << "no golden file " << GoldenPath(*group, titleRank).toStdString();
        const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        const QStringList actual = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
            const QString want = i < expected.size() ? expected[i] : QStringLiteral("<nothing>");
            const QString got = i < actual.size() ? actual[i] : QStringLiteral("<nothing>");
            if (want != got) {
                ADD_FAILURE() << group->GetName().toStdString() << ", line " << i + 1 << ":\n  expected "
                              << want.toStdString() << "\n  actual   " << got.toStdString();
                break;  // the first difference of a group is enough to read
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
