#pragma once

#include "tests/support/Plazos.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace qz::test {

// Starts qzremes offscreen on the program folder `home` with the parameter
// string, as the suite's menu does, closing by itself once its form is ready
// for typing; it must end well (a box on screen would keep it waiting).
inline void IniciaYCierraSolo(const QString& home, const QStringList& parametros) {
    QProcess qzremes;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QZREMES_HOME"), home);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("QZREMES_CIERRA_AL_INICIAR"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("TEMP"), home);
    qzremes.setProcessEnvironment(entorno);
    qzremes.start(QStringLiteral(QZREMES_BIN), parametros);
    ASSERT_TRUE(qzremes.waitForFinished(kPlazoMs)) << qzremes.readAllStandardError().toStdString();
    EXPECT_EQ(qzremes.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(qzremes.exitCode(), 0) << qzremes.readAllStandardError().toStdString();
}

// After the program ended normally, the database file alone holds every
// write of the run (the access row): its write-ahead log was emptied into it
// and removed, so a copy of the file by itself is the whole database.
inline void ElArchivoSoloLoTieneTodo(const QString& base) {
    EXPECT_FALSE(QFile::exists(base + QStringLiteral("-wal"))) << "the log stayed beside the file";
    QTemporaryDir aparte;
    const QString copia = aparte.filePath(QStringLiteral("copia.db"));
    ASSERT_TRUE(QFile::copy(base, copia));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copia.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Control_Acceso", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace qz::test
