/*
 * Records each running-information message by registering itself as the receiver when built. On
 * destruction it sets the receiver to null rather than restoring an earlier one. The counters and
 * the joined text read the copied records.
 */
#pragma once
// Stands in for the main frame as the receiver of running-information
// records: keeps a copy of each record while it lives.

#include "platform/Messages.h"
#include "platform/RunningInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class RunningInfoRecorder : public QObject, public IMessageHandler
{
public:
    RunningInfoRecorder() { SetRunningInfoReceiver(this); }
    ~RunningInfoRecorder() override { SetRunningInfoReceiver(nullptr); }

    LRESULT OnMessage(unsigned message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_RUNNING_INFO) {
            // The record arrives through lParam, and the recorder takes ownership. It copies the
            // record, then the record is deleted. Other messages are ignored and answer 0.
            const std::unique_ptr<CRunningInfoRecord> record(reinterpret_cast<CRunningInfoRecord*>(lParam));
            records.push_back(*record);
        }
        return 0;
    }
    int CountOfType(int type) const
    {
        int n = 0;
        for (const CRunningInfoRecord& record : records)
            n += record.m_nInfoType == type ? 1 : 0;
        return n;
    }
    int ErrorCount() const { return CountOfType(RUNNING_INFO_ERROR); }
    QString AllContents() const
    {
        QStringList contents;
        for (const CRunningInfoRecord& record : records)
            contents << record.m_strContent;
        return contents.join(QLatin1Char('\n'));
    }

    std::vector<CRunningInfoRecord> records;
};
