// A person working with the contours of a drawn picture of shapes at the
// running workbench: the outer contours found, kept in the workspace and drawn
// back onto the picture, one shape measured and the shapes compared. The real
// main frame, its tree, the function-call dialog and the image window are
// driven as a person drives them: File Open, a double-click on a function,
// items dragged from the tree onto chips, options picked from their lists,
// numbers typed, Run, "save..." and "<<apply". IMAGISCOPIA_SCREENSHOT_DIR, when
// set, names the folder that receives what the person sees at each step.
//
// The point sets measured are the person's own matrix items, typed earlier
// from the corners the shapes were drawn with: the workbench has no function
// yet that takes one contour out of a contour set.

#include "app/PixmorantView.h"
#include "calls/FunctionGroup.h"
#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "data/RectData.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "support/WaitFor.h"
#include "tours/TourSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollArea>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString ContourGroup = QStringLiteral("Image contour functions");

// The shapes, as the person typed their corners: a tilted rectangle and one
// triangle twice, the second at double size.
const std::vector<cv::Point> Tilted = {{30, 70}, {90, 40}, {105, 70}, {45, 100}};
const std::vector<cv::Point> SmallTriangle = {{140, 40}, {170, 40}, {150, 70}};
const std::vector<cv::Point> BigTriangle = {{150, 90}, {210, 90}, {170, 150}};

cv::Mat MakeShapes()
{
    cv::Mat picture(160, 240, CV_8UC3, cv::Scalar::all(0));
    cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{Tilted, SmallTriangle, BigTriangle},
                 cv::Scalar::all(255));
    return picture;
}

// "0 <name> <rows> 2 INT 1 0 x y x y ...": a matrix item of one point per row.
QString PointsRecord(const char* name, const std::vector<cv::Point>& points)
{
    QString record = QStringLiteral("0\t%1\t%2\t2\t1\t1\t0").arg(QLatin1String(name)).arg(points.size());
    for (const cv::Point& p : points)
        record += QStringLiteral("\t%1\t%2").arg(p.x).arg(p.y);
    return record + QStringLiteral("\r\n");
}

// Picks the entry of the combo box from its open list, as with the mouse.
void ChooseEntry(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(WaitFor([list] { return list->isVisible(); }));
    const QModelIndex entry = list->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
    EXPECT_TRUE(WaitFor([list] { return !list->isVisible(); }));
    EXPECT_EQ(combo->currentText(), text);
}

class ContourTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(WriteStore("matrix_data.dat", PointsRecord("tilted", Tilted)
                                                                  + PointsRecord("small_tri", SmallTriangle)
                                                                  + PointsRecord("big_tri", BigTriangle)));
        ASSERT_NO_FATAL_FAILURE(WriteStore("scalar_data.dat", "2\tred\t0.000000\t0.000000\t255.000000\t0.000000\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        pane = frame->GetTreePane();
        for (const char* name : {"tilted", "small_tri", "big_tri", "red"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
        picturePath = folder.filePath(QStringLiteral("shapes.png"));
        ASSERT_TRUE(cv::imwrite(picturePath.toStdString(), MakeShapes()));
    }

    CPixmorantDoc* Open(const QString& path)
    {
        dialogs.QueuePath(path);
        frame->GetCommand(ID_FILE_OPEN)->trigger();
        auto* document = dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(path));
        EXPECT_NE(document, nullptr) << path.toStdString();
        return document;
    }

    // A double-click on the function's node in the Method zone shows it in the dialog.
    void ShowFunction(const QString& name)
    {
        IFunctionCall* function = nullptr;
        for (IFunctionGroup* group : FunctionGroupRegistry)
            if (group->GetName() == ContourGroup)
                for (IFunctionCall* candidate : group->GetFunctions())
                    if (candidate->GetName() == name)
                        function = candidate;
        ASSERT_NE(function, nullptr) << name.toStdString();
        QTreeWidgetItem* node = FindFunctionNode(pane->GetMethodZone(), function);
        ASSERT_NE(node, nullptr) << name.toStdString();
        tree->expandItem(node->parent());
        DoubleClickNode(node);
        EXPECT_EQ(dialog->GetCurrentFunction(), function);
        EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), name);
    }
    static QTreeWidgetItem* FindFunctionNode(QTreeWidgetItem* below, const IFunctionCall* function)
    {
        for (int i = 0; i < below->childCount(); ++i) {
            QTreeWidgetItem* child = below->child(i);
            const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(child);
            if (record && record->kind == TREE_NODE_FUNCTION && record->ref == function)
                return child;
            if (QTreeWidgetItem* found = FindFunctionNode(child, function))
                return found;
        }
        return nullptr;
    }

    ICtrlGroupParameter* Input(const QString& name) { return GroupNamed(dialog->GetInputsForm(), name); }
    ICtrlGroupParameter* Parameter(const QString& name) { return GroupNamed(dialog->GetParametersForm(), name); }
    ICtrlGroupParameter* Result(const QString& name) { return GroupNamed(dialog->GetResultsForm(), name); }
    static QLineEdit* Edit(ICtrlGroupParameter* group)
    {
        return group ? qobject_cast<QLineEdit*>(group->GetMainControl()) : nullptr;
    }
    static QComboBox* Combo(ICtrlGroupParameter* group)
    {
        return group ? qobject_cast<QComboBox*>(group->GetMainControl()) : nullptr;
    }
    // A matrix group shows whichever of its matrix and image groups fits the item.
    static ICtrlGroupParameter* Shown(ICtrlGroupParameter* group)
    {
        if (auto* poly = dynamic_cast<CCtrlGroupNewDataPolyMatrix*>(group); poly && poly->GetActiveGroup())
            return poly->GetActiveGroup();
        return group;
    }
    static void ScrollTo(QWidget* control)
    {
        for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget())
            if (auto* form = qobject_cast<QScrollArea*>(parent))
                form->ensureWidgetVisible(control, 0, 0);
        QCoreApplication::processEvents();
    }
    template <class Item>
    static Item* Held(ICtrlGroupParameter* group)
    {
        return group ? dynamic_cast<Item*>(group->GetHeldItem()) : nullptr;
    }
    INewData* TreeItem(const QString& name) const
    {
        if (INewData* item = pane->FindNewDataByName(name))
            return item;
        return pane->FindImageDataByName(name);
    }

    // The named item dragged from the tree onto the group's chip.
    bool Drag(const QString& name, ICtrlGroupParameter* group)
    {
        INewData* item = TreeItem(name);
        QWidget* target = group ? Shown(group)->GetMainControl() : nullptr;
        if (!item || !target) {
            ADD_FAILURE() << "nothing to drag " << name.toStdString();
            return false;
        }
        const bool dropped = DragNode(pane->FindNodeOfItem(item), target, [target] {
            ScrollTo(target);
            return target->visibleRegion().boundingRect().center();
        });
        EXPECT_TRUE(dropped) << name.toStdString() << " on " << group->GetConfig()->m_strName.toStdString();
        return dropped;
    }

    void Run()
    {
        const size_t messages = dialogs.messages().size();
        Click(dialog->GetRunButton());
        ASSERT_TRUE(WaitFor([this] { return dialog->GetCurrentFunction()->GetRunState() == RUN_STATE_IDLE; }));
        EXPECT_EQ(dialogs.messages().size(), messages) << dialogs.messageTexts().join(u'|').toStdString();
    }
    static void ClickButton(ICtrlGroupParameter* group, int command)
    {
        ICtrlGroupParameter* shown = Shown(group);
        QWidget* button = command == GROUP_COMMAND_SAVE ? shown->GetSaveButton() : shown->GetApplyButton();
        ScrollTo(button);
        Click(button);
    }
    // A number result as its field shows it.
    double NumberShown(const QString& result)
    {
        QLineEdit* field = Edit(Result(result));
        EXPECT_NE(field, nullptr) << result.toStdString();
        bool number = false;
        const double value = field ? field->text().toDouble(&number) : 0;
        EXPECT_TRUE(number) << (field ? field->text().toStdString() : std::string());
        return value;
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("contour_%1.png").arg(name));
    }

    CPaneFunctionTree* pane = nullptr;
    QString picturePath;
};

