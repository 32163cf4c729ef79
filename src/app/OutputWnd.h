#pragma once
// The output pane: a dockable pane of the main frame whose only content is the
// running-information list. The main frame forwards WM_RUNNING_INFO to it.

#include "platform/Messages.h"
#include "platform/RunningInfo.h"

#include <QDockWidget>

class CRunningInfoList;

class COutputWnd : public QDockWidget, public IMessageHandler
{
    Q_OBJECT
public:
    static constexpr int ListCtrlId = 2;

    // The pane titled "消息" with its list (which opens the run's log file).
    explicit COutputWnd(QWidget* parent = nullptr);
    ~COutputWnd() override;

    // Takes the record and appends it to the list (and the log). Returns 0.
    int AddRunningInfo(CRunningInfoRecord* record);
    // Gives the list the application's font and repaints it.
    void ApplyListFont();

    CRunningInfoList* GetList() const { return m_pList; }

    // WM_RUNNING_INFO: lParam is a record the pane takes. Answers 0.
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    CRunningInfoList* m_pList = nullptr;  // the pane's widget, deleted with it
};
