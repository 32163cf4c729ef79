// Items dragged out of the workspace tree pane onto the chips of a function's
// inputs and parameters forms, in one shown window, the way a person does it:
// a press and a move on a tree node start the tree's own drag, whose payload
// reaches the chip under the cursor as real drag-enter, drag-move and drop
// events. The tree is filled from prepared stores; the forms are built from the
// declarations of a small function through the control-group factory.

#include "WorkspaceTreeFixture.h"

#include "app/StartUp.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/FunctionForms.h"
#include "controls/OleDataSource.h"
#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "datacontrols/StaticNewData.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>

#include <optional>

namespace {

// Inputs: a Point2i, a matrix, an image-like matrix worked on in place (0x2).
// Parameters: a list of Point2i given as an INT matrix, an optional array.
class CMarkCornersFunction : public IFunctionCall
{
public:
    struct Told
    {
        int form;
        int index;
        INewData* item;
    };

    CMarkCornersFunction() : IFunctionCall(0, 0, QStringLiteral("mark_corners"), 0, QString(), 0)
    {
        Declare(QStringLiteral("pt"), PARAMETER_FLAG_INPUT, 0, NewDataKindPoint, 1, 0, 0);
        Declare(QStringLiteral("src"), PARAMETER_FLAG_INPUT, 0, NewDataKindMatrix, 1, 0, 0);
        Declare(QStringLiteral("canvas"), PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IN_OUT, 0, NewDataKindMatrix, 1, 0, 0);
        Declare(QStringLiteral("corners"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, NewDataKindPoint, 1, 1, 0);
        Declare(QStringLiteral("pool"), PARAMETER_FLAG_PARAMETER | PARAMETER_FLAG_OPTIONAL, 0, NewDataKindArray, 0, 0,
                CTRL_GROUP_ARRAY_DATA);
        SplitParameterConfigs();
    }
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
    int OnParameterChanged(int form, int index, ICtrlGroupParameter*, const CVariantValue& value, int) override
    {
        told.push_back({form, index, value.GetObjectPointer()});
        return 0;
    }

    std::vector<Told> told;

private:
    void Declare(const QString& name, unsigned flags, int valueType, int kind, int subKind, int matrixFlag, int code)
    {
        AddDeclared(CParameterConfig(name, flags, valueType, kind, subKind, matrixFlag, code, QString(), m_nextId++));
    }
    int m_nextId = 0;
};

// The function-call dialog as the forms' host: records the edits and creations
// the groups ask for.
class CRecordingCallHost : public QWidget, public IFormHostFunctionCall
{
public:
    void ApplyResultToNewData(INewData*, int, int, int) override { calls << QStringLiteral("apply"); }
    void SaveImageAs(INewData*, int) override { calls << QStringLiteral("saveImage"); }
    void CreateNewDataFromResult(INewData*, int) override { calls << QStringLiteral("newData"); }
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData*) override
    {
        calls << QStringLiteral("edit ") + (item ? item->GetName() : QString());
        lastCallback = callback;
    }
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        calls << QStringLiteral("request %1 %2 %3 %4 %5").arg(valueType).arg(kind).arg(subKind).arg(rows).arg(columns);
        lastCallback = callback;
    }

    QStringList calls;
    INewDataChangeListener* lastCallback = nullptr;
};

// What one drag from the tree did.
struct SDragOutcome
{
    bool started = false;   // the tree began a drag at all
    bool offered = false;   // the chip answered the drag-move with an effect
    bool dropped = false;   // the chip took the drop
    DROPEFFECT shown = DROPEFFECT_NONE;   // the effect the cursor shows over the chip
    DROPEFFECT effect = DROPEFFECT_NONE;  // what the tree was told
};

