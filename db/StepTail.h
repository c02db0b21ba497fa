#pragma once

#include "base/FunctionRef.h"
#include "base/VbError.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

namespace qz {

// The database object's procedures trap the errors of their numbered steps
// and decide, per error, what follows. A step returns false to finish early.
enum class AfterError { Retry, GoOn, Leave };
using StepRef = FunctionRef<bool()>;
using TailRef = FunctionRef<AfterError(const VbError&)>;

// A procedure's steps, kept where it declares them: they run on every read,
// so they are neither copied nor allocated.
template <class... Steps>
std::tuple<Steps...> TrappedSteps(Steps... steps) {
    return std::tuple<Steps...>(std::move(steps)...);
}

// True when the procedure ran to its end or finished early by a step's choice.
bool RunTrappedStepList(const StepRef* steps, std::size_t count, TailRef tail);

template <class... Steps, class Tail>
bool RunTrappedSteps(const std::tuple<Steps...>& steps, Tail&& tail) {
    const auto refs = std::apply([](const Steps&... step) { return std::array<StepRef, sizeof...(Steps)>{StepRef(step)...}; },
                                 steps);
    return RunTrappedStepList(refs.data(), refs.size(), TailRef(tail));
}

// The answer of an error dialog as the steps' next move: 4 retry, 5 go on.
AfterError AfterAnswer(int answer);

}  // namespace qz
