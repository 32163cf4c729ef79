/*
 * Checks that InstallTranslations installs one translator for any Chinese locale and none for
 * other languages, and that group titles, group folders and the function call dialog's check box
 * follow whichever language is installed. Each test starts and ends with no translators, because
 * TearDown removes and deletes every translator that is a direct child of the application object.
 * Tests also call TearDown partway through to switch back to English. InstalledCount sees the same
 * direct children, so it shows what InstallTranslations left installed.
 */
#include "app/Translations.h"
#include "calls/CatalogueGroup.h"
#include "calls/FunctionGroupTitles.h"
#include "dialogs/DlgFunctionsCall.h"
#include "support/TempProgramFolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A group without functions: only its title and folder matter here.
class CTitleOnlyGroup : public TFunctionGroup<CTitleOnlyGroup, 113>
{
};

// One expected title per group id, in each of the two languages.
struct TitleRow
{
    // Passed straight to LoadGroupTitle; the ids are not contiguous, so only the listed ones are
    // checked.
    int id;
    const char* english;
    const char* chinese;  // the same as english where the title has no Chinese form
};

// Ids 140 and 141 expect the same text, so each id is checked on its own rather than each distinct
// title.
constexpr TitleRow Titles[] = {
    {112, "Image drawing functions", "图像绘制函数"},
    {113, "Matrix operation functions", "矩阵操作函数"},
    {114, "PCA functions", "PCA函数"},
    {115, "SVD functions", "SVD函数"},
    {116, "RNG functions", "RNG函数"},
    {117, "Filter and Convolution functions", "Filter and Convolution 函数"},
    {118, "Image transform functions", "image transform 函数"},
    {119, "Image analysis functions", "image analysis 函数"},
    {120, "Image histograms and templates functions", "图像histograms and templates函数"},
    {121, "Image contour functions", "图像contour函数"},
    {126, "Image background subtraction functions", "图像背景消除函数"},
    {129, "Image keypoints functions", "图像keypoints函数"},
    {132, "Image tracing functions", "Image tracing functions"},
    {133, "Camera models functions", "图像camera models 函数"},
    {134, "Help functions", "辅助函数"},
    {135, "Image projects and 3D vision functions", "Image projects and 3D vision functions"},
    {136, "Basic machine learning functions", "基本machine learning 函数"},
    {138, "Statistical model machine learning functions", "statistical模式machine learning 函数"},
    {140, "Object detection functions", "Object detection functions"},
    {141, "Object detection functions", "Object detection functions"},
    {145, "Ceate matrix functions", "Ceate matrix functions"},
    {146, "Tool functions", "Tool functions"},
    {147, "Apps", "小应用"},
};

// Every test leaves the application without translators, so the other tests
// of this executable see the English texts.
class Translations : public ::testing::Test
{
protected:
    // findChildren returns a list by value, so removing and deleting translators inside the loop
    // does not disturb the iteration; translators parented elsewhere are not found.
    void TearDown() override
    {
        for (QTranslator* translator :
             qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    static int InstalledCount()
    {
        return static_cast<int>(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly).size());
    }

    // SCOPED_TRACE puts the id on any failure; the last check expects an id with no title, here
    // 999, to give an empty string in either language.
    static void ExpectTitles(bool chinese)
    {
        for (const TitleRow& row : Titles) {
            SCOPED_TRACE(row.id);
            EXPECT_EQ(LoadGroupTitle(row.id), QString::fromUtf8(chinese ? row.chinese : row.english));
        }
        EXPECT_TRUE(LoadGroupTitle(999).isEmpty());
    }
};

TEST_F(Translations, ChineseGivesTheChineseTitlesAndKeepsTheEnglishOnlyOnes)
{
    // ASSERT so the title checks never run against a missing translator.
    ASSERT_EQ(InstallTranslations(QLocale(QLocale::Chinese, QLocale::China)), 1);
    ExpectTitles(true);
    // A second call neither fails nor stacks a second translator.
    EXPECT_EQ(InstallTranslations(QLocale(QLocale::Chinese, QLocale::China)), 1);
    EXPECT_EQ(InstalledCount(), 1);
}

TEST_F(Translations, AnyChineseScriptOrCountryTakesTheSimplifiedSet)
{
    // "zh-Hant" names a script rather than a country, and it must still select the simplified set.
    for (const char* name : {"zh_TW", "zh_HK", "zh_SG", "zh-Hant"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(InstallTranslations(QLocale(QString::fromLatin1(name))), 1);
        EXPECT_EQ(LoadGroupTitle(112), QStringLiteral("图像绘制函数"));
        // Runs each locale from the English state; the fixture's own TearDown later finds nothing
        // left and does nothing.
        TearDown();
    }
}

TEST_F(Translations, OtherLanguagesKeepTheEnglishTexts)
{
    // QLocale::c() is included so a locale with no real language also falls back to English.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Japanese),
                                  QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(InstallTranslations(locale), 0);
        EXPECT_EQ(InstalledCount(), 0);
        ExpectTitles(false);
    }
}

// A temporary program folder receives the group's folder, so the test can see which name
// LoadFunctions uses on disk.
TEST_F(Translations, TheGroupFolderFollowsTheLanguage)
{
    TempProgramFolder root;
    ASSERT_TRUE(root.isValid());
    const QString functionsRoot = root.filePath(QStringLiteral("functions"));
    CTitleOnlyGroup group;

    ASSERT_EQ(InstallTranslations(QLocale(QLocale::Chinese, QLocale::China)), 1);
    // CTitleOnlyGroup has id 113, so its name and folder should be the Chinese text of the 113
    // row.
    group.LoadFunctions(functionsRoot);
    EXPECT_EQ(group.GetName(), QStringLiteral("矩阵操作函数"));
    EXPECT_TRUE(QFileInfo(functionsRoot + QStringLiteral("/矩阵操作函数")).isDir());

    // Without a translator the same group must reload under its English title and folder.
    TearDown();
    group.LoadFunctions(functionsRoot);
    EXPECT_EQ(group.GetName(), QStringLiteral("Matrix operation functions"));
    EXPECT_TRUE(QFileInfo(functionsRoot + QStringLiteral("/Matrix operation functions")).isDir());
}

TEST_F(Translations, TheFunctionCallDialogsCheckBoxIsTranslatedAndShownWhole)
{
    ASSERT_EQ(InstallTranslations(QLocale(QLocale::Chinese, QLocale::China)), 1);
    // The dialog is built after the translator is installed, so its texts come out in Chinese.
    auto chinese = std::make_unique<CDlgFunctionsCall>();
    const QCheckBox* box = chinese->GetAsynchronousBox();
    EXPECT_EQ(box->text(), QStringLiteral("异步运行"));
    // A width at least the size hint means the translated text is not clipped.
    EXPECT_GE(box->width(), box->sizeHint().width());
    chinese.reset();

    // A second dialog is built after TearDown to read the text chosen with no translator
    // installed.
    TearDown();
    const auto english = std::make_unique<CDlgFunctionsCall>();
    EXPECT_EQ(english->GetAsynchronousBox()->text(), QStringLiteral("Asychronize"));
}

}  // namespace
