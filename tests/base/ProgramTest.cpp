#include "base/Program.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qz
