#include "bench/BenchApp.h"

#include <QApplication>

namespace qz::bench {

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qzremes_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the shared objects the forms leave behind (the
    // database objects, the lookup engine) outlive any static of this file.
    new QApplication(argc, argv);
}

}  // namespace qz::bench
