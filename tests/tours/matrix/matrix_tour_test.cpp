// A tour of the running workbench with matrices: items made from the data
// menu through the real creation dialogs, the function-call dialog opened on
// the matrix operations from the workspace tree, items dragged from the tree
// onto its chips, Run, and the results applied to items or kept as new ones.
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder the steps are
// pictured in.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/ViewVarMatrix.h"
#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "data/ScalarData.h"
#include "datacontrols/StaticNewData.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "tours/TourSupport.h"

#include <QWindow>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <sstream>

namespace {

const QString MatrixGroupTitle = QStringLiteral("Matrix operation functions");

// A FLOAT matrix of the values, row by row.
cv::Mat Floats(int rows, std::initializer_list<float> values)
{
    return cv::Mat(std::vector<float>(values), true).reshape(1, rows).clone();
}

bool Same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size == b.size && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

std::string Dump(const cv::Mat& m)
{
    std::ostringstream out;
    out << m;
    return out.str();
}

class MatrixTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
    }

    CPaneFunctionTree& Pane() const { return *frame->GetTreePane(); }
    CDlgParametersCollect& Parameters() const { return *frame->GetParametersDialog(); }

    // The data menu command whose creator makes items of that kind and sub-kind.
    QAction* MenuCommandFor(int kind, int subKind) const
    {
        CNewDataTypeNode* wanted = FindNewDataType(kind, subKind);
        for (int command = 32778; command <= 32805; ++command)
            if (GetNewDataTypeByCommand(command) == wanted)
                return frame->GetCommand(command);
        return nullptr;
    }

    // A FLOAT matrix through the data menu: the Matrix Config dialog names and
    // sizes it, then its non-zero values are typed into the grid of the
    // data-parameters dialog and Ok commits it.
    CNewDataMatrixData* MakeMatrix(const QString& name, const cv::Mat& values)
    {
        QAction* command = MenuCommandFor(NewDataKindMatrix, 1);
        EXPECT_NE(command, nullptr);
        if (!command)
            return nullptr;
        OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
            Type(config.GetNameEdit(), name);
            Type(config.GetRowsCombo()->lineEdit(), QString::number(values.rows));
            Type(config.GetColumnsCombo()->lineEdit(), QString::number(values.cols));
            QComboBox* types = config.GetValueTypeCombo();
            types->setCurrentIndex(types->findText(QStringLiteral("FLOAT")));
            EXPECT_EQ(config.GetValueTypeCombo()->currentText(), QStringLiteral("FLOAT"));
            Click(config.GetFillRadio(0));
            Click(config.GetOkButton());
        });
        command->trigger();
        EXPECT_TRUE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        if (!Parameters().isVisible())
            return nullptr;
        CViewVarMatrix* grid = CreationGrid();
        if (!grid)
            return nullptr;
        for (int r = 0; r < values.rows; ++r)
            for (int c = 0; c < values.cols; ++c)
                if (const float value = values.at<float>(r, c); value != 0)
                    TypeIntoCell(grid, r, c, QString::number(double(value)));
        SaveScreenshot(&Parameters(), QStringLiteral("create_%1.png").arg(name));
        Click(Parameters().GetOkButton());
        EXPECT_FALSE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        return dynamic_cast<CNewDataMatrixData*>(Pane().FindNewDataByName(name));
    }

    // A double scalar through the data menu: the first of its four values typed
    // into the grid of the data-parameters dialog; the proposed name is kept.
    INewData* MakeScalar(double first)
    {
        QAction* command = MenuCommandFor(NewDataKindScalar, 3);
        EXPECT_NE(command, nullptr);
        if (!command)
            return nullptr;
        command->trigger();
        CViewVarMatrix* grid = Parameters().isVisible() ? CreationGrid() : nullptr;
        EXPECT_NE(grid, nullptr) << dialogs.messageTexts().join(u'|').toStdString();
        if (!grid)
            return nullptr;
        TypeIntoCell(grid, 0, 0, QString::number(first));
        SaveScreenshot(&Parameters(), QStringLiteral("create_scalar.png"));
        Click(Parameters().GetOkButton());
        EXPECT_FALSE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        return Pane().FindNewDataByName(QStringLiteral("Scalar_0"));
    }

    // The matrix grid of the creation shown in the data-parameters dialog.
    CViewVarMatrix* CreationGrid() const
    {
        for (ICtrlGroupParameter* group : Parameters().GetForm()->GetGroups())
            if (auto* matrix = dynamic_cast<CCtrlGroupParameterMatrixEdit*>(group))
                return matrix->GetGrid();
        ADD_FAILURE() << "no matrix grid in the creation dialog";
        return nullptr;
    }
    // Clicks the element's cell (after the header strips the grid shows) and
    // types, as a person does; the next click or Ok writes it.
    static void TypeIntoCell(CViewVarMatrix* grid, int row, int column, const QString& text)
    {
        const QRect cell = grid->GetCellRect(grid->GetHeaderRows() + row, grid->GetHeaderColumns() + column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        for (QChar ch : text) {
            QWidget* target = grid->IsEditing() ? static_cast<QWidget*>(grid->GetEditor()) : grid;
            QTest::keyClick(target, ch.toLatin1());
        }
    }

    // The tree node is somewhere below the Data zone.
    bool InDataZone(INewData* item) const
    {
        for (QTreeWidgetItem* node = Pane().FindNodeOfItem(item); node; node = node->parent())
            if (node == Pane().GetDataZone())
                return true;
        return false;
    }

    // A double click on the group's node in the Method zone opens the dialog
    // on it; the function is then chosen in the dialog's function list by
    // typing its name, as the keyboard search of the list does.
    void OpenFunction(const QString& name)
    {
        QTreeWidgetItem* groupNode = nullptr;
        QTreeWidgetItem* zone = Pane().GetMethodZone();
        tree->expandItem(Pane().GetRootNode());
        tree->expandItem(zone);
        for (int i = 0; i < zone->childCount(); ++i)
            if (tree->GetNodeText(zone->child(i)) == MatrixGroupTitle)
                groupNode = zone->child(i);
        ASSERT_NE(groupNode, nullptr);
        tree->scrollToItem(groupNode);
        ASSERT_TRUE(tree->viewport()->rect().contains(tree->visualItemRect(groupNode).center()));
        // The events of a real double click: press, release, double click, release
        // (QTest's double click on a widget sends only the third).
        const QPoint at = DoubleClickNode(groupNode);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(dialog->isVisible());
        ASSERT_NE(dialog->GetCurrentGroup(), nullptr);
        ASSERT_EQ(dialog->GetCurrentGroup()->GetName(), MatrixGroupTitle);

        QComboBox* functions = dialog->GetFunctionCombo();
        functions->setFocus();
        QTest::keyClicks(functions, name);
        ASSERT_NE(dialog->GetCurrentFunction(), nullptr);
        ASSERT_EQ(dialog->GetCurrentFunction()->GetName(), name);
        ASSERT_EQ(functions->currentText(), name);
    }

    static IStaticNewData* Chip(ICtrlGroupParameter* group)
    {
        return group ? dynamic_cast<IStaticNewData*>(group->GetMainControl()) : nullptr;
    }
    // A group button a person can see and press: shown with its text and a size.
    static bool Offered(QAbstractButton* button, const QString& text)
    {
        return button && button->isVisible() && button->width() > 0 && button->text() == text;
    }

    // The item's node dragged by the mouse onto the group's chip; true when the chip took it.
    bool DragOnto(INewData* item, ICtrlGroupParameter* group)
    {
        QWidget* chip = Chip(group);
        QTreeWidgetItem* node = Pane().FindNodeOfItem(item);
        EXPECT_TRUE(chip && node);
        if (!chip || !node)
            return false;
        return DragNode(node, chip);
    }

    // Presses Run; the output pane's records from here on are the run's.
    void PressRun()
    {
        rowsBeforeRun = OutputRows();
        Click(dialog->GetRunButton());
    }
    int OutputRows() const { return frame->GetOutputPane()->GetList()->model()->rowCount(); }
    // The records since the last Run, as "type:content".
    QStringList RecordsOfRun() const
    {
        QStringList records;
        for (int row = rowsBeforeRun; row < OutputRows(); ++row) {
            const CRunningInfoRecord* record = frame->GetOutputPane()->GetList()->GetRecord(row);
            records << GetRunningInfoTypeName(record->m_nInfoType) + u':' + record->m_strContent;
        }
        return records;
    }

    int rowsBeforeRun = 0;
};

