#pragma once
// The chip: the small box in which a data-item group shows its item, or a
// prompt while it has none. It is the drop target for items dragged out of the
// workspace tree (the item is handed to the group to refer to or to copy), turns
// a double-click into the group's edit request and shows the keyboard focus by
// the colour of its frame.
//
// Drawing convention of every chip: light grey fill, the parent's font at
// normal weight; a recognised item's information text at the top left of the
// chip shrunk by 6 pixels left and right and 2 at the top and bottom, one line
// per text line, a line's leading tabs drawn as one indentation, a line wider
// than the chip broken between words onto rows one indentation further in
// (the chip is as tall as its rows: heightForWidth); otherwise the
// prompt (drops enabled) or "Null." (drops disabled) on one centred line; a
// one-pixel frame in the focus colour while the chip has the keyboard focus,
// else in dark grey. Concrete chips supply the recognised-item test, the prompt
// and any acceptance of their own; chips that look different replace DrawItem.

#include "common/VariantValue.h"
#include "controls/NewDataDropNotify.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CParameterConfig;
class INewData;
class QMenu;
class QPainter;

// Mouse key flags handed to a group's EditData.
inline constexpr int MK_LBUTTON = 0x0001;
inline constexpr int MK_SHIFT = 0x0004;
inline constexpr int MK_CONTROL = 0x0008;

// The chip's texts and colours.
inline const QString ChipNullText = QStringLiteral("Null.");
// The context-menu entry that empties an input (as Shift+double-click does).
inline const QString ChipEmptyCommandText = QStringLiteral("Empty this input\tShift+Double-click");
inline const QColor ChipFillColour(192, 192, 192);
inline const QColor ChipFrameColour(64, 64, 64);
// Dark enough to show the focus on the fill (3 : 1).
inline const QColor ChipFocusColour(0, 84, 153);
// The item text keeps this distance from the left and right edges, and from the top and bottom.
inline constexpr int ChipTextInsetX = 6;
inline constexpr int ChipTextInsetY = 2;

// What a chip shows: an item text (top left, several lines) or a prompt (one centred line).
struct SChipText
{
    QString text;
    bool itemText = false;
};

class IStaticNewData : public QWidget, public INewDataDropNotify
{
    Q_OBJECT
public:
    IStaticNewData();
    // Leaves the item alone: the group deletes it through DeleteData when it owns it.
    ~IStaticNewData() override;

    // Becomes a visible child of the parent with an empty rectangle, takes the
    // next control id and the parent's font at normal weight, and registers its
    // drop target. True.
    bool Create(QWidget* parent);

    void SetDescriptor(CParameterConfig* descriptor);
    CParameterConfig* GetDescriptor() const { return m_pDescriptor; }

    // Stores the item and repaints; answers the item held before.
    INewData* SetData(INewData* item);
    INewData* GetItem() const { return m_pItem; }
    // Forgets the item without repainting → 0.
    virtual int ClearData();
    // Deletes the item held (after telling its listeners) and forgets it.
    void DeleteData();
    // An empty value without an item. Otherwise the value carries the item, or
    // with the copy flag a clone marked as a new item, which the receiver owns.
    CVariantValue& GetData(CVariantValue& out, int copy) const;
    // 1 with an item, or when the declaration is optional (0x1000); else 0.
    virtual int IsValid() const;

