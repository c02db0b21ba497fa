#include "outside/data/ado/LockWait.h"

#include <atomic>

namespace qz::ado {

namespace {

std::atomic<LockWaitWatcher*> gWatcher{nullptr};

}  // namespace

LockWaitWatcher* SetLockWaitWatcher(LockWaitWatcher* watcher) { return gWatcher.exchange(watcher); }

LockWaitWatcher* CurrentLockWaitWatcher() { return gWatcher.load(); }

}  // namespace qz::ado
