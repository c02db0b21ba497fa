#pragma once

#include "base/FunctionRef.h"
#include "base/VbError.h"

#include <functional>
#include <vector>

namespace qz {

enum VbAnswer { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

using Step = std::function<void()>;
using ErrorAnswer = std::function<int(const VbError&)>;

// Runs one step, called as it stands (not copied). A VbError it throws is
// handed to ask: vbRetry runs it again, vbIgnore passes it; true when it was
// passed, false for any other answer.
bool RunStep(FunctionRef<void()> step, FunctionRef<int(const VbError&)> ask);

// Runs the steps in order. A step that throws VbError is handed to ask:
// vbRetry runs the same step again, vbIgnore goes on with the next one and any
// other answer leaves (false). True when the last step was passed.
bool RunSteps(const std::vector<Step>& steps, const ErrorAnswer& ask);

// For procedures that go on past each failing step without asking.
void RunStepsGoingOn(const std::vector<Step>& steps);

}  // namespace qz
