#pragma once

#include "tests/support/OdbcDrivers.h"
#include "tests/support/ResetDatabase.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "db/DB_Dll.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qz {

// The demo database, built once per test suite and copied for each test into
// a temporary program folder together with the installation key its
// passwords were scrambled with. Every box must be scripted by the test.
class DemoCopyTest : public ::testing::Test {
protected:
    static inline const QDate kHoy{2026, 3, 14};

    static void SetUpTestSuite() {
        plantilla_ = new QTemporaryDir;
        SetProgramFolderForTest(plantilla_->path());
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
        for (const QString& archivo : QDir(plantilla_->path()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(plantilla_->filePath(archivo), carpeta.filePath(archivo)));
        SetProgramFolderForTest(carpeta.path());
        temp_ = qgetenv("TEMP");
        qputenv("TEMP", carpeta.path().toLocal8Bit());
        ruta = carpeta.filePath(QStringLiteral("DEMO.db"));
        Reinicia();
    }

    void TearDown() override {
        Reinicia();
        qputenv("TEMP", temp_);
        SetProgramFolderForTest(plantilla_->path());
    }

    // What each test starts from and leaves behind: the shared database
    // objects closed, and whatever program-wide state the suite touches.
    virtual void Reinicia() {
        test::ResetDatabaseObject(gDB());
        test::ResetDatabaseObject(gDBEstadisticas());
    }

    // The main connection open on this test's copy of the demo database.
    void Conecta() {
        gDB().gServidor = QStringLiteral("SQLITE");
        gDB().gDBName = ruta;
        gDB().OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
    }

    // The main connection open on this test's copy over one road to a SQLite
    // file: "SQLITE" the embedded engine, "QZODBC" SQLite's ODBC driver, for
    // which the program folder is made ready as an installation makes it.
    void ConectaPor(const QString& servidor) {
        if (servidor == QLatin1String("QZODBC")) {
            const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
            ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
        }
        test::ResetDatabaseObject(gDB());
        gDB().gServidor = servidor;
        gDB().gDBName = ruta;
        gDB().OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
    }

    // The roads ConectaPor takes whose driver this machine has.
    static std::vector<QString> Caminos() {
        std::vector<QString> caminos{QStringLiteral("SQLITE")};
        if (test::SqliteOdbcDriverInstalled()) caminos.push_back(QStringLiteral("QZODBC"));
        return caminos;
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
        return rs->EOF_() ? Variant() : rs->Fields(0).Value();
    }

    static int Cuenta(const QString& tabla, const QString& condicion = QStringLiteral("1=1")) {
        return CLng(Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + condicion));
    }

    QTemporaryDir carpeta;
    QString ruta;
    ScriptedDialogs dialogos;

    // The folder every test's copy comes from; a suite that wants another
    // database builds its own "DEMO.db" there.
    static inline QTemporaryDir* plantilla_ = nullptr;

private:
    QByteArray temp_;
};

}  // namespace qz
