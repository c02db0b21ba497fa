#pragma once

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "core/Globals.h"
#include "db/DB_Dll.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/Connection.h"
#include "outside/data/DemoDatabase.h"
#include "outside/data/Recordset.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qz {

// The demo database, built once per test program and copied for each test
// into a temporary program folder, with the shared database object open on
// it as the start-up leaves it. Every box must be scripted by the test.
class StartupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        plantilla_ = new QTemporaryDir;
        SetProgramFolderForTest(plantilla_->path());
        demo::CreateDemoDatabase(plantilla_->filePath(QStringLiteral("DEMO.db")), QDate(2026, 3, 14),
                                 [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    static void TearDownTestSuite() {
        SetProgramFolderForTest({});
        delete plantilla_;
        plantilla_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        for (const char* archivo : {"DEMO.db", "QZ_ESTADISTICAS.db"})
            ASSERT_TRUE(QFile::copy(plantilla_->filePath(QString::fromLatin1(archivo)),
                                    carpeta.filePath(QString::fromLatin1(archivo))));
        // The installation key the demo passwords were scrambled with.
        const QStringList claves = QDir(plantilla_->path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& f : claves)
            if (!f.endsWith(QStringLiteral(".db"))) QFile::copy(plantilla_->filePath(f), carpeta.filePath(f));
        SetProgramFolderForTest(carpeta.path());
        temp_ = qgetenv("TEMP");
        qputenv("TEMP", carpeta.path().toLocal8Bit());
        Reinicia();
    }

    void TearDown() override {
        Reinicia();
        qputenv("TEMP", temp_);
        SetProgramFolderForTest(plantilla_->path());
    }

    // The main connection open on the copy of the demo database.
    void Conecta() {
        gDB().gServidor = QStringLiteral("SQLITE");
        gDB().gDBName = carpeta.filePath(QStringLiteral("DEMO.db"));
        gDB().OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(gDB().gOpenFlag);
    }

    static void Cierra(DB_Dll& db) {
        if (db.gCnn->State() == ado::adStateOpen) db.gCnn->Close();
        db.gCnn->Errors().Clear();
        db.gServidor.clear();
        db.gDBName.clear();
        db.gConnString.clear();
        db.gProveedor.clear();
        db.gUsuario.clear();
        db.gUserPassWord.clear();
        db.gEsAdmin = false;
        db.gOpenFlag = false;
    }

    static void Reinicia() {
        Cierra(gDB());
        Cierra(gDBEstadisticas());
        gUsuarioLogeado.clear();
        gClaveUsuario.clear();
        gUsuarioValidado.clear();
        gEsAdministrador = false;
        gCaja = QStringLiteral("1");
        gParametroAdicional.clear();
        gMenu.clear();
        gTablaConfiguracion.clear();
        gTimeOut = 45;
    }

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
    static void Ejecuta(const QString& sql) { gDB().gCnn->Execute(sql); }

    QTemporaryDir carpeta;
    ScriptedDialogs dialogos;

private:
    static inline QTemporaryDir* plantilla_ = nullptr;
    QByteArray temp_;
};

}  // namespace qz
