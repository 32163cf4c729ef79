/*
 * Builds a single drag. CacheGlobalData and CacheTreeNode fill a QMimeData that this object owns,
 * and InitializeFromWindow paints the drag image. DoDragDropEx then hands the data to a QDrag and
 * runs it once. After that m_data is null, so further caching does nothing and the destructor no
 * longer deletes the data. Registered node ids are unregistered on destruction, so a payload read
 * later resolves to nothing.
 */
#include "controls/OleDataSource.h"

#include "data/FunctionTreeNode.h"

#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int ImagePadding = 4;
// The image sits right of the cursor so it hides neither the cursor nor the target under it.
constexpr int ImageCursorGap = 16;

} // namespace

COleDataSourceEx::COleDataSourceEx(QWidget* sourceWindow) : m_sourceWindow(sourceWindow), m_data(new QMimeData)
{
}

COleDataSourceEx::~COleDataSourceEx()
{
    // Ids are unregistered here, so they stay valid exactly as long as this object.
    for (const QByteArray& id : m_nodeIds)
        CTreeNodeDragRegistry::UnregisterId(id);
    // Once the drag has run, the QDrag owns the data and m_data is already null.
    if (!m_dragRun)
        delete m_data;
}

void COleDataSourceEx::CacheGlobalData(const QString& format, const QByteArray& data)
{
    if (m_data)
        m_data->setData(format, data);
}

bool COleDataSourceEx::CacheTreeNode(CFunctionTreeNode* node)
{
    if (!node || !m_data)
        return false;
    // Each registered id is kept, so the destructor can unregister it.
    QByteArray id = CTreeNodeDragRegistry::RegisterNode(node);
    SetTreeNodePayload(m_data, id);
    m_nodeIds.push_back(std::move(id));
    return true;
}

bool COleDataSourceEx::InitializeFromWindow(QWidget* window, const QString& text)
{
    if (!window || text.isEmpty())
        return false;
    const QFontMetrics metrics(window->font());
    // The 4096 square only bounds the layout; the returned rectangle fits the text.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, 4096, 4096), Qt::AlignLeft | Qt::AlignTop, text);
    // Example: text measuring 60 x 14 gives a 68 x 22 tile.
    const QSize size(textRect.width() + 2 * ImagePadding, textRect.height() + 2 * ImagePadding);
    const qreal ratio = window->devicePixelRatioF();

    // Sized in device pixels: at ratio 2 the 68 x 22 tile becomes 136 x 44 pixels.
    QPixmap image(size * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QColor fill = window->palette().color(QPalette::Highlight);
    fill.setAlpha(160);
    painter.fillRect(QRect(QPoint(0, 0), size), fill);
    painter.setPen(window->palette().color(QPalette::Dark));
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    painter.setFont(window->font());
    painter.setPen(window->palette().color(QPalette::HighlightedText));
    painter.drawText(QRect(QPoint(ImagePadding, ImagePadding), textRect.size()), Qt::AlignLeft | Qt::AlignTop, text);
    painter.end();

    m_image = image;
    // A negative x puts the image 16 pixels right of the cursor; y centres it, so a tile 22 high
    // gives 11.
    m_hotSpot = QPoint(-ImageCursorGap, size.height() / 2);
    return true;
}

DROPEFFECT COleDataSourceEx::DoDragDropEx(DROPEFFECT allowedEffects)
{
    if (m_dragRun || !m_sourceWindow)
        return DROPEFFECT_NONE;
    // Set before exec, so a second call made during the drag returns none.
    m_dragRun = true;
    // Qt owns the drag and its data from here on and deletes both after it.
    auto* drag = new QDrag(m_sourceWindow);
    drag->setMimeData(m_data);
    // Nulled because the QDrag now owns the data.
    m_data = nullptr;
    if (!m_image.isNull()) {
        drag->setPixmap(m_image);
        drag->setHotSpot(m_hotSpot);
    }
    const Qt::DropAction performed = drag->exec(ToDropActions(allowedEffects), Qt::IgnoreAction);
    return FromDropActions(performed);
}