class TreeToChips : public WorkspaceTreeFixture
{
protected:
    void SetUp() override
    {
        WorkspaceTreeFixture::SetUp();
        // As the program starts: the data-item groups join the factory, then the families.
        ReleaseDataTypes();
        RegisterApplicationDataTypes();
        ASSERT_TRUE(HasCtrlGroupMaker(CTRL_GROUP_POINT) && HasCtrlGroupMaker(CTRL_GROUP_MATRIX_DATA) &&
                    HasCtrlGroupMaker(CTRL_GROUP_ARRAY_DATA));

        // Points: corners{top_left, bottom_right}, seed, and a Point2f.
        WriteStore(QStringLiteral("point_data.dat"), QStringLiteral("524288\tcorners\t2\r\n"
                                                                    "0\ttop_left\t0\t0\r\n"
                                                                    "0\tbottom_right\t639\t479\r\n"
                                                                    "0\tseed\t12\t34\r\n"
                                                                    "1\tsubpixel\t1.5\t2.5\r\n"));
        WriteStore(QStringLiteral("rect_data.dat"), QStringLiteral("0\tface\t120\t80\t64\t64\r\n"));
        // INT matrices of one and two columns, and a small three-channel BYTE picture.
        QString picture = QStringLiteral("0\tpicture\t4\t4\t8\t3\t0");
        for (int i = 0; i < 48; ++i)
            picture += u'\t' + QString::number(i * 5);
        WriteStore(QStringLiteral("matrix_data.dat"), QStringLiteral("0\tcolumn\t3\t1\t1\t1\t0\t1\t2\t3\r\n"
                                                                     "0\tpairs\t3\t2\t1\t1\t0\t1\t2\t3\t4\t5\t6\r\n") +
                                                          picture + QStringLiteral("\r\n"));
        Fill();
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();

        auto* array = new CNewDataArray;
        array->SetName(QStringLiteral("frames"));
        array->GetMatrices() = {cv::Mat::ones(2, 2, CV_8U), cv::Mat::zeros(3, 3, CV_32F)};
        ASSERT_EQ(WorkspaceCommitNewData(NewDataKindArray, Creator(NewDataKindArray, 0), array, 0, 0), 0);
        auto* photo = new CNewDataMatrixImage;
        photo->SetName(QStringLiteral("lena"));
        photo->SetValue(cv::Mat(48, 64, CV_8UC3, cv::Scalar(40, 90, 160)));
        ASSERT_EQ(pane->AddImageItem(photo, QStringLiteral("/pictures/lena.png")), 0);
        for (const char* name : {"top_left", "seed", "subpixel", "face", "column", "pairs", "picture", "frames"})
            ASSERT_NE(Item(name), nullptr) << name;

        // The tree docked on the left, the function-call forms beside it.
        window = std::make_unique<QMainWindow>();
        host = new CRecordingCallHost;
        auto* layout = new QHBoxLayout(host);
        layout->setContentsMargins(4, 4, 4, 4);
        inputs = new CFormParametersCollectForInputs(host);
        parameters = new CFormParametersCollectForParameters(host);
        layout->addWidget(inputs);
        layout->addWidget(parameters);
        window->setCentralWidget(host);
        window->addDockWidget(Qt::LeftDockWidgetArea, pane.get());
        window->resizeDocks({pane.get()}, {300}, Qt::Horizontal);
        window->resize(1180, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tree->expandAll();

        inputs->BuildGroups(function.GetInputConfigs(), PARAMETER_FLAG_INPUT, 0, 1, &function);
        parameters->BuildGroups(function.GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER, 0x108, 1, &function);
        ASSERT_EQ(inputs->GetGroups().size(), 3u);
        ASSERT_EQ(parameters->GetGroups().size(), 2u);
        pt = inputs->GetGroups()[0];
        src = inputs->GetGroups()[1];
        canvas = inputs->GetGroups()[2];
        cornersList = parameters->GetGroups()[0];
        pool = parameters->GetGroups()[1];
        pane->SetMenuRunner([this](QMenu& menu, const QPoint&) { RunMenu(menu); });
    }
    void TearDown() override
    {
        // The forms go before the tree: the pane deletes its items at the end
        // without telling their listeners.
        if (window) {
            window->removeDockWidget(pane.get());
            pane->setParent(nullptr);
            window.reset();
        }
        WorkspaceTreeFixture::TearDown();
    }

    INewData* Item(const char* name) const
    {
        const QString text = QString::fromLatin1(name);
        if (INewData* item = pane->FindNewDataByName(text))
            return item;
        return pane->FindImageDataByName(text);
    }
    QTreeWidgetItem* Node(const char* name) const
    {
        if (INewData* item = Item(name))
            return NodeOf(item);
        return pane->FindGroupByName(nullptr, QString::fromLatin1(name));
    }
    static IStaticNewData* Chip(ICtrlGroupParameter* group)
    {
        return dynamic_cast<IStaticNewData*>(group->GetMainControl());
    }
    static QString Caption(ICtrlGroupParameter* group) { return group->GetCaption()->text(); }

    // Presses on the node and moves the mouse the way a person starts a drag;
    // the cursor then comes to rest on the target (its centre, or the point)
    // and lets go there.
    SDragOutcome Drag(QTreeWidgetItem* node, QWidget* target, std::optional<QPoint> at = std::nullopt)
    {
        SDragOutcome outcome;
        tree->SetDragRunner([&](COleDataSourceEx& source, DROPEFFECT allowed) -> DROPEFFECT {
            outcome.started = true;
            EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
            return Deliver(source.GetMimeData(), allowed, target, at.value_or(target->rect().center()), outcome);
        });
        tree->scrollToItem(node);
        QWidget* viewport = tree->viewport();
        const QPoint from = tree->visualItemRect(node).center();
        const QPoint step(QApplication::startDragDistance() + 4, 0);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport, from + step);
        QTest::mouseMove(viewport, from + 2 * step);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + 2 * step);
        tree->SetDragRunner({});
        return outcome;
    }
    // The events Qt sends the widget under the cursor, with the drag's own data.
    DROPEFFECT Deliver(const QMimeData* data, DROPEFFECT allowed, QWidget* target, const QPoint& point,
                       SDragOutcome& outcome)
    {
        if (!target || !window->isAncestorOf(target)) {
            ADD_FAILURE() << "the target is no widget of the window";
            return DROPEFFECT_NONE;
        }
        // Nothing covers the target where the cursor rests.
        EXPECT_EQ(window->childAt(target->mapTo(window.get(), point)), target);
        const Qt::DropActions actions = ToDropActions(allowed);
        QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        outcome.offered = move.isAccepted();
        outcome.shown = outcome.offered ? FromDropActions(move.dropAction()) : DROPEFFECT_NONE;
        if (!outcome.offered) {
            // Qt sends no drop where the last move was refused.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(target, &leave);
            return DROPEFFECT_NONE;
        }
        QDropEvent drop(point, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        outcome.dropped = drop.isAccepted();
        outcome.effect = outcome.dropped ? FromDropActions(drop.dropAction()) : DROPEFFECT_NONE;
        return outcome.effect;
    }
    SDragOutcome Drag(const char* name, ICtrlGroupParameter* group) { return Drag(Node(name), Chip(group)); }

    // A right click on the node, then the entry of its context menu.
    void Command(QTreeWidgetItem* node, int command)
    {
        menuCommand = command;
        tree->scrollToItem(node);
        const QPoint at = tree->visualItemRect(node).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &click);
        EXPECT_EQ(menuCommand, 0) << "no menu entry " << command;
    }
    void RunMenu(QMenu& menu)
    {
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == menuCommand && action->isEnabled()) {
                menuCommand = 0;
                action->trigger();
                return;
            }
        }
    }
    void DoubleClick(ICtrlGroupParameter* group, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* chip = Chip(group);
        QTest::mouseDClick(chip, Qt::LeftButton, modifiers, chip->rect().center());
    }

    // Where every tree node is, by its text: a chip drop must change none of it.
    QStringList TreeShape() const
    {
        QStringList shape;
        const std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* node,
                                                                              const QString& path) {
            const QString here = path + u'/' + node->text(0);
            shape << here;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), here);
        };
        walk(pane->GetRootNode(), QString());
        return shape;
    }

    CMarkCornersFunction function;
    std::unique_ptr<QMainWindow> window;
    CRecordingCallHost* host = nullptr;
    CFormParametersCollectForInputs* inputs = nullptr;
    CFormParametersCollectForParameters* parameters = nullptr;
    ICtrlGroupParameter* pt = nullptr;
    ICtrlGroupParameter* src = nullptr;
    ICtrlGroupParameter* canvas = nullptr;
    ICtrlGroupParameter* cornersList = nullptr;
    ICtrlGroupParameter* pool = nullptr;
    int menuCommand = 0;
};