const cv::Mat Values = Floats(2, {1, -2, 3, 4, 5, -6});

TEST_F(MatrixTour, AMenuMadeMatrixIsTransposedAndItsResultKeptAsANewItem)
{
    CNewDataMatrixData* m = MakeMatrix(QStringLiteral("m"), Values);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(InDataZone(m));
    EXPECT_TRUE(Same(m->GetValue(), Values)) << Dump(m->GetValue());
    EXPECT_TRUE(Pane().IsDataZoneModified());

    OpenFunction(QStringLiteral("transpose"));
    ICtrlGroupParameter* src = Parameter(QStringLiteral("src"));
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(Chip(src)->GetChipText().text, QStringLiteral("Drag in Matrix"));
    ASSERT_TRUE(DragOnto(m, src));
    EXPECT_EQ(src->GetHeldItem(), m);
    EXPECT_TRUE(Chip(src)->GetChipText().text.startsWith(QStringLiteral("cv::Mat(FLOAT):m\n")))
        << Chip(src)->GetChipText().text.toStdString();

    PressRun();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(RecordsOfRun(), (QStringList{"Normal:" + FunctionCallBeginText, "Normal:" + FunctionCallSuccessText}));
    ICtrlGroupParameter* dst = Result(QStringLiteral("dst_transpose"));
    ASSERT_NE(dst, nullptr);
    const cv::Mat transposed = Values.t();
    EXPECT_TRUE(Same(MatrixOf(dst), transposed)) << Dump(MatrixOf(dst));
    EXPECT_TRUE(Same(m->GetValue(), Values));
    ASSERT_TRUE(Chip(dst)->GetChipText().itemText);
    EXPECT_TRUE(Chip(dst)->GetChipText().text.contains(QStringLiteral("rows:3"))) << Chip(dst)->GetChipText().text.toStdString();
    // A plain result offers "save..." but no "<<apply".
    EXPECT_TRUE(Offered(dst->GetSaveButton(), QStringLiteral("save...")));
    EXPECT_FALSE(Offered(dst->GetApplyButton(), QStringLiteral("<<apply")));
    SaveScreenshot(dialog, QStringLiteral("transpose_results.png"));

    // "save...": the Matrix Config dialog names the copy, the data-parameters
    // dialog shows its values, Ok puts it in the tree.
    QString proposed;
    OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
        proposed = config.GetNameEdit()->text();
        EXPECT_FALSE(config.GetRowsCombo()->isEnabled());
        Type(config.GetNameEdit(), QStringLiteral("m_t"));
        Click(config.GetOkButton());
    });
    Click(dst->GetSaveButton());
    EXPECT_EQ(proposed, QStringLiteral("dst_transpose"));
    ASSERT_TRUE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    // Modal to the function-call dialog and above it, so it cannot be left behind it.
    ASSERT_NE(Parameters().windowHandle(), nullptr);
    EXPECT_EQ(Parameters().windowHandle()->transientParent(), dialog->windowHandle());
    EXPECT_FALSE(dialog->isEnabled());
    SaveScreenshot(&Parameters(), QStringLiteral("transpose_save.png"));
    Click(Parameters().GetOkButton());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_NE(Parameters().windowHandle()->transientParent(), dialog->windowHandle());
    auto* saved = dynamic_cast<CNewDataMatrixData*>(Pane().FindNewDataByName(QStringLiteral("m_t")));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(InDataZone(saved));
    EXPECT_TRUE(Same(saved->GetValue(), transposed)) << Dump(saved->GetValue());
    // The new item is its own: the result shown and the source stay as they were.
    EXPECT_NE(saved->GetValue().data, MatrixOf(dst).data);
    EXPECT_TRUE(Same(MatrixOf(dst), transposed));
    EXPECT_TRUE(Same(m->GetValue(), Values));
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();

    tree->expandAll();
    SaveScreenshot(frame.get(), QStringLiteral("transpose_tree.png"));
}

