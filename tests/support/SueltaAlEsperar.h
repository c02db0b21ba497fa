#pragma once

#include "tests/support/Plazos.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qz::test {

// Another program's hold (a lock, a turn, a transaction) given back by a
// thread of its own once the call under test is known to wait for it:
// `suelta` runs as soon as `esperando` says so, however long the call took
// to come to the hold, so that the call meets the hold on any machine. It
// runs too when the call is over first (the object goes) or after
// kPlazoMs, so that a call that never waits is not kept waiting and the
// test can tell.
class SueltaAlEsperar {
public:
    SueltaAlEsperar(std::function<bool()> esperando, std::function<void()> suelta)
        : hilo_([this, esperando = std::move(esperando), suelta = std::move(suelta)] {
              QElapsedTimer reloj;
              reloj.start();
              while (!terminada_ && !esperando() && reloj.elapsed() < kPlazoMs)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              suelta();
          }) {}
    ~SueltaAlEsperar() {
        terminada_ = true;
        hilo_.join();
    }
    SueltaAlEsperar(const SueltaAlEsperar&) = delete;
    SueltaAlEsperar& operator=(const SueltaAlEsperar&) = delete;

private:
    std::atomic<bool> terminada_{false};
    std::thread hilo_;  // last: it starts once the rest is there
};

}  // namespace qz::test
