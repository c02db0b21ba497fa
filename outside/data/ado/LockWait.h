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

// The process's watcher; none (nullptr) at first. Returns the previous one.
LockWaitWatcher* SetLockWaitWatcher(LockWaitWatcher* watcher);
LockWaitWatcher* CurrentLockWaitWatcher();

}  // namespace qz::ado