    // INewDataDropNotify: a null item is accepted; without a declaration the
    // owner group decides; with one the item needs the declared kind and the
    // declared sub-kind unless that is 0.
    bool AcceptsData(INewData* item) override;
    // The chip's drop effect when drops are enabled, the chip is not disabled
    // and the payload names an item it accepts; else none. A redirect answers instead.
    DROPEFFECT OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point) override;
    // Link: the owner group binds the item (ShowValue); copy: the owner group
    // copies the item's content into its own (CopyValue). A redirect answers instead.
    DROPEFFECT OnDrop(const QMimeData* data, DROPEFFECT defaultEffect, DROPEFFECT allowedEffects,
                      const QPoint& point) override;
    int RegisterDropTarget() override;
    // The refusal's tooltip goes. A redirect hears it instead.
    void OnDragLeave() override;
    // The refusal goes to the log: only a drag let go on the chip is logged,
    // never one that passes over it. A redirect hears it instead.
    void OnDropRefused(const QMimeData* data) override;

    // What the chip takes, as a person reads it ("a point (cv::Point2i)").
    virtual QString GetAcceptedText() const;
    // Why the chip refuses what the drag brings: what it takes, what the
    // dragged node is, and how to come by what it takes. Empty when it takes
    // it, or for a payload that is not a tree node.
    QString GetRefusalText(const QMimeData* data);

    // What the chip shows now.
    virtual SChipText GetChipText() const;
    // Whether the chip shows this item's text (a kind test in most chips).
    virtual bool RecognisesItem(const INewData& item) const = 0;
    // The text of an empty chip while drops are enabled.
    virtual QString GetPrompt() const = 0;

    // Whether the chip's input can be emptied now: it refers to an item of the
    // workspace (drop option 1), takes drops and is not frozen by a run.
    bool CanEmpty() const;
    // Empties the input as Shift+double-click does. True when it did.
    bool Empty();
    // Shows a chip's context menu at the global point; tests answer it instead.
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPos)>;
    static void SetMenuRunner(MenuRunner runner);

    // The distance of an indentation level of the item text.
    int GetIndentWidth() const;
    // What the text shown now needs: every line of an item text, or the
    // prompt on one line, inside the insets.
    QSize sizeHint() const override;
    // The height an item text needs at this width, its long lines broken.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    // The drawing convention above; the rectangle is the whole chip.
    virtual void DrawItem(QPainter& painter, const QRect& rect);
    // Lines broken at line feeds and where wider than the rectangle, leading
    // tabs as indentation, clipped to the rectangle.
    void DrawItemText(QPainter& painter, const QRect& rect, const QString& text) const;
    // Chips are tab stops; a chip that is not keeps click focus only.
    virtual bool IsTabStop() const { return true; }

    // The sub-kind's entry of a type-name table; entry 0 for a sub-kind outside it.
    template <size_t N>
    static QString TypeNameAt(const QString (&table)[N], int subKind)
    {
        return subKind > 0 && subKind < static_cast<int>(N) ? table[subKind] : table[0];
    }
    // The declaration's sub-kind, 0 without one.
    int GetDescriptorSubKind() const;

    void paintEvent(QPaintEvent* event) override;
    // A press takes the keyboard focus.
    void mousePressEvent(QMouseEvent* event) override;
    // A left double-click is the group's edit request (the redirect target's group when redirected).
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Delete empties an input that can be emptied.
    void keyPressEvent(QKeyEvent* event) override;
    // The menu that offers to empty the input.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The frame changes colour.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    CParameterConfig* m_pDescriptor = nullptr;
    INewData* m_pItem = nullptr;

private:
    // A row of an item text as drawn: its distance from the left and its text.
    struct SChipRow
    {
        int left = 0;
        QString text;
    };
    // The rows of an item text in a text area this wide (negative: unbroken).
    std::vector<SChipRow> LayOutItemText(const QString& text, int width) const;
    int ItemTextHeight(int rows) const;
    // The group a double-click reaches: the redirect target's when redirected.
    ICtrlGroupParameter* EditingGroup() const;
    // A refusal is shown at the cursor while the drag is on the chip, and
    // kept for the log in case the drag is let go there.
    void ShowRefusal(const QString& text, const QPoint& point);
    QString m_strRefusal;
};

// An item of the kind and sub-kind as a person reads it: "a point
// (cv::Point2i)", "an image (cv::Mat as image)"; sub-kind 0 names the family.
QString DescribeNewDataKind(int kind, int subKind);
