/*
 * Checks RunSteps, which runs a list of steps in order and, when a step throws a VbError, asks a
 * callback what to do. The callback's answer decides whether the step runs again, the run goes on
 * with the next step, or the run stops and reports that it did not finish. RunStepsGoingOn runs
 * every step whatever each one throws.
 */
#include "base/StepRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

// Three steps; the second fails the first time it runs.
struct Procedure {
    std::string log;
    // secondRuns survives between runs of the step, so only the first run of the second step
    // throws and a retry then passes.
    int secondRuns = 0;
    std::vector<Step> steps() {
        return {[this] { log += "1"; },
                [this] {
                    log += "2";
                    if (secondRuns++ == 0) throw VbError(kErrOverflow, "falla", "PASO2");
                },
                [this] { log += "3"; }};
    }
};

TEST(StepRunner, TheAnswerDecidesWhatFollowsAFailingStep) {
    struct Case { const char* name; int answer; const char* log; bool finished; };
    // Each log is the order in which steps ran. With retry the second step runs twice ("1223"),
    // and with an answer that stops the run the third step never runs ("12").
    const Case kCases[] = {
        {"retry runs the same step again", vbRetry, "1223", true},
        {"ignore goes on with the next step", vbIgnore, "123", true},
        {"cancel leaves", vbCancel, "12", false},
        {"abort leaves", vbAbort, "12", false},
        {"any other answer leaves", 0, "12", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Procedure p;
        std::vector<QString> asked;
        // The callback is asked exactly once in every case, because after a retry the second step
        // no longer throws; it receives the thrown error's source and number.
        const bool finished = RunSteps(p.steps(), [&](const VbError& e) {
            asked.push_back(e.source + ":" + QString::number(e.number));
            return c.answer;
        });
        EXPECT_EQ(p.log, c.log);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(asked, std::vector<QString>{"PASO2:6"});
    }
}

TEST(StepRunner, GoingOnRunsEveryStep) {
    std::string log;
    // The first and third steps throw, yet all three run, so a step's error neither stops the list
    // nor skips the step after it.
    RunStepsGoingOn({[&] { log += "1"; throw VbError(kErrTypeMismatch); },
                     [&] { log += "2"; },
                     [&] { log += "3"; throw VbError(kErrOverflow); }});
    EXPECT_EQ(log, "123");
}

}  // namespace
}  // namespace qz