TEST_F(TreeToChips, EachChipTakesOnlyTheTreeNodesItsDeclarationFits)
{
    struct Row
    {
        const char* node;
        ICtrlGroupParameter* group;
        bool taken;
    };
    const Row rows[] = {
        // Point2i input: the sub-kind counts; other kinds and groups never fit.
        {"seed", pt, true},
        {"top_left", pt, true},
        {"subpixel", pt, false},
        {"face", pt, false},
        {"pairs", pt, false},
        {"corners", pt, false},
        // Matrix input: any matrix, the image zone's pictures too; nothing else.
        {"column", src, true},
        {"picture", src, true},
        {"lena", src, true},
        {"seed", src, false},
        {"frames", src, false},
        // Point list: a matrix of at least two columns.
        {"pairs", cornersList, true},
        {"picture", cornersList, true},
        {"column", cornersList, false},
        {"top_left", cornersList, false},
        // Optional array: arrays only.
        {"frames", pool, true},
        {"pairs", pool, false},
    };
    const QStringList shape = TreeShape();
    for (const Row& row : rows) {
        ICtrlGroupParameter* group = row.group;
        const QString what = QStringLiteral("%1 on %2").arg(row.node, group->GetTitleText());
        INewData* item = Item(row.node);
        const SDragOutcome outcome = Drag(row.node, group);
        EXPECT_TRUE(outcome.started) << what.toStdString();
        EXPECT_EQ(outcome.offered, row.taken) << what.toStdString();
        EXPECT_EQ(outcome.dropped, row.taken) << what.toStdString();
        // A chip refers to the item: the cursor shows a link, the tree hears a
        // link, never a move, and keeps its node.
        EXPECT_EQ(outcome.shown, row.taken ? DROPEFFECT_LINK : DROPEFFECT_NONE) << what.toStdString();
        EXPECT_EQ(outcome.effect, row.taken ? DROPEFFECT_LINK : DROPEFFECT_NONE) << what.toStdString();
        EXPECT_EQ(TreeShape(), shape) << what.toStdString();
        EXPECT_EQ(group->GetHeldItem(), row.taken ? item : nullptr) << what.toStdString();
        EXPECT_EQ(Chip(group)->GetItem(), group->GetHeldItem()) << what.toStdString();
        group->ShowValue(CVariantValue(), 0, 0);
    }

    // The zone and type nodes start no drag at all.
    for (QTreeWidgetItem* node : {pane->GetDataZone(), TypeNode(NewDataKindPoint)}) {
        const SDragOutcome outcome = Drag(node, Chip(pt));
        EXPECT_FALSE(outcome.started) << node->text(0).toStdString();
        EXPECT_EQ(pt->GetHeldItem(), nullptr);
    }
}

