#pragma once

#include "outside/data/ado/LockWait.h"

#include <atomic>

namespace qz::ado {

// Counts the tries a statement makes while it waits for another program's
// lock (each one the process's lock-wait watcher is told of), while it lives.
// Another thread may read the count: the one that releases the lock once the
// statement is known to wait.
class TriesCounted final : public LockWaitWatcher {
public:
    TriesCounted() : previous_(SetLockWaitWatcher(this)) {}
    ~TriesCounted() override { SetLockWaitWatcher(previous_); }
    TriesCounted(const TriesCounted&) = delete;
    TriesCounted& operator=(const TriesCounted&) = delete;
    void Waiting(qint64) override { ++tries; }
    void WaitOver() override {}
    std::atomic<int> tries{0};

private:
    LockWaitWatcher* previous_;
};

}  // namespace qz::ado