TEST_F(ContourTour, ContoursFoundAreKeptDrawnBackMeasuredAndCompared)
{
    CPixmorantDoc* shapes = Open(picturePath);
    ASSERT_NE(shapes, nullptr);
    Shot(frame.get(), QStringLiteral("opened"));

    // Finding: the stored method names no entry, so its list starts blank and
    // a run stops at the form; the person picks the mode and the method.
    ASSERT_NO_FATAL_FAILURE(ShowFunction(QStringLiteral("findcontours")));
    ASSERT_TRUE(Drag(QStringLiteral("shapes"), Input(QStringLiteral("image"))));
    QComboBox* method = Combo(Parameter(QStringLiteral("method")));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->currentIndex(), -1);
    Shot(dialog, QStringLiteral("findcontours_no_method"));
    ChooseEntry(Combo(Parameter(QStringLiteral("mode"))), QStringLiteral("RETR_EXTERNAL"));
    ChooseEntry(method, QStringLiteral("CHAIN_APPROX_SIMPLE"));
    Run();
    auto* found = Held<CNewDataArray>(Result(QStringLiteral("dst_contours")));
    ASSERT_NE(found, nullptr);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::Mat gray;
    cv::cvtColor(MakeShapes(), gray, cv::COLOR_BGR2GRAY);
    cv::findContours(gray, contours, hierarchy, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(contours.size(), 3u);
    ASSERT_EQ(found->GetMatrixCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cv::norm(found->GetMatrixAt(i), cv::Mat(contours[static_cast<size_t>(i)], true).reshape(1),
                           cv::NORM_INF),
                  0)
            << i;
    auto* links = Held<INewDataMatrix>(Result(QStringLiteral("dst_contours_hierarchy")));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(cv::norm(links->GetValue(), cv::Mat(hierarchy, true), cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("findcontours"));

    // The contour set kept as "found": its editor shows the first contour's points.
    ClickButton(Result(QStringLiteral("dst_contours")), GROUP_COMMAND_SAVE);
    CDlgParametersCollect* parameters = frame->GetParametersDialog();
    ASSERT_TRUE(parameters->isVisible());
    Type(qobject_cast<QLineEdit*>(parameters->GetForm()->GetGroups().front()->GetMainControl()),
         QStringLiteral("found"));
    Shot(parameters, QStringLiteral("save_found"));
    Click(parameters->GetOkButton());
    ASSERT_NE(dynamic_cast<CNewDataArray*>(TreeItem(QStringLiteral("found"))), nullptr);
    // The hierarchy kept as "links", named in Matrix Config.
    bool configured = false;
    OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
        configured = true;
        Type(config.GetNameEdit(), QStringLiteral("links"));
        Click(config.GetOkButton());
    });
    ClickButton(Result(QStringLiteral("dst_contours_hierarchy")), GROUP_COMMAND_SAVE);
    EXPECT_TRUE(configured);
    ASSERT_TRUE(parameters->isVisible());
    Click(parameters->GetOkButton());
    ASSERT_NE(dynamic_cast<INewDataMatrix*>(TreeItem(QStringLiteral("links"))), nullptr);

    // Drawing: the kept set and hierarchy, red and two pixels wide, onto the picture.
    ASSERT_NO_FATAL_FAILURE(ShowFunction(QStringLiteral("drawcontours")));
    ASSERT_TRUE(Drag(QStringLiteral("shapes"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("found"), Parameter(QStringLiteral("contours"))));
    ASSERT_TRUE(Drag(QStringLiteral("red"), Parameter(QStringLiteral("color"))));
    Type(Edit(Parameter(QStringLiteral("thickness"))), QStringLiteral("2"));
    ASSERT_TRUE(Drag(QStringLiteral("links"), Parameter(QStringLiteral("hierarchy"))));
    Run();
    auto* drawn = Held<INewDataMatrix>(Result(QStringLiteral("image")));
    ASSERT_NE(drawn, nullptr);
    cv::Mat expected = MakeShapes();
    cv::drawContours(expected, contours, -1, cv::Scalar(0, 0, 255), 2, cv::LINE_8, hierarchy, 999999);
    EXPECT_EQ(cv::norm(drawn->GetValue(), expected, cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("drawcontours"));
    // The open picture changes only when the person applies the result.
    const cv::Point rim = contours[0][0];
    EXPECT_EQ(shapes->GetImage()->GetValue().at<cv::Vec3b>(rim), cv::Vec3b(255, 255, 255));
    ClickButton(Result(QStringLiteral("image")), GROUP_COMMAND_APPLY);
    EXPECT_EQ(shapes->GetImage()->GetValue().at<cv::Vec3b>(rim), cv::Vec3b(0, 0, 255));
    EXPECT_TRUE(shapes->IsModified());
    Shot(frame.get(), QStringLiteral("drawcontours_applied"));

    // Measuring the tilted rectangle: the library's box of the typed corners,
    // within a pixel of the box of its contour found in the picture.
    const auto tiltedFound = [&] {
        for (const std::vector<cv::Point>& contour : contours)
            if (cv::pointPolygonTest(contour, cv::Point2f(67, 70), false) > 0)
                return contour;
        return std::vector<cv::Point>();
    }();
    ASSERT_FALSE(tiltedFound.empty());
    ASSERT_NO_FATAL_FAILURE(ShowFunction(QStringLiteral("minarearect")));
    ASSERT_TRUE(Drag(QStringLiteral("tilted"), Parameter(QStringLiteral("contour"))));
    Run();
    auto* box = Held<CNewDataRotatedRect>(Result(QStringLiteral("dst_minarearect")));
    ASSERT_NE(box, nullptr);
    const cv::RotatedRect library = cv::minAreaRect(Tilted);
    EXPECT_EQ(box->GetValue().center, library.center);
    EXPECT_EQ(box->GetValue().size, library.size);
    EXPECT_EQ(box->GetValue().angle, library.angle);
    const cv::RotatedRect ofFound = cv::minAreaRect(tiltedFound);
    EXPECT_NEAR(box->GetValue().center.x, ofFound.center.x, 1.0);
    EXPECT_NEAR(box->GetValue().center.y, ofFound.center.y, 1.0);
    EXPECT_NEAR(box->GetValue().size.area(), ofFound.size.area(), 0.1 * ofFound.size.area());
    Shot(dialog, QStringLiteral("minarearect"));

    ASSERT_NO_FATAL_FAILURE(ShowFunction(QStringLiteral("arclength")));
    ASSERT_TRUE(Drag(QStringLiteral("tilted"), Parameter(QStringLiteral("contour"))));
    Run();
    EXPECT_NEAR(NumberShown(QStringLiteral("arclength")), cv::arcLength(Tilted, true), 1e-4);
    Shot(dialog, QStringLiteral("arclength"));

    // Comparing by moments: a triangle and its double match closely, the
    // triangle and the rectangle do not.
    ASSERT_NO_FATAL_FAILURE(ShowFunction(QStringLiteral("matchshapes")));
    const auto match = [&](const char* first, const char* second) {
        EXPECT_TRUE(Drag(QString::fromLatin1(first), Parameter(QStringLiteral("contour1"))));
        EXPECT_TRUE(Drag(QString::fromLatin1(second), Parameter(QStringLiteral("contour2"))));
        Run();
        return NumberShown(QStringLiteral("match_result"));
    };
    const double triangles = match("small_tri", "big_tri");
    EXPECT_NEAR(triangles, cv::matchShapes(SmallTriangle, BigTriangle, cv::CONTOURS_MATCH_I1, 0), 1e-4);
    EXPECT_LT(triangles, 0.01);
    Shot(dialog, QStringLiteral("matchshapes_triangles"));
    const double unlike = match("small_tri", "tilted");
    EXPECT_NEAR(unlike, cv::matchShapes(SmallTriangle, Tilted, cv::CONTOURS_MATCH_I1, 0), 1e-4);
    EXPECT_GT(unlike, 10 * triangles);
    Shot(dialog, QStringLiteral("matchshapes_unlike"));
}

}  // namespace