TEST_F(TreeToChips, ABoundChipShowsItsItemAndTheInputCaptionNamesIt)
{
    EXPECT_EQ(Chip(pt)->GetChipText().text, "Drag in cv::Point2i value");
    EXPECT_EQ(Chip(cornersList)->GetChipText().text, "Drag in Matrix for cv::Point2i");
    EXPECT_EQ(Caption(pool), "pool-");

    auto* seed = Item("seed");
    ASSERT_TRUE(Drag("seed", pt).dropped);
    SChipText shown = Chip(pt)->GetChipText();
    EXPECT_TRUE(shown.itemText);
    EXPECT_EQ(shown.text, "cv::Point2i:seed\n\tx:12\n\ty:34");
    EXPECT_EQ(Caption(pt), "pt - seed");
    ASSERT_FALSE(function.told.empty());
    EXPECT_EQ(function.told.back().form, FUNCTION_FORM_INPUTS);
    EXPECT_EQ(function.told.back().index, 0);
    EXPECT_EQ(function.told.back().item, seed);
    // The pane and the group listen to it.
    EXPECT_EQ(seed->GetChangeListenerCount(), 2);

    // Another point replaces it: the caption's name follows, the listener moves.
    auto* topLeft = Item("top_left");
    ASSERT_TRUE(Drag("top_left", pt).dropped);
    EXPECT_EQ(Caption(pt), "pt - top_left");
    EXPECT_EQ(seed->GetChangeListenerCount(), 1);
    EXPECT_EQ(topLeft->GetChangeListenerCount(), 2);
    // The item the chip shows already: nothing happens.
    const size_t told = function.told.size();
    EXPECT_TRUE(Drag("top_left", pt).dropped);
    EXPECT_EQ(function.told.size(), told);
    EXPECT_EQ(topLeft->GetChangeListenerCount(), 2);

    ASSERT_TRUE(Drag("lena", src).dropped);
    EXPECT_EQ(Caption(src), "src - lena");
    shown = Chip(src)->GetChipText();
    EXPECT_TRUE(shown.itemText);
    EXPECT_TRUE(shown.text.startsWith("cv::Mat(BYTE):lena\n\trows:48\n\tcolumns:64")) << shown.text.toStdString();

    // A matrix standing for a list is shown as one; the parameters form keeps its captions.
    ASSERT_TRUE(Drag("pairs", cornersList).dropped);
    EXPECT_EQ(Chip(cornersList)->GetChipText().text, "cv::Mat(INT):pairs for cv::Point2i\n\trows:3\n\tcolumns:2");
    EXPECT_EQ(Caption(cornersList), "corners");
    ASSERT_TRUE(Drag("frames", pool).dropped);
    EXPECT_TRUE(Chip(pool)->GetChipText().text.startsWith("frames")) << Chip(pool)->GetChipText().text.toStdString();
    EXPECT_EQ(function.told.back().form, FUNCTION_FORM_PARAMETERS);
    EXPECT_EQ(function.told.back().index, 1);

    // A refused drag leaves the bound item and its caption alone.
    EXPECT_FALSE(Drag("face", pt).dropped);
    EXPECT_EQ(pt->GetHeldItem(), topLeft);
    EXPECT_EQ(Caption(pt), "pt - top_left");
}

