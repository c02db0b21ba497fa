#pragma once

#include <functional>

namespace qz {

using EndProgramHandler = std::function<void(int exitCode)>;

// VB's End: the program stops at once, no closing handler runs.
[[noreturn]] void EndProgram(int exitCode = 0);
// What the end of the program does before it stops, in the order given: it
// lets go of what the system would not let go of for it. VB's End released
// the program's objects too; a database connection that is closed empties
// the write-ahead log beside its file, one the process merely leaves does
// not. Not run when a test's handler takes the end.
void AtProgramEnd(std::function<void()> work);
// Returns the handler it replaces; an empty handler restores the default.
EndProgramHandler setEndProgramHandler(EndProgramHandler handler);

// What the test handler throws, so a test sees the program end and its code.
struct ProgramEnded {
    int code = 0;
};

// Installs a handler that throws ProgramEnded while it lives.
class ThrowOnEndProgram {
public:
    ThrowOnEndProgram();
    ~ThrowOnEndProgram();
    ThrowOnEndProgram(const ThrowOnEndProgram&) = delete;
    ThrowOnEndProgram& operator=(const ThrowOnEndProgram&) = delete;

private:
    EndProgramHandler previous_;
};

// While one lives, an end asked for with status 0 ends with `status`
// instead: for work whose every way out of the program means it did not
// finish (a start-up, a launched save), where 0 would tell the caller that it
// did.
class EndWithoutSuccess {
public:
    explicit EndWithoutSuccess(int status);
    ~EndWithoutSuccess();
    EndWithoutSuccess(const EndWithoutSuccess&) = delete;
    EndWithoutSuccess& operator=(const EndWithoutSuccess&) = delete;

private:
    EndProgramHandler previous_;
};

// VB's DoEvents: lets pending window events run.
void DoEvents();

// The pump of the database object's reads: window events run when the last
// pump (this one or DoEvents) is kEventPumpIntervalMs old or more, so that a
// burst of reads pumps once instead of after every read, and a read after a
// pause always pumps. True when it pumped.
constexpr int kEventPumpIntervalMs = 5;
bool DoEventsWhenDue();

// While one lives, the reads' pump lets no window events run. For work that
// runs while Qt is still delivering one event of the user's: the check of a
// field the user leaves runs inside the click that moved the focus, between
// the press and its delivery to the control clicked; the release let through
// meanwhile would reach that control before the press, and the click would
// be lost (a button left looking pressed).
class EventPumpPause {
public:
    EventPumpPause();
    ~EventPumpPause();
    EventPumpPause(const EventPumpPause&) = delete;
    EventPumpPause& operator=(const EventPumpPause&) = delete;
};

}  // namespace qz
