/*
 * Tests the About dialog and the application icon. They check the dialog's texts and control ids,
 * check that every label fits inside the dialog once shown, and check that the OK button and Enter
 * both accept it. The icon test checks the sizes it offers and the transparency of its margin.
 */
#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "controls/CtrlGroupParameter.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <opencv2/core/version.hpp>

namespace {

TEST(AboutDialog, ShowsIconNameVersionsAndTheLibraryLine)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Imagiscopia"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.GetVersionLabel()->text(), QStringLiteral("Imagiscopia，Version 1.0"));
    EXPECT_TRUE(dialog.GetBuildLabel()->text().contains(QStringLiteral(QT_VERSION_STR)));
    EXPECT_TRUE(dialog.GetBuildLabel()->text().contains(QStringLiteral(CV_VERSION)));

    // Control 1032 is filled when the dialog is made.
    QLabel* information = dialog.GetInformationLabel();
    EXPECT_EQ(GetCtrlId(information), CAboutDlg::InformationCtrlId);
    EXPECT_EQ(information->text(), AboutLibraryText);
    EXPECT_TRUE(information->text().contains(QStringLiteral("OpenCV")));
    // The library line must name OpenCV and its function count.
    EXPECT_TRUE(information->text().contains(QStringLiteral("more than 300")));

    bool hasIcon = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        hasIcon = hasIcon || !label->pixmap().isNull();
    EXPECT_TRUE(hasIcon);

    // Every text fits: nothing is cut by the fixed size.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const QLabel* label : {dialog.GetVersionLabel(), dialog.GetBuildLabel(), information}) {
        SCOPED_TRACE(label->text().toStdString());
        // A label shorter than the height its text needs at its width would be cut off.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(dialog.rect().contains(label->geometry()));
    }
}

TEST(AboutDialog, OkClosesIt)
{
    CAboutDlg dialog;
    QPushButton* ok = dialog.GetOkButton();
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_EQ(GetCtrlId(ok), CAboutDlg::OkCtrlId);
    EXPECT_TRUE(ok->isDefault());
    // Queued with a zero delay so the click lands after exec has started its event loop; a direct
    // click would come too early.
    QTimer::singleShot(0, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    // Enter presses the default button.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(ApplicationIcon, IsDrawnAtTheUsualSizes)
{
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size, size).toImage();
        // An opaque picture inside a transparent margin.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

} // namespace