TEST_F(TreeToChips, ItemsTakenOutOfTheTreeLeaveTheirChips)
{
    auto* seed = Item("seed");
    ASSERT_TRUE(Drag("seed", pt).dropped);
    ASSERT_TRUE(Drag("pairs", src).dropped);
    ASSERT_TRUE(Drag("pairs", cornersList).dropped);
    ASSERT_TRUE(Drag("lena", canvas).dropped);
    function.told.clear();

    // "Delete Data" on an item two groups show: both go back to their prompts.
    Command(Node("pairs"), ID_DELETE_DATA);
    EXPECT_EQ(Item("pairs"), nullptr);
    for (ICtrlGroupParameter* group : {src, cornersList}) {
        EXPECT_EQ(group->GetHeldItem(), nullptr) << Caption(group).toStdString();
        EXPECT_EQ(Chip(group)->GetItem(), nullptr) << Caption(group).toStdString();
        EXPECT_FALSE(Chip(group)->GetChipText().itemText) << Caption(group).toStdString();
    }
    EXPECT_EQ(Chip(src)->GetChipText().text, "Drag in Matrix");
    EXPECT_EQ(Chip(cornersList)->GetChipText().text, "Drag in Matrix for cv::Point2i");
    EXPECT_EQ(Caption(src), "src");
    ASSERT_EQ(function.told.size(), 2u);
    EXPECT_EQ(function.told[0].form, FUNCTION_FORM_INPUTS);
    EXPECT_EQ(function.told[0].index, 1);
    EXPECT_EQ(function.told[0].item, nullptr);
    EXPECT_EQ(function.told[1].form, FUNCTION_FORM_PARAMETERS);
    EXPECT_EQ(function.told[1].index, 0);
    EXPECT_EQ(function.told[1].item, nullptr);
    // The other bindings are untouched.
    EXPECT_EQ(pt->GetHeldItem(), seed);
    EXPECT_EQ(seed->GetChangeListenerCount(), 2);

    // Closing an image's document takes its picture out of the tree and off its chip.
    ASSERT_EQ(pane->RemoveImageItem(QStringLiteral("/pictures/lena.png")), 0);
    EXPECT_EQ(canvas->GetHeldItem(), nullptr);
    EXPECT_EQ(Caption(canvas), "canvas");

    // A required input left empty stops the run.
    std::vector<CNamedValue> values;
    EXPECT_EQ(inputs->CollectValues(values), -1);
    EXPECT_EQ(dialogs.messageTexts().join(u'|'),
              "Paramters is not completion\n\nsrc: needs an item: drag one in from the workspace tree.");
    dialogs.clear();

    // A group of the tree goes with the items in it, once the user says yes.
    ASSERT_TRUE(Drag("bottom_right", pt).dropped);
    EXPECT_EQ(Caption(pt), "pt - bottom_right");
    EXPECT_EQ(seed->GetChangeListenerCount(), 1);
    dialogs.QueueAnswer(IDYES);
    Command(Node("corners"), ID_DELETE_GROUP);
    EXPECT_EQ(dialogs.messageTexts().join(u'|'), DeleteGroupQuestionText);
    EXPECT_EQ(pane->FindGroupByName(nullptr, QStringLiteral("corners")), nullptr);
    EXPECT_EQ(pt->GetHeldItem(), nullptr);
    EXPECT_EQ(Caption(pt), "pt");
}