TEST_F(MatrixTour, AddWeightedOfTheMatrixWithItselfUsesTheDefaultWeights)
{
    CNewDataMatrixData* m = MakeMatrix(QStringLiteral("m"), Values);
    ASSERT_NE(m, nullptr);
    OpenFunction(QStringLiteral("addweighted"));
    ASSERT_TRUE(DragOnto(m, Parameter(QStringLiteral("src1"))));
    ASSERT_TRUE(DragOnto(m, Parameter(QStringLiteral("src2"))));
    for (const char* weight : {"alpha", "beta", "gamma"}) {
        auto* number = dynamic_cast<CCtrlGroupParameterNumberEdit*>(Parameter(QString::fromLatin1(weight)));
        ASSERT_NE(number, nullptr) << weight;
        EXPECT_EQ(number->GetEdit()->text().toDouble(), 1.0) << weight << ": " << number->GetEdit()->text().toStdString();
    }

    PressRun();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    const cv::Mat expected = Floats(2, {3, -3, 7, 9, 11, -11});
    EXPECT_TRUE(Same(MatrixOf(Result(QStringLiteral("dst_addweighted"))), expected))
        << Dump(MatrixOf(Result(QStringLiteral("dst_addweighted"))));
    EXPECT_TRUE(Same(m->GetValue(), Values));
    SaveScreenshot(dialog, QStringLiteral("addweighted_results.png"));

    // A weight typed in counts: src1 * 0.5 + src2 * 1 + 1.
    Type(dynamic_cast<CCtrlGroupParameterNumberEdit*>(Parameter(QStringLiteral("alpha")))->GetEdit(),
         QStringLiteral("0.5"));
    PressRun();
    EXPECT_TRUE(Same(MatrixOf(Result(QStringLiteral("dst_addweighted"))), Floats(2, {2.5, -2, 5.5, 7, 8.5, -8})))
        << Dump(MatrixOf(Result(QStringLiteral("dst_addweighted"))));
}

