/*
 * Builds the output pane around its running-information list and routes each WM_RUNNING_INFO
 * record posted to the pane into that list.
 */
#include "app/OutputWnd.h"

#include "app/RunningInfoList.h"
#include "controls/CtrlGroupParameter.h"

#include <QApplication>

COutputWnd::COutputWnd(QWidget* parent)
    : QDockWidget(QStringLiteral("消息"), parent)
    , m_pList(new CRunningInfoList(this))
{
    SetCtrlId(m_pList, ListCtrlId);
    // The list fills the pane and follows its size.
    setWidget(m_pList);
    ApplyListFont();
}

COutputWnd::~COutputWnd() = default;

int COutputWnd::AddRunningInfo(CRunningInfoRecord* record)
{
    m_pList->AddRunningInfo(record);
    return 0;
}

void COutputWnd::ApplyListFont()
{
    m_pList->setFont(QApplication::font());
    // Repainting the viewport makes rows already on screen show the new font.
    m_pList->viewport()->update();
}

LRESULT COutputWnd::OnMessage(unsigned message, WPARAM, LPARAM lParam)
{
    // Any other message is ignored, and every message is answered 0.
    if (message == WM_RUNNING_INFO)
        AddRunningInfo(reinterpret_cast<CRunningInfoRecord*>(lParam));
    return 0;
}
