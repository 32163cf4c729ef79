/*
 * Builds a dock pane from three parts: a toolbar, a two-column read-only tree used as a property
 * grid, and a rich-text label that names the current row. InitPropList creates one item per
 * EImageProperty and keeps them in m_properties by index. That lets SetValue and GetPropertyValue
 * reach a property whatever order the grid shows, while SetAlphabeticMode only reorders those same
 * items. Each toolbar action carries its command id in its data, which GetCommand searches, so
 * commands exist only after CreateToolBar. An application-wide event filter reapplies the font
 * when the application's font changes.
 */
#include "app/PropertiesWnd.h"

#include "app/AppIcon.h"
#include "common/TextHelpers.h"
#include "controls/CtrlGroupParameter.h"
#include "data/NewData.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by EImageProperty, so the order must match that enum. These names are also the keys of
// alphabetic sorting.
const char* const PropertyNames[PROP_COUNT] = {
    "Matrix Name", "File Path", "Rows", "Columns", "Channels", "Dims", "Depth", "Type",
};

// Names of the depths 0..7; any other depth has no name.
QString DepthName(int depth)
{
    // The index is the matrix depth value, so the order follows OpenCV's depth numbering.
    static const char* const names[] = {"CV_8U", "CV_8S", "CV_16U", "CV_16S", "CV_32S", "CV_32F", "CV_64F", "CV_16F"};
    return depth >= 0 && depth < 8 ? QString::fromLatin1(names[depth]) : QString();
}

// Toolbar pictures are drawn on a 16 x 16 grid; lines on the window in the
// look's ink (LookInkIcon), marks inside the white boxes in ButtonInk.
using DrawButtonFunction = void (*)(QPainter&, const QColor& ink);

const QColor ButtonInk(60, 90, 140);

// Two boxes with a minus and a plus, joined like tree branches.
void DrawExpandAll(QPainter& p, const QColor& ink)
{
    // Coordinates ending in .5 put one-pixel lines on pixel centres of the 16 x 16 grid.
    p.setPen(QPen(ink, 1.0, Qt::DotLine));
    p.drawLine(QPointF(4.5, 8.0), QPointF(4.5, 11.5));
    p.drawLine(QPointF(7.0, 11.5), QPointF(9.5, 11.5));
    p.setPen(QPen(ink, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 6.0, 6.0));
    p.drawRect(QRectF(9.5, 8.5, 6.0, 6.0));
    p.setPen(QPen(ButtonInk, 1.0));
    // A minus in the upper box and a two-stroke plus in the lower one.
    p.drawLine(QPointF(3.0, 4.5), QPointF(6.0, 4.5));
    p.drawLine(QPointF(11.0, 11.5), QPointF(14.0, 11.5));
    p.drawLine(QPointF(12.5, 10.0), QPointF(12.5, 13.0));
}

// "A" above "Z" with an arrow pointing down beside them.
void DrawSortAlphabetic(QPainter& p, const QColor& ink)
{
    QPen pen(ink, 1.3);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF letterA[] = {{1.5, 7.0}, {4.0, 1.0}, {6.5, 7.0}};
    p.drawPolyline(letterA, 3);
    p.drawLine(QPointF(2.4, 5.0), QPointF(5.6, 5.0));
    const QPointF letterZ[] = {{1.8, 9.0}, {6.3, 9.0}, {1.8, 15.0}, {6.3, 15.0}};
    p.drawPolyline(letterZ, 4);
    p.drawLine(QPointF(11.5, 1.5), QPointF(11.5, 14.0));
    const QPointF arrowHead[] = {{8.5, 11.0}, {11.5, 14.5}, {14.5, 11.0}};
    p.drawPolyline(arrowHead, 3);
}

// Rows a little taller and names a little wider than their text, so glyphs
// below the baseline ("CV_8U") clear the grid lines.
class CPropertyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Example: a name cell hinting 60x18 becomes 68x22 and a value cell becomes 60x22. With
        // uniform row heights, one height serves all rows.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(index.column() == 0 ? 8 : 0, 4);
    }
};

