/*
 * Passes the condition to QTest::qWaitFor, which processes events while polling.
 */
#include "support/WaitFor.h"

#include <QTest>

bool WaitFor(std::function<bool()> condition, int timeoutMs)
{
    return QTest::qWaitFor([&condition] { return condition(); }, timeoutMs);
}
