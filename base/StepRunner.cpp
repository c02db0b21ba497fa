/*
 * Runs steps in order, catching each VbError and letting a callback choose Retry, Ignore or
 * anything else, which stops the run.
 */
#include "base/StepRunner.h"

namespace qz {

bool RunStep(FunctionRef<void()> step, FunctionRef<int(const VbError&)> ask) {
    for (;;) {
        try {
            step();
            return true;
        } catch (const VbError& error) {
            const int answer = ask(error);
            // Retry runs the same step again, with no limit on attempts.
            if (answer == vbRetry) continue;
            return answer == vbIgnore;
        }
    }
}

bool RunSteps(const std::vector<Step>& steps, const ErrorAnswer& ask) {
    // Without a callback, the first error is answered with vbCancel, which stops the steps.
    const auto answer = [&](const VbError& error) { return ask ? ask(error) : int(vbCancel); };
    for (const Step& step : steps)
        if (!RunStep(step, answer)) return false;
    return true;
}

void RunStepsGoingOn(const std::vector<Step>& steps) {
    RunSteps(steps, [](const VbError&) { return int(vbIgnore); });
}

}  // namespace qz
