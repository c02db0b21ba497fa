/*
 * Checks, one traced case at a time, that DialogoArchivo::FiltroQt turns a bar-separated filter of
 * description and pattern pairs into Qt's double-semicolon form.
 */
#include "outside/components/DialogoArchivo.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(DialogoArchivo, TurnsTheSuitesFilterIntoQtsForm) {
    struct Case { const char* name; const char* filter; const char* expected; };
    const Case kCases[] = {
        {"pairs", "Bases de datos (*.mdb)|*.mdb|Todos|*.*", "Bases de datos (*.mdb);;Todos (*.*)"},
        {"several patterns", "Textos|*.txt;*.ini", "Textos (*.txt *.ini)"},
        {"the patterns win over the description's", " Viejo (*.old) |*.mdb", "Viejo (*.mdb)"},
        {"a description without patterns is dropped", "Todos|*.*|Sobra", "Todos (*.*)"},
        {"empty", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Semicolon-joined patterns become one space-separated list, and a trailing description
        // with no patterns vanishes.
        EXPECT_EQ(DialogoArchivo::FiltroQt(QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected));
    }
}

} // namespace
} // namespace qz
