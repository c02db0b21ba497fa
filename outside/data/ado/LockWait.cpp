/*
 * Keeps the lock-wait schedule, the time-out limit and the process-wide watcher pointer, which is
 * swapped and read atomically; the pointer is never deleted here, so whoever sets a watcher owns
 * it.
 */
#include "outside/data/ado/LockWait.h"

#include <atomic>
#include <iterator>

namespace qz::ado {

namespace {

std::atomic<LockWaitWatcher*> gWatcher{nullptr};

}  // namespace

int LockWaitPauseMs(int tries) {
    static constexpr int kPausesMs[] = {1, 2, 5, 10, 15, 20};
    // Tries 0 to 5 give 1, 2, 5, 10, 15 and 20 ms; try 6 onward, or a negative one, gives 25 ms.
    return tries >= 0 && tries < static_cast<int>(std::size(kPausesMs)) ? kPausesMs[tries] : 25;
}

qint64 LockWaitLimitMs(int commandTimeoutSeconds) {
    // For example 30 seconds gives 30000 ms; 0 or a negative time-out gives -1, no limit.
    return commandTimeoutSeconds <= 0 ? -1 : static_cast<qint64>(commandTimeoutSeconds) * 1000;
}

LockWaitWatcher* SetLockWaitWatcher(LockWaitWatcher* watcher) { return gWatcher.exchange(watcher); }

LockWaitWatcher* CurrentLockWaitWatcher() { return gWatcher.load(); }

}  // namespace qz::ado