TEST_F(MatrixTour, SetIdentityChangesTheUsersItemOnlyWhenApplied)
{
    CNewDataMatrixData* m = MakeMatrix(QStringLiteral("m"), Values);
    INewData* two = MakeScalar(2);
    ASSERT_TRUE(m && two);
    ASSERT_NE(dynamic_cast<CNewDataScalar4d*>(two), nullptr);
    EXPECT_EQ(dynamic_cast<CNewDataScalar4d*>(two)->GetValue(), cv::Scalar(2, 0, 0, 0));
    OpenFunction(QStringLiteral("setidentity"));
    ICtrlGroupParameter* mtx = Parameter(QStringLiteral("mtx"));
    ASSERT_NE(mtx, nullptr);
    ASSERT_TRUE(DragOnto(m, mtx));
    ASSERT_TRUE(DragOnto(two, Parameter(QStringLiteral("s"))));
    PressRun();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    // The run worked on a copy: the user's item is as it was.
    EXPECT_TRUE(Same(m->GetValue(), Values)) << Dump(m->GetValue());
    ICtrlGroupParameter* result = Result(QStringLiteral("mtx"));
    ASSERT_NE(result, nullptr);
    const cv::Mat identity = cv::Mat::eye(2, 3, CV_32F) * 2;
    EXPECT_TRUE(Same(MatrixOf(result), identity)) << Dump(MatrixOf(result));
    EXPECT_TRUE(Offered(result->GetApplyButton(), QStringLiteral("<<apply")));
    EXPECT_TRUE(Offered(result->GetSaveButton(), QStringLiteral("save...")));
    SaveScreenshot(dialog, QStringLiteral("setidentity_results.png"));

    Click(result->GetApplyButton());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(Same(m->GetValue(), identity)) << Dump(m->GetValue());
    EXPECT_TRUE(Pane().IsDataZoneModified());
}

