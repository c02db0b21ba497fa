#include "base/StepRunner.h"

namespace qz {

bool RunSteps(const std::vector<Step>& steps, const ErrorAnswer& ask) {
    for (const Step& step : steps) {
        for (;;) {
            try {
                step();
                break;
            } catch (const VbError& error) {
                const int answer = ask ? ask(error) : vbCancel;
                if (answer == vbRetry) continue;
                if (answer == vbIgnore) break;
                return false;
            }
        }
    }
    return true;
}

void RunStepsGoingOn(const std::vector<Step>& steps) {
    RunSteps(steps, [](const VbError&) { return int(vbIgnore); });
}

}  // namespace qz
