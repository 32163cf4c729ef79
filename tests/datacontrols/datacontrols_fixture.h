#pragma once
// Shared pieces of the data-group tests: an owner that records what groups
// tell and ask it, small items of the kinds whose families live in higher
// layers, tree-node drags built as the workspace tree builds them, and helpers
// to read what a chip draws.

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/DragDrop.h"
#include "controls/OleDataSource.h"
#include "data/FunctionTreeNode.h"
#include "data/NewData.h"
#include "datacontrols/StaticNewData.h"
#include "support/QtPrinters.h"

#include <QColor>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The owner of the groups: records value changes, edits and creation requests.
class RecordingOwner : public ICtrlGroupParent
{
public:
    struct Change
    {
        ICtrlGroupParameter* group;
        INewData* item;
        INewData* previous;
    };
    struct Request
    {
        INewDataChangeListener* callback;
        int valueType, kind, subKind, rows, columns;
    };

    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* item, INewData* previous) override
    {
        changes.push_back({group, item, previous});
        return 0;
    }
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override
    {
        edits.push_back(item);
        editCallbacks.push_back(callback);
    }
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        requests.push_back({callback, valueType, kind, subKind, rows, columns});
    }

    std::vector<Change> changes;
    std::vector<INewData*> edits;
    std::vector<INewDataChangeListener*> editCallbacks;
    std::vector<Request> requests;
};

// An item of any kind and sub-kind (classifiers, detectors and sample sets
// live in higher layers). `tree` stands for a model derived from a decision tree.
class FakeItem : public INewData
{
public:
    FakeItem(int kind, int subKind, const QString& name = QStringLiteral("fake"), bool tree = false,
             bool* deleted = nullptr)
        : INewData(kind, subKind), tree(tree), m_pDeleted(deleted)
    {
        SetName(name);
    }
    ~FakeItem() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }
    QString GetNewDataText(QString& out, int type) const override
    {
        out = type == NewDataTextInformation ? QStringLiteral("fake:%1\n\tvalue:%2").arg(GetName()).arg(value)
                                             : GetName();
        return out;
    }
    INewData* CloneNewData() const override
    {
        auto* clone = new FakeItem(GetKind(), GetSubKind(), GetName(), tree);
        clone->value = value;
        return clone;
    }
    void CopyNewDataTo(INewData* target) const override
    {
        if (auto* item = dynamic_cast<FakeItem*>(target); item && item != this)
            item->value = value;
    }

    bool tree = false;
    int value = 0;

private:
    bool* m_pDeleted;
};

// A listener that records the codes it is told.
class RecordingListener : public INewDataChangeListener
{
public:
    int OnNewDataChanged(int code, INewData*) override
    {
        codes.push_back(code);
        return 0;
    }
    std::vector<int> codes;
};

inline CVariantValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}

inline CParameterConfig Declaration(int kind, int subKind, unsigned flags = PARAMETER_FLAG_INPUT, int valueType = 0,
                                    int matrixFlag = 0)
{
    return CParameterConfig(QStringLiteral("value"), flags, valueType, kind, subKind, matrixFlag, 0, QString(), 1);
}

// The workspace tree allows copy, move and link and names no preferred effect.
inline constexpr Qt::DropActions TreeDragActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A drag of one tree node as the tree starts it; the payload names the node
// while the drag lives.
class TreeDrag
{
public:
    TreeDrag(std::int32_t kind, INewData* item) : m_node(kind, nullptr, item, 0), m_source(&m_tree)
    {
        m_source.CacheTreeNode(&m_node);
    }
    const QMimeData* Data() const { return m_source.GetMimeData(); }
    CFunctionTreeNode& Node() { return m_node; }

private:
    QWidget m_tree;
    CFunctionTreeNode m_node;
    COleDataSourceEx m_source;
};

struct DragOutcome
{
    bool moveAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Enter, one move and a drop on the window, as Qt delivers them.
inline DragOutcome DragAndDrop(QWidget* window, const QMimeData* data, const std::function<void()>& beforeDrop = {})
{
    DragOutcome outcome;
    const QPoint point(5, 5);
    QDragEnterEvent enter(point, TreeDragActions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point, TreeDragActions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    outcome.moveAccepted = move.isAccepted();
    if (beforeDrop)
        beforeDrop();
    QDropEvent drop(point, TreeDragActions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    outcome.dropAccepted = drop.isAccepted();
    outcome.dropAction = drop.dropAction();
    return outcome;
}

inline SChipText ChipText(const IStaticNewData* chip)
{
    return chip->GetChipText();
}

// Whether a pixel is text drawn on the chip's fill (dark), not fill or frame.
inline bool IsInk(const QColor& colour)
{
    return colour.red() < 110 && colour.green() < 110 && colour.blue() < 110;
}

// The box around the ink inside the frame of a rendered chip; empty when none.
inline QRect InkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            if (IsInk(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The leftmost ink of the rows [top, bottom); -1 when none.
inline int LeftmostInk(const QImage& image, int top, int bottom)
{
    int left = -1;
    for (int y = std::max(top, 1); y < std::min(bottom, image.height() - 1); ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            if (IsInk(image.pixelColor(x, y))) {
                if (left < 0 || x < left)
                    left = x;
                break;
            }
        }
    }
    return left;
}

// A parent window and a recording owner for groups made one by one and bound
// to a declaration.
class DataGroupTest : public ::testing::Test
{
protected:
    void SetUp() override { parent.resize(430, 300); }

    template <class Group>
    std::unique_ptr<Group> Make(CParameterConfig* config)
    {
        auto group = std::make_unique<Group>(&parent, &owner);
        group->SetParameterConfig(config);
        group->ApplyConfig();
        return group;
    }

    QWidget parent;
    RecordingOwner owner;
};
