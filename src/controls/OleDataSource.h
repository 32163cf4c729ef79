#pragma once
// Drag source of one drag: holds the dragged data and the drag image, runs
// the drag and reports the effect the drop performed.
//
// A tree node is cached as a checked id; the id stays valid only while this
// object lives, so a payload kept past the drag resolves to nothing.

#include "controls/DragDrop.h"

#include <QByteArray>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <vector>

class CFunctionTreeNode;
class QMimeData;
class QWidget;

class COleDataSourceEx
{
public:
    // The drag runs from the source window (the QDrag's source).
    explicit COleDataSourceEx(QWidget* sourceWindow);
    // Forgets the ids of the cached nodes.
    ~COleDataSourceEx();

    COleDataSourceEx(const COleDataSourceEx&) = delete;
    COleDataSourceEx& operator=(const COleDataSourceEx&) = delete;

    // Stores bytes under a format; nothing once the drag has run.
    void CacheGlobalData(const QString& format, const QByteArray& data);
    // Registers the node for this drag and caches its id under
    // TreeNodeClipboardFormat. False for a null node or after the drag.
    bool CacheTreeNode(CFunctionTreeNode* node);

    // Makes the drag image: the text in the window's font on a framed,
    // half-transparent tile, shown beside the cursor. False (no image) for a
    // null window or an empty text.
    bool InitializeFromWindow(QWidget* window, const QString& text);

    // Runs the drag (once) with the allowed effects and answers the effect the
    // target performed: DROPEFFECT_NONE when refused or cancelled, or when no
    // drag could start (no source window, a drag already running, run before).
    DROPEFFECT DoDragDropEx(DROPEFFECT allowedEffects);

    // The dragged data; null once the drag has run (the drag owned it).
    const QMimeData* GetMimeData() const { return m_data; }
    const QPixmap& GetDragImage() const { return m_image; }
    QPoint GetDragImageHotSpot() const { return m_hotSpot; }

private:
    QPointer<QWidget> m_sourceWindow;
    // Owned until DoDragDropEx hands it to the drag.
    QMimeData* m_data;
    bool m_dragRun = false;
    QPixmap m_image;
    QPoint m_hotSpot;
    std::vector<QByteArray> m_nodeIds;
};
