#include "app/ImageDocument.h"

#include "platform/DialogService.h"

namespace {

CImageSaveRefusals* g_pGathering = nullptr;

}  // namespace

CImageSaveRefusals::CImageSaveRefusals()
{
    if (!g_pGathering) {
        g_pGathering = this;
        m_bGathering = true;
    }
}

CImageSaveRefusals::~CImageSaveRefusals()
{
    if (!m_bGathering)
        return;
    g_pGathering = nullptr;
    if (!m_refusals.isEmpty())
        Show();
}

void CImageSaveRefusals::Report(const QString& refusal)
{
    if (g_pGathering) {
        g_pGathering->m_refusals << refusal;
        return;
    }
    CImageSaveRefusals single;
    single.m_refusals << refusal;
}

void CImageSaveRefusals::Show() const
{
    ShowMessageBox(m_refusals.join(u'\n') + u'\n' + (m_refusals.size() == 1 ? UseSaveAsText : UseSaveAsManyText),
                   MB_ICONWARNING);
}
