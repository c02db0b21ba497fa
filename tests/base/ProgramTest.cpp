#include "base/Program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qz {
namespace {

struct OuterEnd { int code; };

TEST(Program, EndProgramGoesThroughTheInstalledHandler) {
    setEndProgramHandler([](int code) { throw OuterEnd{code}; });
    {
        ThrowOnEndProgram ending;
        try {
            EndProgram(3);
            FAIL() << "EndProgram returned";
        } catch (const ProgramEnded& e) {
            EXPECT_EQ(e.code, 3);
        }
    }
    try {
        EndProgram(4);
        FAIL() << "EndProgram returned";
    } catch (const OuterEnd& e) {
        EXPECT_EQ(e.code, 4);  // the handler in place before is back
    }
    setEndProgramHandler({});
}

TEST(Program, DoEventsRunsPendingEvents) {
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    DoEvents();
    EXPECT_TRUE(ran);
}

// The reads' pump: after a pause it always lets what is pending run; in a
// burst it pumps at most once per interval, however fast the calls come.
TEST(Program, DoEventsWhenDuePumpsAfterAPauseAndAtMostOncePerInterval) {
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::milliseconds(kEventPumpIntervalMs));
    EXPECT_TRUE(DoEventsWhenDue());
    EXPECT_TRUE(ran);

    QElapsedTimer clock;
    clock.start();
    int pumps = 0;
    for (int i = 0; i < 2000; ++i) pumps += DoEventsWhenDue() ? 1 : 0;
    EXPECT_LE(pumps, clock.elapsed() / kEventPumpIntervalMs + 1);
}

}  // namespace
}  // namespace qz