TEST_F(TreeToChips, AnItemMovedWithinTheTreeStaysBound)
{
    auto* seed = Item("seed");
    ASSERT_TRUE(Drag("seed", pt).dropped);
    QTreeWidgetItem* corners = Node("corners");
    const SDragOutcome moved = Drag(Node("seed"), tree->viewport(), tree->visualItemRect(corners).center());
    ASSERT_TRUE(moved.dropped);
    EXPECT_EQ(moved.effect, DROPEFFECT_MOVE);
    EXPECT_EQ(NodeOf(seed)->parent(), corners);
    EXPECT_EQ(Shape(TypeNode(NewDataKindPoint)), "corners{seed,top_left,bottom_right},subpixel");
    EXPECT_EQ(pt->GetHeldItem(), seed);
    EXPECT_EQ(Caption(pt), "pt - seed");
    EXPECT_EQ(seed->GetChangeListenerCount(), 2);

    Command(NodeOf(seed), ID_DELETE_DATA);
    EXPECT_EQ(Item("seed"), nullptr);
    EXPECT_EQ(pt->GetHeldItem(), nullptr);
    EXPECT_EQ(Caption(pt), "pt");
}

TEST_F(TreeToChips, AFrozenFormKeepsItsItemsInTheTreeAndTakesNoDrops)
{
    auto* seed = Item("seed");
    ASSERT_TRUE(Drag("seed", pt).dropped);
    inputs->FreezeGroups(&function);

    EXPECT_FALSE(Drag("top_left", pt).offered);
    Command(Node("seed"), ID_DELETE_DATA);
    EXPECT_EQ(dialogs.messageTexts().join(u'|'), DataEditingText);
    EXPECT_EQ(frame.Names(), QStringList{"BringToForeground"});
    EXPECT_EQ(Item("seed"), seed);
    EXPECT_EQ(pt->GetHeldItem(), seed);
    EXPECT_EQ(Chip(pt)->GetChipText().text, "cv::Point2i:seed\n\tx:12\n\ty:34");

    // Once the run is acknowledged the item can go.
    inputs->DropFrozenGroups(&function);
    Command(Node("seed"), ID_DELETE_DATA);
    EXPECT_EQ(Item("seed"), nullptr);
    EXPECT_EQ(pt->GetHeldItem(), nullptr);
}

TEST_F(TreeToChips, DoubleClicksUnbindEditOrAskTheHostForAMatrixOfTwoColumns)
{
    auto* seed = Item("seed");
    ASSERT_TRUE(Drag("seed", pt).dropped);

    DoubleClick(pt);
    EXPECT_EQ(host->calls, QStringList{"edit seed"});
    EXPECT_EQ(pt->GetHeldItem(), seed);

    DoubleClick(pt, Qt::ShiftModifier);
    EXPECT_EQ(pt->GetHeldItem(), nullptr);
    EXPECT_EQ(Chip(pt)->GetChipText().text, "Drag in cv::Point2i value");
    EXPECT_EQ(Caption(pt), "pt");
    EXPECT_EQ(seed->GetChangeListenerCount(), 1);
    EXPECT_EQ(Item("seed"), seed);
    EXPECT_EQ(function.told.back().item, nullptr);

    // An empty point list asks for an INT matrix whose rows hold one point each.
    host->calls.clear();
    DoubleClick(cornersList);
    EXPECT_EQ(host->calls, QStringList{"request 1 21 1 -1 2"});
    ASSERT_EQ(host->lastCallback, static_cast<INewDataChangeListener*>(cornersList));
    // The creation ends in the tree, and the group that asked binds the new item.
    CNewDataMatrixData* made = CreateMatrixItem(QStringLiteral("new_corners"), 4, 2, VARIANT_TYPE_INT, 1, 0);
    ASSERT_EQ(WorkspaceCommitNewData(NewDataKindMatrix, Creator(NewDataKindMatrix, 1), made, 0, 0), 0);
    host->lastCallback->OnNewDataChanged(NewDataEventCreated, made);
    EXPECT_EQ(cornersList->GetHeldItem(), made);
    EXPECT_EQ(Chip(cornersList)->GetChipText().text,
              "cv::Mat(INT):new_corners for cv::Point2i\n\trows:4\n\tcolumns:2");
    EXPECT_NE(NodeOf(made), nullptr);
}

