/*
 * Runs a procedure's steps in order and lets the tail decide, for each thrown VbError, whether to
 * retry the same step, go on to the next or leave.
 */
#include "db/StepTail.h"

#include "base/StepRunner.h"

namespace qz {

bool RunTrappedStepList(const StepRef* steps, std::size_t count, TailRef tail) {
    for (std::size_t i = 0; i < count;) {
        try {
            // A step's false ends the run and still counts as success.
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
    // Every answer other than retry and ignore leaves.
    return AfterError::Leave;
}

}  // namespace qz
