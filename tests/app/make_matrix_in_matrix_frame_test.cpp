// MakeMatrixInMatrix shown in the real function-call dialog with an image
// whose document is open: the region appears on the image window, follows the
// rectangle dragged there, and goes when the function is left.

#include "app/MainFrame.h"
#include "app/PixmorantDoc.h"
#include "app/PixmorantView.h"
#include "catalog/matrixmake/MatrixMakeFunctions.h"
#include "controls/FunctionForms.h"
#include "controls/OverlayShapes.h"
#include "data/RectData.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "dialogs/DlgFunctionsCall.h"
#include "platform/Profile.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

IFunctionCall* FunctionNamed(const IFunctionGroup& group, const QString& name)
{
    for (IFunctionCall* function : group.GetFunctions())
        if (function->GetName() == name)
            return function;
    return nullptr;
}

std::vector<cv::Rect> RectanglesOf(const CPixmorantDoc& document)
{
    std::vector<cv::Rect> rects;
    for (IShape* shape : document.GetShapes())
        if (const auto* rect = dynamic_cast<const CShapeRectangle*>(shape))
            rects.emplace_back(rect->x, rect->y, rect->width, rect->height);
    return rects;
}

CVariantValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}

class MakeMatrixInMatrixFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { SetProfileFile(folder.filePath(QStringLiteral("profile.ini"))); }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProfileFile(QString());
    }

    // The frame with one image open and the function shown in the dialog,
    // given the region first and then the image, as the forms get them.
    void ShowWithOpenImage(const cv::Rect& region)
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        InstallImageDocuments(*frame);
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        const QString path = folder.filePath(QStringLiteral("board.png"));
        ASSERT_TRUE(cv::imwrite(path.toStdString(), MakeTestImage(150, 200, CV_8UC3)));
        document = dynamic_cast<CPixmorantDoc*>(frame->OpenDocumentFile(path, false));
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->GetImage(), nullptr);

        IFunctionCall* function = FunctionNamed(*group, QStringLiteral("MakeMatrixInMatrix"));
        ASSERT_NE(function, nullptr);
        frame->ShowFunctionCall(group, function, 0);
        CDlgFunctionsCall* dialog = frame->GetFunctionsCallDialog();
        ASSERT_EQ(dialog->GetCurrentFunction(), function);
        source = dynamic_cast<CCtrlGroupNewDataPolyMatrix*>(dialog->GetInputsForm()->GetGroups().at(0));
        this->region = dialog->GetParametersForm()->GetGroups().at(0);
        ASSERT_NE(source, nullptr);

        CNewDataRect2i rect;
        rect.SetValue(region);
        this->region->ShowValue(Carrying(&rect), 0, 0);
        EXPECT_TRUE(document->GetShapes().empty());
        source->ShowValue(Carrying(document->GetImage()), 0, 0);
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
    CMatrixMakeFunctions* group = CMatrixMakeFunctions::GetInstance();
    CPixmorantDoc* document = nullptr;
    CCtrlGroupNewDataPolyMatrix* source = nullptr;
    ICtrlGroupParameter* region = nullptr;
};

TEST_F(MakeMatrixInMatrixFrameTest, TheRegionFollowsTheRectangleOnTheOpenImage)
{
    ShowWithOpenImage({10, 10, 30, 20});
    EXPECT_EQ(RectanglesOf(*document), std::vector<cv::Rect>{cv::Rect(10, 10, 30, 20)});
    EXPECT_EQ(document->GetToolType(), IMAGE_TOOL_RECTANGLE);
    EXPECT_EQ(source->GetImageGroup()->GetChip()->GetShapeSource(), document);

    // Dragging the rectangle on the image window moves the region.
    CPixmorantView* view = document->GetViews().front();
    const QPoint from(20, 15), to(60, 45);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), (from + to) / 2);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    CVariantValue followed;
    region->GetValue(followed, 0);
    auto* item = dynamic_cast<CNewDataRect2i*>(followed.GetObjectPointer());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetValue(), cv::Rect(50, 40, 30, 20));

    // Leaving the function takes the rectangle and the tool off the image.
    frame->ShowFunctionCall(group, FunctionNamed(*group, QStringLiteral("MatrixCrossProduct")), 0);
    EXPECT_TRUE(document->GetShapes().empty());
    EXPECT_EQ(document->GetToolType(), IMAGE_TOOL_NONE);
}

// The function's image keeps being drawn after the image window is closed:
// never with the closed document's shapes.
TEST_F(MakeMatrixInMatrixFrameTest, ClosingTheImageWindowDetachesTheFunctionsImage)
{
    ShowWithOpenImage({5, 5, 20, 20});
    CStaticNewDataMatrixImage* chip = source->GetImageGroup()->GetChip();
    ASSERT_EQ(chip->GetShapeSource(), document);
    document->CloseWithoutVeto();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chip->GetShapeSource(), nullptr);
    chip->repaint();
}

}  // namespace
