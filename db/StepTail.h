#pragma once

#include "base/VbError.h"

#include <functional>
#include <vector>

namespace qz {

// The database object's procedures trap the errors of their numbered steps
// and decide, per error, what follows. A step returns false to finish early.
enum class AfterError { Retry, GoOn, Leave };
using TailStep = std::function<bool()>;

// True when the procedure ran to its end or finished early by a step's choice.
bool RunTrappedSteps(const std::vector<TailStep>& steps, const std::function<AfterError(const VbError&)>& tail);

// The answer of an error dialog as the steps' next move: 4 retry, 5 go on.
AfterError AfterAnswer(int answer);

}  // namespace qz
