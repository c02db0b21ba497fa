#include "base/Aplicacion.h"
#include "tests/support/OdbcDrivers.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Test programs run during discovery and under CI without a display, so the
// offscreen platform is the default unless the caller chose another one.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qz::test::RegisterOdbcDriversForTests();
    // The program's own application object; its last guard stays off unless a test sets it.
    qz::Aplicacion app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
