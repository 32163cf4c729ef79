/*
 * A frame that records each call the workspace pane makes instead of acting on it, so tests can
 * check the order of calls and the arguments passed. Every override goes through Record. Names
 * lists the call names in order.
 */
#pragma once
// Stands in for the main frame behind the workspace tree pane: records what
// the pane asks of it.

#include "app/WorkspaceFrame.h"

#include <QString>
#include <QStringList>
#include <vector>

class FakeWorkspaceFrame : public IWorkspaceFrame
{
public:
    // first and second hold the pointers passed in, flag holds focusBypass, and path holds a
    // document path; fields a call does not use stay at their defaults.
    struct Call
    {
        QString what;
        const void* first = nullptr;
        const void* second = nullptr;
        int flag = 0;
        QString path;
    };

    void NewDataSameStyle(INewDataCreate* creator, INewData* item) override
    {
        Record(QStringLiteral("NewDataSameStyle"), creator, item);
    }
    int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData*, int focusBypass) override
    {
        Record(QStringLiteral("EditNewDataBy"), creator, item, focusBypass);
        // Always reports success to the pane.
        return 0;
    }
    void ShowFunctionCall(IFunctionGroup* group, IFunctionCall* function, int focusBypass) override
    {
        Record(QStringLiteral("ShowFunctionCall"), group, function, focusBypass);
    }
    void OpenImageDocument(const QString& path) override
    {
        Record(QStringLiteral("OpenImageDocument"), nullptr, nullptr, 0, path);
    }
    void SaveImageDocument(const QString& path) override
    {
        Record(QStringLiteral("SaveImageDocument"), nullptr, nullptr, 0, path);
    }
    void BringToForeground() override { Record(QStringLiteral("BringToForeground")); }

    QStringList Names() const
    {
        QStringList names;
        for (const Call& call : calls)
            names << call.what;
        return names;
    }

    std::vector<Call> calls;

private:
    // Defaults let calls without arguments record just their name.
    void Record(const QString& what, const void* first = nullptr, const void* second = nullptr, int flag = 0,
                const QString& path = QString())
    {
        calls.push_back({what, first, second, flag, path});
    }
};
