#pragma once
// Counts the changes an item announces and whether the last one reached its
// listeners on the user-interface thread.

#include "data/NewData.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

class CChangeCounter : public INewDataChangeListener
{
public:
    int OnNewDataChanged(int code, INewData*) override
    {
        if (code == NewDataEventChanged) {
            ++changes;
            onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        }
        return 0;
    }
    std::atomic<int> changes{0};
    std::atomic<bool> onUiThread{false};
};
