/*
 * Provides CoreTest, the fixture for core tests that need the database. The suite builds the demo
 * database once in a template folder. Each test copies it into its own folder, points the program
 * folder and TEMP there, and opens gDB() on the copy with ADMIN logged in. Reinicia closes both
 * shared database objects and resets the program-wide settings, both before the connection opens
 * and after the test, so no test sees another's state. Helper methods run and read SQL on the open
 * connection.
 */
#pragma once

#include "tests/support/ResetDatabase.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "core/Globals.h"
#include "core/StatementBatch.h"
#include "db/DB_Dll.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/Connection.h"
#include "outside/data/DemoDatabase.h"
#include "outside/data/Recordset.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qz {

// The demo database, built once per test program and copied for each test
// into a temporary program folder, with the shared database object open on
// it. Every box must be scripted by the test.
class CoreTest : public ::testing::Test {
protected:
    // A fixed today keeps the demo data and its periods the same on every run.
    static inline const QDate kHoy{2026, 3, 14};

    static void SetUpTestSuite() {
        plantilla_ = new QTemporaryDir;
        SetProgramFolderForTest(plantilla_->path());
        // The builder is given the program's own text encoding to use for the values it stores
        // encoded.
        demo::CreateDemoDatabase(plantilla_->filePath(QStringLiteral("DEMO.db")), kHoy,
                                 [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    static void TearDownTestSuite() {
        SetProgramFolderForTest({});
        delete plantilla_;
        plantilla_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        // Both database files must exist in the template; a failed copy stops the test.
        for (const char* archivo : {"DEMO.db", "QZ_ESTADISTICAS.db"})
            ASSERT_TRUE(QFile::copy(plantilla_->filePath(QString::fromLatin1(archivo)),
                                    carpeta.filePath(QString::fromLatin1(archivo))));
        SetProgramFolderForTest(carpeta.path());
        temp_ = qgetenv("TEMP");
        // TEMP points into the test folder, so files the code writes there go away with it.
        qputenv("TEMP", carpeta.path().toLocal8Bit());
        Reinicia();
        ruta = carpeta.filePath(QStringLiteral("DEMO.db"));
        gDB().gServidor = QStringLiteral("SQLITE");
        gDB().gDBName = ruta;
        gDB().OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
        gUsuarioLogeado = QStringLiteral("ADMIN");
    }

    void TearDown() override {
        Reinicia();
        qputenv("TEMP", temp_);
        // The program folder goes back to the template, not to empty, because the template stays
        // alive for the next test.
        SetProgramFolderForTest(plantilla_->path());
    }

    static void Reinicia() {
        test::ResetDatabaseObject(gDB());
        test::ResetDatabaseObject(gDBEstadisticas());
        gUsuarioLogeado.clear();
        gTablaConfiguracion.clear();
        gCampos.clear();
        gTimeOut = 45;
        gUtilizarFechaDia = false;
        gCantidadDecimales.clear();
        gUnidadNegocio = QStringLiteral("   1");
        // The colours and the unit go back to fixed values, so tests that read them start from
        // 0xFFFFFF, 0 and unit "   1".
        gColorFondo = 0xFFFFFF;
        gColorLetra = 0;
    }

    // Statements the test needs; a failure fails the test.
    static void Ejecuta(const QString& sql) { gDB().gCnn->Execute(sql); }

    static std::shared_ptr<ado::Recordset> Consulta(const QString& sql) {
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(sql, gDB().gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        return rs;
    }

    static Variant Valor(const QString& sql) {
        auto rs = Consulta(sql);
        // Returns an empty Variant when the query finds no row.
        return rs->EOF_() ? Variant() : rs->Fields(0).Value();
    }

    // The condition is pasted into the SQL as it stands, so any quotes in it must already be
    // doubled.
    static int Cuenta(const QString& tabla, const QString& condicion = QStringLiteral("1=1")) {
        return CLng(Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + condicion));
    }

    QTemporaryDir carpeta;
    QString ruta;
    ScriptedDialogs dialogos;

private:
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static inline QTemporaryDir* plantilla_ = nullptr;
    QByteArray temp_;
};

}  // namespace qz
