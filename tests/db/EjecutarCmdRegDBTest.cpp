/*
 * Checks that EjecutarCmdRegDB runs an external program with an argument list and returns true
 * once it ends, with Qt events still processed while it waits. The error text is left alone on
 * success and set when the program cannot start.
 */
#include "db/EjecutarCmdRegDB.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(EjecutarCmdRegDB, WaitsForTheProgramWhileWindowEventsRun) {
    int ticks = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++ticks; });
    // The 10 ms ticks are counted only if the event loop keeps running during the wait.
    reloj.start(10);
    QString error = QStringLiteral("previo");
    QElapsedTimer transcurrido;
    transcurrido.start();
    EXPECT_TRUE(EjecutarCmdRegDB(QStringLiteral("sleep"), {QStringLiteral("0.3")}, &error));
    EXPECT_GE(transcurrido.elapsed(), 250);  // it waited for the end
    EXPECT_GT(ticks, 0);                      // and the event loop kept running
    EXPECT_EQ(error, QStringLiteral("previo"));
}

TEST(EjecutarCmdRegDB, EachArgumentReachesTheProgramWholeWithoutAShell) {
    QTemporaryDir dir;
    // If a shell parsed this name, its command would create "hecho"; passed whole, only the one
    // file appears.
    const QString nombre = dir.filePath(QStringLiteral("a b; touch hecho $(id) `id`.txt"));
    EXPECT_TRUE(EjecutarCmdRegDB(QStringLiteral("touch"), {nombre}));
    EXPECT_TRUE(QFile::exists(nombre));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hecho"))));
}

TEST(EjecutarCmdRegDB, AProgramThatCannotStartIsReported) {
    QString error;
    EXPECT_FALSE(EjecutarCmdRegDB(QStringLiteral("/no/existe/registrar"), {}, &error));
    EXPECT_EQ(error, QStringLiteral("Error al ejecutar el comando"));
}

}  // namespace
}  // namespace qz
