/*
 * Test fixture that builds one embedded database per suite from the demo schema statements, copies
 * that file into a fresh temporary folder for every test, and opens the shared database object on
 * the copy through the SQLITE server. SetUp must finish before any helper runs, because Ejecuta,
 * Consulta and Cuenta all go through gDB().gCnn, which the open creates. AlMostrar installs the
 * hook through which modal lookup dialogs are handed to the test. TearDown clears that hook, the
 * executable name, the program folder and the logged user, and restores TEMP, so no test's
 * settings reach the next one.
 */
#pragma once

#include "tests/outside/QtPrinters.h"

#include "tests/support/ResetDatabase.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "core/Globals.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "db/SqlLiterals.h"
#include "lookup/MuestraModal.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoSchema.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qz {

// An embedded database built from the project's schema script (once per
// suite, copied for each test) in a temporary program folder, the shared
// database object open on it, and the lookup dialogs driven by the test
// instead of a user. Every message box must be scripted.
class LookupTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. It creates the embedded file, runs every schema
    // statement on a private connection and closes it, so SetUp only has to copy a finished file.
    static void SetUpTestSuite() {
        plantilla_ = new QTemporaryDir;
        const QString ruta = plantilla_->filePath(QStringLiteral("lookup.db"));
        ado::CreateEmbeddedDatabaseFile(ruta);
        auto conexion = std::make_shared<ado::Connection>();
        conexion->Open(demo::EmbeddedConnectionString(ruta));
        for (const QString& sentencia : demo::DemoSchemaStatements()) conexion->Execute(sentencia);
        conexion->Close();
    }
    // Deleting the QTemporaryDir removes the template folder along with its file. The pointer goes
    // back to null for a later suite.
    static void TearDownTestSuite() {
        delete plantilla_;
        plantilla_ = nullptr;
    }

    // Each test works on its own copy of the template, so rows one test inserts never reach
    // another. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        ASSERT_TRUE(QFile::copy(plantilla_->filePath(QStringLiteral("lookup.db")),
                                carpeta.filePath(QStringLiteral("lookup.db"))));
        SetProgramFolderForTest(carpeta.path());
        // The shared object is reset before its server and file are set, so nothing from the
        // previous test survives into this open.
        test::ResetDatabaseObject(gDB());
        gDB().gServidor = QStringLiteral("SQLITE");
        gDB().gDBName = carpeta.filePath(QStringLiteral("lookup.db"));
        gDB().OpenServerADODB(false, 3, QString(), false, false);
        // This is checked before any helper runs, since every helper goes through gCnn.
        ASSERT_TRUE(gDB().gOpenFlag);
        gDB().gEsAdmin = true;  // statements run on the tables they name, without the users' copies
        gUsuarioLogeado = QStringLiteral("CAJERO1");
        // Kept so TearDown can put TEMP back once the test is over.
        temp_ = qgetenv("TEMP");
        qputenv("TEMP", carpeta.path().toLocal8Bit());  // the error dialog's log
    }

    void TearDown() override {
        SetModalShowForTest({});
        SetExecutableNameForTest({});
        qputenv("TEMP", temp_);
        test::ResetDatabaseObject(gDB());
        gUsuarioLogeado.clear();
        SetProgramFolderForTest({});
    }

    static void Ejecuta(const QString& sql) { gDB().gCnn->Execute(sql); }

    static void Configura(const QString& clave, const QString& valor) {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (") + SqlTextLiteral(clave) +
                QStringLiteral(", 'DATOS', ") + SqlTextLiteral(valor) + u')');
    }

    static void AgregaCaja(const QString& id, const QString& descripcion) {
        Ejecuta(QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion, UnidadNegocio) VALUES (") +
                SqlTextLiteral(id) + QStringLiteral(", ") + SqlTextLiteral(descripcion) + QStringLiteral(", '   1')"));
    }

    static std::shared_ptr<ado::Recordset> Consulta(const QString& sql) {
        auto rs = std::make_shared<ado::Recordset>();
        rs->Open(sql, gDB().gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        return rs;
    }

    static int Cuenta(const QString& tabla) {
        return CLng(Consulta(QStringLiteral("SELECT COUNT(*) FROM ") + tabla)->Fields(0).Value());
    }

    // The next lookup dialog is handed to `usuario` instead of waiting for one.
    template <class Dialogo>
    void AlMostrar(std::function<void(Dialogo&)> usuario) {
        // The hook counts every dialog it receives before checking the dialog's type. On the wrong
        // type the ASSERT leaves only the lambda, and usuario is not called.
        SetModalShowForTest([this, usuario](QDialog& d) {
            ++mostrados;
            auto* dialogo = dynamic_cast<Dialogo*>(&d);
            ASSERT_NE(dialogo, nullptr);
            // Activating the dialog and processing pending events first lets the simulated keys
            // and clicks in usuario reach it.
            d.activateWindow();
            QApplication::processEvents();
            usuario(*dialogo);
        });
    }

    QString archivo(const QString& nombre) const { return carpeta.filePath(nombre); }

    // Opening truncates any earlier contents. If the open fails, the helper ends before writing.
    void escribe(const QString& nombre, const QByteArray& bytes) const {
        QFile f(archivo(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir carpeta;
    ScriptedDialogs dialogos;
    // Counts the dialogs handed to the hooks that AlMostrar installs. Tests reset it when they
    // want to count one call only.
    int mostrados = 0;

private:
    static inline QTemporaryDir* plantilla_ = nullptr;
    QByteArray temp_;
};

}  // namespace qz
