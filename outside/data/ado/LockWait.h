#pragma once

#include <QtGlobal>

namespace qz::ado {

// Told while a statement waits for a lock another program holds (another
// workstation saving into the same embedded database), so that the program
// can show the user that it is waiting. Both calls come from the thread
// that runs the statement, inside the wait: between two of its short sleeps.
class LockWaitWatcher {
public:
    virtual ~LockWaitWatcher() = default;
    // Every few tens of milliseconds while the wait lasts.
    virtual void Waiting(qint64 elapsedMs) = 0;
    // Once after the last Waiting of a wait: the statement got the lock, or
    // gave up at the command time-out.
    virtual void WaitOver() = 0;
};

// How long a statement that waits for another program's lock sleeps after
// its try number `tries` (0 for the first): short at first, as most waits
// are, and never long, so that the notice keeps moving.
int LockWaitPauseMs(int tries);

// How long a statement may wait for a lock under a command time-out: no
// limit (-1) for 0, as ADO's CommandTimeout means.
qint64 LockWaitLimitMs(int commandTimeoutSeconds);

// The process's watcher; none (nullptr) at first. Returns the previous one.
LockWaitWatcher* SetLockWaitWatcher(LockWaitWatcher* watcher);
LockWaitWatcher* CurrentLockWaitWatcher();

}  // namespace qz::ado
