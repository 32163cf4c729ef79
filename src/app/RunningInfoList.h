#pragma once
// The output pane's report list: one row per running-information record,
// warnings and errors in colour, each row also written to the run's log file.

#include "app/LogFile.h"
#include "controls/SmallControls.h"
#include "platform/RunningInfo.h"

#include <QColor>
#include <QStringList>

#include <memory>
#include <vector>

// The record's text for a list column: 0 time ("hh:mm:ss mmm"), 1 info type
// name, 2 source, 3 content; any other column gives the four joined by tabs
// (the log line).
QString GetRunningInfoText(const CRunningInfoRecord& record, int column);
// A text as one line: its lines, trimmed, joined by single spaces (a library
// error ends with a line feed; some texts break their lines), so that a list
// row and a log line hold a whole record.
QString OneLineText(const QString& text);

class CRunningInfoList : public CMyAutoScrollListCtrl
{
    Q_OBJECT
public:
    enum EColumn { COLUMN_TIME = 0, COLUMN_TYPE = 1, COLUMN_SOURCE = 2, COLUMN_CONTENT = 3, COLUMN_COUNT = 4 };
    static constexpr int MinContentWidth = 300;
    // The colours of warnings and errors, moved as far as a look's list
    // background needs for them to read (GetInfoTypeColor).
    static inline const QColor WarningColor = QColor(127, 127, 0);
    static inline const QColor ErrorColor = QColor(255, 0, 0);
    // The colour of a row of the type on the base colour; invalid for normal rows.
    static QColor GetInfoTypeColor(int type, const QColor& base);

    // Sets up the columns and opens the log file; a log that cannot be opened
    // leaves the list working and its lines lost.
    explicit CRunningInfoList(QWidget* parent = nullptr);
    // Frees the rows' records, then closes the log file.
    ~CRunningInfoList() override;

    // Takes the record, appends its row (keeping the newest row in view while
    // the last one was; each cell in one line, its whole text as its tooltip)
    // and writes its line to the log, one line per record. The new row's
    // index, or -1 for a null record.
    int AddRunningInfo(CRunningInfoRecord* record);

    // The record shown in a row; null out of range.
    const CRunningInfoRecord* GetRecord(int row) const;
    const CLogFile& GetLogFile() const { return m_logFile; }

protected:
    // Resizes of the client area (the viewport), scroll bars coming and going included.
    void resizeEvent(QResizeEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A new look: warnings and errors take colours readable on it.
    void changeEvent(QEvent* event) override;

private:
    // Content takes what the other columns leave, but never less than MinContentWidth.
    void FitContentColumn();

    CLogFile m_logFile;
    QStringList m_columnTitles;
    std::vector<std::unique_ptr<CRunningInfoRecord>> m_records;
};
