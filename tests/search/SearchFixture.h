#pragma once

#include "base/Dialogs.h"
#include "base/Variant.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoDatabase.h"
#include "outside/demo/DemoSchema.h"
#include "outside/demo/EmbeddedProcedures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qz::test {

// An embedded database with the suite's own schema and no rows: each test
// inserts what it needs where the reader can see it. Every message box must
// be scripted by the test.
class SearchDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        ado::RegisterEmbeddedProcedures();
        ruta = Archivo(QStringLiteral("BUSQUEDA.db"));
        cn = CreaBase(ruta);
    }

    // A database file of the suite's schema, and a connection open on it.
    static std::shared_ptr<ado::Connection> CreaBase(const QString& archivo) {
        ado::CreateEmbeddedDatabaseFile(archivo);
        auto c = std::make_shared<ado::Connection>();
        c->Open(demo::EmbeddedConnectionString(archivo));
        c->BeginTrans();
        for (const QString& sentencia : demo::DemoSchemaStatements()) c->Execute(sentencia);
        c->CommitTrans();
        return c;
    }

    QString Archivo(const QString& nombre) const { return carpeta_.filePath(nombre); }

    // The connection text a host hands the control.
    QString TextoConexion() const { return demo::EmbeddedConnectionString(ruta); }

    std::shared_ptr<ado::Connection> Abre() const {
        auto c = std::make_shared<ado::Connection>();
        c->Open(TextoConexion());
        return c;
    }

    void Ejecuta(const QString& sql) const { cn->Execute(sql); }

    Variant Valor(const QString& sql) const {
        auto rs = cn->Execute(sql);
        return rs->State() == ado::adStateOpen && !rs->EOF_() ? rs->Fields(0).Value() : Variant();
    }

    int Cuenta(const QString& tabla, const QString& condicion = QStringLiteral("1=1")) const {
        return CLng(Valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") + condicion));
    }

    void Caja(const QString& codigo, const QString& descripcion) const {
        Ejecuta(QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('%1', '%2')")
                    .arg(codigo, descripcion));
    }

    void Tarea(const QString& usuario, const QString& tarea) const {
        Ejecuta(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('%1', '%2')").arg(usuario, tarea));
    }

    void Ajuste(const QString& clave, const QString& valor) const {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('%1', 'DATOS', "
                               "'%2', '')")
                    .arg(clave, valor));
    }

    QString ruta;
    std::shared_ptr<ado::Connection> cn;
    ScriptedDialogs dialogos;

private:
    QTemporaryDir carpeta_;
};

}  // namespace qz::test