// The grid: names at the left, values taking the rest of the width, thin
// lines between rows and between the two columns as a property sheet has.
class CPropertyGrid : public QTreeWidget
{
public:
    explicit CPropertyGrid(QWidget* parent) : QTreeWidget(parent)
    {
        setColumnCount(2);
        setItemDelegate(new CPropertyDelegate(this));
        setHeaderHidden(true);
        // No root decoration and no indentation make the top-level items sit flush, like a flat
        // list.
        setRootIsDecorated(false);
        setIndentation(0);
        setUniformRowHeights(true);
        setAllColumnsShowFocus(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Values are set only by code. Rows can be selected but never edited.
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Paths are told apart by both ends: keep the start and the file name.
        setTextElideMode(Qt::ElideMiddle);
        // With no horizontal scrolling, the stretched value column takes what the name column
        // leaves, and long text is elided.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        header()->setStretchLastSection(true);
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The lines are drawn after the base row, so they stay visible over the selection
        // highlight.
        QTreeWidget::drawRow(painter, option, index);
        painter->save();
        painter->setPen(palette().color(QPalette::Midlight));
        const QRect row = option.rect;
        painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
        // The divider sits one pixel left of where the value column starts.
        const int split = header()->sectionViewportPosition(1) - 1;
        painter->drawLine(split, row.top(), split, row.bottom());
        painter->restore();
    }
};

} // namespace

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QDockWidget(PropertiesWndTitle, parent)
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The grid and the label must exist before InitPropList, which gives both of them the font
    // through SetPropListFont.
    m_pGrid = new CPropertyGrid(content);
    SetCtrlId(m_pGrid, GridCtrlId);
    m_pDescription = new QLabel(content);
    m_pDescription->setFrameShape(QFrame::StyledPanel);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescription->setWordWrap(true);
    m_pDescription->setTextFormat(Qt::RichText);
    m_pDescription->setMargin(3);
    InitPropList();
    CreateToolBar(content);

    // The toolbar goes above the grid and the description goes at the bottom. Only the grid gets
    // the stretch.
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pGrid, 1);
    layout->addWidget(m_pDescription);
    setWidget(content);
    // Focus on the pane goes to the grid.
    setFocusProxy(m_pGrid);
    content->setFocusProxy(m_pGrid);

    // Installed on the whole application. eventFilter acts only on the application's font change
    // and passes every event on.
    qApp->installEventFilter(this);
    // Any change of current row rewrites the description, including the one SetAlphabeticMode
    // makes when it restores the current item.
    connect(m_pGrid, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ShowDescription(current); });
}

CPropertiesWnd::~CPropertiesWnd() = default;

void CPropertiesWnd::InitPropList()
{
    SetPropListFont();
    for (int property = 0; property < PROP_COUNT; ++property) {
        // The value column stays empty until ShowImageProperties fills it.
        auto* item = new QTreeWidgetItem(m_pGrid, {QString::fromLatin1(PropertyNames[property]), QString()});
        // Without ItemIsEditable, the values stay read-only whatever the edit triggers are.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_properties[property] = item;
    }
}

void CPropertiesWnd::CreateToolBar(QWidget* content)
{
    m_pToolBar = new QToolBar(content);
    SetCtrlId(m_pToolBar, ToolBarCtrlId);
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    struct Button
    {
        int id;
        const char* text;
        DrawButtonFunction draw;
    };
    // The two hidden entries still get their ids in the toolbar, so GetCommand finds them too.
    const Button buttons[] = {
        {ID_PROPERTIES_EXPAND_ALL, "Expand all", DrawExpandAll},
        {ID_PROPERTIES_SORT_ALPHABETIC, "Sort alphabetically", DrawSortAlphabetic},
        {ID_PROPERTIES_152, "", nullptr},
        {ID_PROPERTIES_153, "", nullptr},
    };
    for (const Button& button : buttons) {
        QAction* action = m_pToolBar->addAction(QString::fromLatin1(button.text));
        action->setData(button.id);
        if (button.draw)
            action->setIcon(LookInkIcon(button.draw, 16, ButtonInk));
        else
            action->setVisible(false);
    }
    // Both lookups follow the loop that created these ids, so they are never null here.
    QAction* sort = GetCommand(ID_PROPERTIES_SORT_ALPHABETIC);
    sort->setCheckable(true);
    // Toggles from the stored flag rather than from the action's checked state. SetAlphabeticMode
    // then sets the check itself, so the two stay equal.
    connect(sort, &QAction::triggered, this, [this] { SetAlphabeticMode(!m_alphabetic); });
    connect(GetCommand(ID_PROPERTIES_EXPAND_ALL), &QAction::triggered, this, &CPropertiesWnd::ExpandAll);
}

