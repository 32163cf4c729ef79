#pragma once
// Receives the completions of worker runs the way the function-call dialog
// does: takes each outcome (its values are the recorder's then) and sets the
// function of a current run idle again.

#include "calls/FunctionCall.h"

#include <QObject>
#include <vector>

class RunOutcomeRecorder : public QObject
{
public:
    std::vector<SRunOutcome> outcomes;

protected:
    void customEvent(QEvent* event) override
    {
        CRunEndEvent* end = CRunEndEvent::From(event);
        if (!end)
            return;
        outcomes.push_back(end->Take());
        if (outcomes.back().current)
            outcomes.back().function->SetRunState(RUN_STATE_IDLE);
    }
};
