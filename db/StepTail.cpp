#include "db/StepTail.h"

#include "base/StepRunner.h"

namespace qz {

bool RunTrappedSteps(const std::vector<TailStep>& steps, const std::function<AfterError(const VbError&)>& tail) {
    for (std::size_t i = 0; i < steps.size();) {
        try {
            if (!steps[i]()) return true;
            ++i;
        } catch (const VbError& error) {
            switch (tail(error)) {
            case AfterError::Retry: break;
            case AfterError::GoOn: ++i; break;
            case AfterError::Leave: return false;
            }
        }
    }
    return true;
}

AfterError AfterAnswer(int answer) {
    if (answer == vbRetry) return AfterError::Retry;
    if (answer == vbIgnore) return AfterError::GoOn;
    return AfterError::Leave;
}

}  // namespace qz