TEST_F(TreeToChips, TheFunctionReceivesTheTreesItemsAndACloneOfAnInOutOne)
{
    ASSERT_TRUE(Drag("seed", pt).dropped);
    ASSERT_TRUE(Drag("picture", src).dropped);
    ASSERT_TRUE(Drag("lena", canvas).dropped);
    ASSERT_TRUE(Drag("pairs", cornersList).dropped);

    std::vector<CNamedValue> in;
    ASSERT_EQ(inputs->CollectValues(in), 0);
    ASSERT_EQ(in.size(), 3u);
    EXPECT_EQ(in[0].m_value.GetObjectPointer(), Item("seed"));
    EXPECT_EQ(in[1].m_value.GetObjectPointer(), Item("picture"));
    // In/out: the function works on a clone it owns; the tree's picture stays as it is.
    auto* lena = dynamic_cast<INewDataMatrix*>(Item("lena"));
    std::unique_ptr<INewData> clone(in[2].m_value.GetObjectPointer());
    auto* copy = dynamic_cast<INewDataMatrix*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, lena);
    EXPECT_EQ(copy->GetName(), "lena");
    EXPECT_EQ(copy->GetNewItemFlag(), 1);
    EXPECT_NE(copy->GetValue().data, lena->GetValue().data);
    EXPECT_EQ(cv::norm(copy->GetValue(), lena->GetValue(), cv::NORM_INF), 0);
    EXPECT_EQ(lena->GetNewItemFlag(), 0);

    // The optional array may stay empty.
    std::vector<CNamedValue> params;
    ASSERT_EQ(parameters->CollectValues(params), 0);
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].m_value.GetObjectPointer(), Item("pairs"));
    EXPECT_EQ(params[1].m_value.GetObjectPointer(), nullptr);

    // The parameters are remembered by name and come back as the tree's items.
    ASSERT_TRUE(Drag("frames", pool).dropped);
    params.clear();
    ASSERT_EQ(parameters->CollectValues(params), 0);
    EXPECT_EQ(params[1].m_value.GetObjectPointer(), Item("frames"));
    function.RememberParameterValues(params);
    parameters->ResetGroups();
    parameters->BuildGroups(function.GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER, 0x108, 1, &function);
    ASSERT_EQ(parameters->GetGroups().size(), 2u);
    EXPECT_EQ(parameters->GetGroups()[0]->GetHeldItem(), Item("pairs"));
    EXPECT_EQ(parameters->GetGroups()[1]->GetHeldItem(), Item("frames"));
}

// Renders the window with some chips bound, for a person to look at:
// IMAGISCOPIA_SCREENSHOT_DIR names the folder of tree_to_chips.png.
TEST_F(TreeToChips, TheWindowRenders)
{
    ASSERT_TRUE(Drag("seed", pt).dropped);
    ASSERT_TRUE(Drag("picture", src).dropped);
    ASSERT_TRUE(Drag("pairs", cornersList).dropped);
    tree->setCurrentItem(Node("pairs"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    src->SetFocus();
    ASSERT_TRUE(Chip(src)->hasFocus());
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Each chip is drawn where it sits: grey inside its frame, the focused one framed in blue.
    const auto at = [&](ICtrlGroupParameter* group, const QPoint& point) {
        return shot.pixelColor(Chip(group)->mapTo(window.get(), point));
    };
    EXPECT_EQ(at(src, QPoint(0, 0)), ChipFocusColour);
    EXPECT_EQ(at(pt, QPoint(0, 0)), ChipFrameColour);
    EXPECT_EQ(at(cornersList, QPoint(0, 0)), ChipFrameColour);
    for (ICtrlGroupParameter* group : {pt, src, cornersList, pool}) {
        const QSize size = Chip(group)->size();
        EXPECT_EQ(at(group, QPoint(size.width() - 3, size.height() - 3)), ChipFillColour)
            << Caption(group).toStdString();
    }

    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("tree_to_chips.png"))));
    }
}

} // namespace
