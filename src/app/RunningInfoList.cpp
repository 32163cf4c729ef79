/*
 * Shows log records in a four-column list and writes each one as a single line to a log file.
 * AddRunningInfo stores the record in m_records and inserts a row of one-line cell texts. It also
 * keeps the record's address in the first cell, which GetRecord and the palette handler read back
 * later. Error and warning rows get a text colour that is adjusted to the current base colour and
 * recomputed on every palette change. On each resize, the content column takes the width the other
 * columns leave.
 */
#include "app/RunningInfoList.h"

#include "controls/ColourContrast.h"

#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The row's record travels as the first cell's user data.
constexpr int RecordRole = Qt::UserRole;

struct SColumn
{
    int width;
    Qt::Alignment alignment;
};

// Indexed by column number. The content column starts at its minimum width, which FitContentColumn
// widens later.
constexpr SColumn Columns[CRunningInfoList::COLUMN_COUNT] = {
    {100, Qt::AlignLeft | Qt::AlignVCenter},
    {80, Qt::AlignCenter},
    {150, Qt::AlignCenter},
    {CRunningInfoList::MinContentWidth, Qt::AlignCenter},
};

}  // namespace

QString GetRunningInfoText(const CRunningInfoRecord& record, int column)
{
    switch (column) {
    case CRunningInfoList::COLUMN_TIME: {
        const QTime time = record.m_time.time();
        // Time of day only, with the milliseconds after a space, e.g. "09:05:03 042".
        return QString::asprintf("%02d:%02d:%02d %03d", time.hour(), time.minute(), time.second(), time.msec());
    }
    case CRunningInfoList::COLUMN_TYPE: return GetRunningInfoTypeName(record.m_nInfoType);
    case CRunningInfoList::COLUMN_SOURCE: return record.m_strSource;
    case CRunningInfoList::COLUMN_CONTENT: return record.m_strContent;
    default:
        // Any other column gives all four fields separated by tabs; the log file uses -1 for this.
        return GetRunningInfoText(record, CRunningInfoList::COLUMN_TIME) + QLatin1Char('\t')
               + GetRunningInfoText(record, CRunningInfoList::COLUMN_TYPE) + QLatin1Char('\t') + record.m_strSource
               + QLatin1Char('\t') + record.m_strContent;
    }
}

QString OneLineText(const QString& text)
{
    QStringList lines;
    // Splits on runs of CR and LF, trims each piece, drops blank ones and joins the rest with
    // single spaces. Example: " a\r\n\r\n  b " becomes "a b".
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines << trimmed;
    return lines.join(QLatin1Char(' '));
}

namespace {

// Rows as high as the font's whole line and a little more: the grid line
// under a row must not fall on the underscores of its text.
class CRunningInfoRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Example: a hint of 16 with a font height of 15 becomes 19.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + RowPadding));
        return size;
    }

private:
    static constexpr int RowPadding = 4;
};

} // namespace

CRunningInfoList::CRunningInfoList(QWidget* parent)
    : CMyAutoScrollListCtrl(parent)
    , m_columnTitles{QStringLiteral("Time"), QStringLiteral("Info type"), QStringLiteral("Info source"),
                     QStringLiteral("Content")}
{
    setItemDelegate(new CRunningInfoRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    setColumnCount(COLUMN_COUNT);
    setHeaderLabels(m_columnTitles);
    QHeaderView* head = header();
    // The last section does not stretch, because FitContentColumn sizes it itself.
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        headerItem()->setTextAlignment(column, Columns[column].alignment);
        setColumnWidth(column, Columns[column].width);
    }

    m_logFile.Reopen();
}

CRunningInfoList::~CRunningInfoList()
{
    // The rows hold the records' addresses, so they are cleared before the records are released.
    clear();
    m_records.clear();
    m_logFile.Close();
}

int CRunningInfoList::AddRunningInfo(CRunningInfoRecord* record)
{
    // A null record adds nothing and returns -1. Otherwise the index of the new row is returned.
    if (!record)
        return -1;
    m_records.emplace_back(record);

    QStringList texts;
    for (int column = 0; column < COLUMN_COUNT; ++column)
        texts << GetRunningInfoText(*record, column);
    QStringList lines;
    for (const QString& text : texts)
        lines << OneLineText(text);
    const int row = InsertItem(topLevelItemCount(), lines);

    QTreeWidgetItem* item = topLevelItem(row);
    // Stored as a plain integer address, so it stays usable only while m_records keeps the record.
    item->setData(0, RecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    // An invalid colour, given for types other than error and warning, leaves the default text
    // colour.
    const QColor colour = GetInfoTypeColor(record->m_nInfoType, palette().color(QPalette::Base));
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        item->setTextAlignment(column, Columns[column].alignment);
        // A cell narrower than its text shows the whole text on hover.
        item->setToolTip(column, texts[column]);
        if (colour.isValid())
            item->setForeground(column, colour);
    }

    // Each record is written to the file once, at insertion, as a single tab-separated line.
    m_logFile.WriteLine(OneLineText(GetRunningInfoText(*record, -1)));
    return row;
}

const CRunningInfoRecord* CRunningInfoList::GetRecord(int row) const
{
    // Both a negative row and a row past the end give null.
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    return item ? reinterpret_cast<const CRunningInfoRecord*>(item->data(0, RecordRole).value<quintptr>()) : nullptr;
}

void CRunningInfoList::resizeEvent(QResizeEvent* event)
{
    CMyAutoScrollListCtrl::resizeEvent(event);
    FitContentColumn();
}

void CRunningInfoList::FitContentColumn()
{
    // The user may have resized the first three columns: take their current widths.
    int rest = viewport()->width();
    // Example: a viewport of 600 minus 100 + 80 + 150 leaves 270 for the content. If the remainder
    // falls below MinContentWidth, the minimum is used and the horizontal scroll bar can show the
    // rest.
    for (int column = 0; column < COLUMN_CONTENT; ++column)
        rest -= columnWidth(column);
    setColumnWidth(COLUMN_CONTENT, std::max(rest, MinContentWidth));
}

void CRunningInfoList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CMyAutoScrollListCtrl::drawRow(painter, option, index);
    // Grid lines: under the row and at the right edge of each column.
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    const QHeaderView* head = header();
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        // The right edge of each section in viewport coordinates, so the lines follow horizontal
        // scrolling and resized columns.
        const int x = head->sectionViewportPosition(column) + head->sectionSize(column) - 1;
        painter->drawLine(x, row.top(), x, row.bottom());
    }
    painter->restore();
}

QColor CRunningInfoList::GetInfoTypeColor(int type, const QColor& base)
{
    // Only errors and warnings get a colour; every other type gets an invalid QColor.
    const QColor wanted = type == RUNNING_INFO_ERROR ? ErrorColor : type == RUNNING_INFO_WARNING ? WarningColor : QColor();
    // A valid colour is adapted against the given base by ReadableColour.
    return wanted.isValid() ? ReadableColour(wanted, base) : wanted;
}

void CRunningInfoList::changeEvent(QEvent* event)
{
    CMyAutoScrollListCtrl::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // Rows keep the colours of their type, readable on the new look's lists.
    const QColor base = palette().color(QPalette::Base);
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        const CRunningInfoRecord* record = GetRecord(row);
        const QColor colour = record ? GetInfoTypeColor(record->m_nInfoType, base) : QColor();
        // Rows without a type colour are skipped, so they keep the foreground they already had.
        if (!colour.isValid())
            continue;
        for (int column = 0; column < COLUMN_COUNT; ++column)
            item->setForeground(column, colour);
    }
}
