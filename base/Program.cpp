#include "base/Program.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qz {
namespace {

std::vector<std::function<void()>>& WorkAtEnd() {
    static std::vector<std::function<void()>> work;
    return work;
}

// Like VB's End: no window closes, no destructor runs; the work registered
// for the end is done, and what was already written to the standard streams
// is flushed.
[[noreturn]] void EndAtOnce(int exitCode) {
    for (const std::function<void()>& work : std::exchange(WorkAtEnd(), {})) work();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

EndProgramHandler& CurrentHandler() {
    static EndProgramHandler handler = EndAtOnce;
    return handler;
}

}  // namespace

void EndProgram(int exitCode) {
    const EndProgramHandler handler = CurrentHandler();
    handler(exitCode);
    // A handler that returns still ends the program: callers rely on End not returning.
    EndAtOnce(exitCode);
}

void AtProgramEnd(std::function<void()> work) { WorkAtEnd().push_back(std::move(work)); }

EndProgramHandler setEndProgramHandler(EndProgramHandler handler) {
    EndProgramHandler previous = std::exchange(CurrentHandler(), handler ? std::move(handler) : EndAtOnce);
    return previous;
}

ThrowOnEndProgram::ThrowOnEndProgram()
    : previous_(setEndProgramHandler([](int code) { throw ProgramEnded{code}; })) {}

ThrowOnEndProgram::~ThrowOnEndProgram() { setEndProgramHandler(std::move(previous_)); }

EndWithoutSuccess::EndWithoutSuccess(int status)
    : previous_(setEndProgramHandler([this, status](int code) { previous_(code == 0 ? status : code); })) {}

EndWithoutSuccess::~EndWithoutSuccess() { setEndProgramHandler(std::move(previous_)); }

namespace {

using PumpClock = std::chrono::steady_clock;

PumpClock::time_point& LastPump() {
    static PumpClock::time_point last;  // the clock's epoch: the first call is due
    return last;
}

int& PumpPauses() {
    static int pauses = 0;
    return pauses;
}

}  // namespace

void DoEvents() {
    LastPump() = PumpClock::now();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

EventPumpPause::EventPumpPause() { ++PumpPauses(); }
EventPumpPause::~EventPumpPause() { --PumpPauses(); }

bool DoEventsWhenDue() {
    if (PumpPauses() > 0) return false;
    const PumpClock::time_point now = PumpClock::now();
    if (now - LastPump() < std::chrono::milliseconds(kEventPumpIntervalMs)) return false;
    LastPump() = now;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return true;
}

}  // namespace qz