QAction* CPropertiesWnd::GetCommand(int id) const
{
    const QList<QAction*> actions = m_pToolBar->actions();
    // A linear search over the toolbar's actions, where the first action whose data equals the id
    // wins.
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [id](const QAction* action) { return action->data().toInt() == id; });
    return found != actions.end() ? *found : nullptr;
}

void CPropertiesWnd::SetPropListFont()
{
    const QFont font = QApplication::font();
    m_pGrid->setFont(font);
    // The fixed height of the description follows this font. Example: a line spacing of 16, a
    // margin of 3 and a frame width of 1 give 48 + 6 + 2 = 56 pixels.
    m_pDescription->setFont(font);
    // The area keeps room for the name and two lines of description.
    m_pDescription->setFixedHeight(QFontMetrics(font).lineSpacing() * 3 + 2 * m_pDescription->margin()
                                   + 2 * m_pDescription->frameWidth());
}

bool CPropertiesWnd::eventFilter(QObject* watched, QEvent* event)
{
    // The application announces a new font to itself; a docked pane is not
    // told, so it listens there.
    if (watched == qApp && event->type() == QEvent::ApplicationFontChange)
        SetPropListFont();
    // Returns the base result, so no event is swallowed, for the application or for any other
    // object.
    return QDockWidget::eventFilter(watched, event);
}

void CPropertiesWnd::SetAlphabeticMode(bool alphabetic)
{
    m_alphabetic = alphabetic;
    GetCommand(ID_PROPERTIES_SORT_ALPHABETIC)->setChecked(alphabetic);

    QTreeWidgetItem* current = m_pGrid->currentItem();
    // Sorting a copy leaves m_properties in creation order for the index lookups.
    auto order = m_properties;
    if (alphabetic)
        std::stable_sort(order.begin(), order.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            // A stable, case-insensitive sort keeps equal names in creation order. For example,
            // "Dims" comes before "File Path".
            return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
        });
    // The items are taken out, not deleted, and then added back in the new order.
    while (m_pGrid->topLevelItemCount() > 0)
        m_pGrid->takeTopLevelItem(0);
    for (QTreeWidgetItem* item : order)
        m_pGrid->addTopLevelItem(item);
    // Taking items out can change the current item, so the one remembered above is restored.
    if (current)
        m_pGrid->setCurrentItem(current);
}

void CPropertiesWnd::ExpandAll()
{
    m_pGrid->expandAll();
}

QString CPropertiesWnd::GetPropertyValue(int property) const
{
    // An index out of range gives an empty string instead of an out-of-bounds read.
    return property >= 0 && property < PROP_COUNT ? m_properties[property]->text(1) : QString();
}

void CPropertiesWnd::SetValue(int property, const QString& value)
{
    // No range check is made here; the only caller shown passes EImageProperty values.
    QTreeWidgetItem* item = m_properties[property];
    item->setText(1, value);
    // The whole text when the column is too narrow for it (long paths).
    item->setToolTip(1, value);
}

int CPropertiesWnd::ShowImageProperties(INewData* item, const QString& path)
{
    // dynamic_cast gives null both for a null item and for one that is not a matrix. Either way
    // all eight values are cleared.
    const auto* matrixItem = dynamic_cast<const INewDataMatrix*>(item);
    if (!matrixItem) {
        for (int property = 0; property < PROP_COUNT; ++property)
            SetValue(property, QString());
        return 0;
    }
    const cv::Mat& matrix = matrixItem->GetValue();
    SetValue(PROP_MATRIX_NAME, matrixItem->GetName());
    SetValue(PROP_FILE_PATH, path);
    SetValue(PROP_ROWS, IntToText(matrix.rows));
    SetValue(PROP_COLUMNS, IntToText(matrix.cols));
    SetValue(PROP_CHANNELS, IntToText(matrix.channels()));
    SetValue(PROP_DIMS, IntToText(matrix.dims));
    // A depth outside 0..7 shows an empty value.
    SetValue(PROP_DEPTH, DepthName(matrix.depth()));
    // The type is OpenCV's combined depth-and-channel code, shown as a plain number.
    SetValue(PROP_TYPE, IntToText(matrix.type()));
    return 0;
}

void CPropertiesWnd::ShowDescription(QTreeWidgetItem* item)
{
    // Properties carry no description: the area names the current one.
    m_pDescription->setText(item ? QStringLiteral("<b>%1</b>").arg(item->text(0).toHtmlEscaped()) : QString());
}
