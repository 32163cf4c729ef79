// The document area's tab row in the real main frame: a colour of its own for
// every document while it is open, the close button on the active tab only,
// and the menu at the row's right end that lists and activates the windows.

#include "app/DocumentTabs.h"
#include "app/MainFrame.h"
#include "app/ShownFrameFixture.h"
#include "app/PixmorantDoc.h"
#include "platform/Profile.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DocumentTabsTest : public ShownFrameTest
{
protected:
    void SetUp() override
    {
        ShownFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        tabs = frame->GetDocumentTabs();
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(tabs->GetTabBar(), nullptr);
    }

    CPixmorantDoc* Open(const QString& name)
    {
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(cv::imwrite(path.toStdString(), MakeTestImage(30, 40, CV_8UC3)));
        return dynamic_cast<CPixmorantDoc*>(frame->OpenDocumentFile(path, false));
    }
    QTabBar* Bar() const { return tabs->GetTabBar(); }
    int TabOf(const QString& text) const
    {
        for (int i = 0; i < Bar()->count(); ++i)
            if (Bar()->tabText(i).startsWith(text))
                return i;
        return -1;
    }
    QColor ColourOf(const QString& text) { return tabs->GetTabColour(TabOf(text)); }
    // The tabs that carry a close button.
    std::vector<int> Closable() const
    {
        std::vector<int> found;
        for (int i = 0; i < Bar()->count(); ++i)
            if (tabs->GetCloseButton(i))
                found.push_back(i);
        return found;
    }

    CDocumentTabs* tabs = nullptr;
};

TEST_F(DocumentTabsTest, EachDocumentKeepsItsColourWhileItIsOpen)
{
    CPixmorantDoc* a = Open(QStringLiteral("a"));
    CPixmorantDoc* b = Open(QStringLiteral("b"));
    Open(QStringLiteral("c"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Bar()->count(), 3);
    EXPECT_EQ(ColourOf(QStringLiteral("a")), CDocumentTabs::PaletteColour(0));
    EXPECT_EQ(ColourOf(QStringLiteral("b")), CDocumentTabs::PaletteColour(1));
    EXPECT_EQ(ColourOf(QStringLiteral("c")), CDocumentTabs::PaletteColour(2));

    // A second window of a shows the same document: the same colour.
    a->OpenNewWindow();
    ASSERT_EQ(Bar()->count(), 4);
    EXPECT_EQ(tabs->GetTabColour(3), CDocumentTabs::PaletteColour(0));

    // Closing b moves the tabs after it; their colours go with them, and the
    // next document takes the next colour, not b's.
    b->OnFileClose();
    ASSERT_EQ(Bar()->count(), 3);
    EXPECT_EQ(ColourOf(QStringLiteral("a")), CDocumentTabs::PaletteColour(0));
    EXPECT_EQ(ColourOf(QStringLiteral("c")), CDocumentTabs::PaletteColour(2));
    Open(QStringLiteral("d"));
    EXPECT_EQ(ColourOf(QStringLiteral("d")), CDocumentTabs::PaletteColour(3));
    EXPECT_FALSE(tabs->GetTabColour(Bar()->count()).isValid());
}

TEST_F(DocumentTabsTest, OnlyTheActiveTabHasACloseButtonAndItClosesThatWindow)
{
    Open(QStringLiteral("a"));
    Open(QStringLiteral("b"));
    Open(QStringLiteral("c"));
    ASSERT_EQ(Bar()->count(), 3);
    EXPECT_EQ(Closable(), std::vector<int>{Bar()->currentIndex()});

    QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(TabOf(QStringLiteral("a"))).center());
    ASSERT_EQ(Bar()->currentIndex(), TabOf(QStringLiteral("a")));
    EXPECT_EQ(Closable(), std::vector<int>{TabOf(QStringLiteral("a"))});

    auto* close = qobject_cast<QAbstractButton*>(tabs->GetCloseButton(Bar()->currentIndex()));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Bar()->count() == 2; }));
    EXPECT_EQ(TabOf(QStringLiteral("a")), -1);
    EXPECT_EQ(frame->GetDocuments().size(), 2u);
    // The tab that became active has the button now.
    EXPECT_TRUE(WaitFor([&] { return Closable() == std::vector<int>{Bar()->currentIndex()}; }));
}

TEST_F(DocumentTabsTest, TheMenuAtTheRowsEndListsEveryWindowAndActivatesTheChosenOne)
{
    QToolButton* button = tabs->GetMenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());  // no documents, no row
    Open(QStringLiteral("a"));
    Open(QStringLiteral("b"));
    ASSERT_TRUE(WaitFor([&] { return button->isVisible(); }));
    // At the right end, beside the tabs, not over them.
    const QRect area = frame->GetDocumentArea()->rect();
    EXPECT_EQ(button->geometry().right(), area.right());
    EXPECT_LT(Bar()->geometry().right(), button->geometry().left());
    EXPECT_EQ(button->geometry().top(), Bar()->geometry().top());

    QMenu* menu = tabs->GetDocumentMenu();
    emit menu->aboutToShow();
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), Bar()->tabText(0));
    EXPECT_EQ(entries[1]->text(), Bar()->tabText(1));
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isChecked());

    entries[0]->trigger();
    EXPECT_EQ(frame->GetDocumentArea()->currentSubWindow(), tabs->GetTabWindow(0));
    EXPECT_EQ(Bar()->currentIndex(), 0);
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("a")));
}

}  // namespace