TEST_F(MatrixTour, AddOfMatricesOfDifferentSizesFailsWithTheLibrarysText)
{
    CNewDataMatrixData* m = MakeMatrix(QStringLiteral("m"), Values);
    CNewDataMatrixData* n = MakeMatrix(QStringLiteral("n"), Values.t());
    ASSERT_TRUE(m && n);
    OpenFunction(QStringLiteral("add"));
    ASSERT_TRUE(DragOnto(m, Parameter(QStringLiteral("src1"))));
    ASSERT_TRUE(DragOnto(n, Parameter(QStringLiteral("src2"))));
    PressRun();
    // The box carries the library's own text beneath its fixed one.
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(FunctionCallFailedText + "\n\nOpenCV(4.6.0) "));
    EXPECT_TRUE(dialogs.messageTexts()[0].contains(QStringLiteral("Sizes of input arguments do not match")));
    const QStringList records = RecordsOfRun();
    ASSERT_EQ(records.size(), 2) << records.join(u'|').toStdString();
    EXPECT_EQ(records[0], "Normal:" + FunctionCallBeginText);
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("Error:"))) << records[1].toStdString();
    EXPECT_TRUE(records[1].contains(QStringLiteral("Sizes of input arguments do not match"))) << records[1].toStdString();
    ICtrlGroupParameter* dst = Result(QStringLiteral("dst_add"));
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(dst->GetHeldItem(), nullptr);
    EXPECT_TRUE(Same(m->GetValue(), Values));
    EXPECT_TRUE(Same(n->GetValue(), Values.t()));
    SaveScreenshot(dialog, QStringLiteral("add_failed.png"));
    SaveScreenshot(frame.get(), QStringLiteral("add_failed_frame.png"));
}

// A positive result is a warning: a beep and a Warning record, no message box
// and no result shown.
TEST_F(MatrixTour, InvertOfASingularMatrixWarns)
{
    const cv::Mat singular = Floats(2, {1, 2, 2, 4});
    CNewDataMatrixData* s = MakeMatrix(QStringLiteral("singular"), singular);
    ASSERT_NE(s, nullptr);
    OpenFunction(QStringLiteral("invert"));
    ASSERT_TRUE(DragOnto(s, Parameter(QStringLiteral("src"))));
    PressRun();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.beepCount(), 1);
    EXPECT_EQ(RecordsOfRun(),
              (QStringList{"Normal:" + FunctionCallBeginText,
                           QStringLiteral("Warning:The matrix src is singular: it has no inverse, and dst_invert holds zeros.")}));
    ICtrlGroupParameter* dst = Result(QStringLiteral("dst_invert"));
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(dst->GetHeldItem(), nullptr);
    EXPECT_TRUE(Same(s->GetValue(), singular));
    SaveScreenshot(dialog, QStringLiteral("invert_warning.png"));

    // The description fits its box, which keeps the dialog's template height.
    QLabel* description = dialog->GetDescription();
    const QRect needed = description->fontMetrics().boundingRect(
        QRect(0, 0, description->width(), 10000), Qt::TextWordWrap | int(description->alignment()),
        description->text());
    EXPECT_GE(description->height(), needed.height());
    SaveScreenshot(frame.get(), QStringLiteral("invert_warning_frame.png"));
}

}  // namespace
