#include "calls/RunContext.h"

void CRunContext::SetErrorText(const QString& text)
{
    m_strErrorText = text;
    m_bErrorTextSet = true;
}
