// Every group's declarations against its golden file (tests/catalog/golden):
// the rows users' saved parameter files rely on must not change by accident.

#include "catalog/CatalogueGolden.h"
#include "catalog/CatalogueGroups.h"
#include "catalog/LoadedCatalogue.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString GoldenPath(const IFunctionGroup& group)
{
    return QStringLiteral(IMAGISCOPIA_GOLDEN_DIR "/") + GoldenFileName(group);
}

TEST(CatalogueGolden, EveryGroupDeclaresWhatItsGoldenFileSays)
{
    // IMAGISCOPIA_WRITE_GOLDEN=1 writes the files of groups that have none:
    // a new group's file is checked against its tables by hand, once.
    const bool write = qEnvironmentVariableIntValue("IMAGISCOPIA_WRITE_GOLDEN") == 1;
    std::set<const IFunctionCall*> shown;
    int checked = 0;
    for (IFunctionGroup* group : LoadedCatalogueGroups()) {
        const QString text = GoldenGroup(*group, shown);
        if (group->GetFunctionCount() == 0)
            continue;  // a catalogue not written yet
        QFile file(GoldenPath(*group));
        if (!file.exists() && write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
            file.write(text.toUtf8());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text))
            << "no golden file " << GoldenPath(*group).toStdString();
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
