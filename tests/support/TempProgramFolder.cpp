#include "support/TempProgramFolder.h"

#include "common/TextHelpers.h"

namespace {
// Tests run on one thread; the innermost live instance.
TempProgramFolder* g_current = nullptr;
}

TempProgramFolder::TempProgramFolder()
    : m_outer(g_current)
{
    g_current = this;
    // Even if the folder could not be made, never fall back to the real program folder.
    SetModuleDirectory(m_dir.isValid() ? m_dir.path() : QStringLiteral("/nonexistent-imagiscopia-test-folder"));
}

TempProgramFolder::~TempProgramFolder()
{
    // Asking for the current folder would compute the default one (and may
    // create it), so the outer instance is remembered instead.
    SetModuleDirectory(m_outer ? m_outer->path() : QString());
    g_current = m_outer;
}
