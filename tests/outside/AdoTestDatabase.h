/*
 * Builds a temporary embedded database for the data-layer tests: it creates the file inside a
 * QTemporaryDir, runs SQL Server-dialect DDL through a Connection to make the schema, and seeds
 * two TA_CAJAS rows and a TA_CONTADOR 'N' counter at 0 that the tests count on. It hands out the
 * file path, a connection string and freshly opened connections on that file. The file disappears
 * along with the object, because QTemporaryDir removes its directory on destruction.
 */
#pragma once

#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/sqlite/SqliteEngine.h"

#include <QTemporaryDir>

#include <memory>

namespace qz::ado::test {

// A temporary embedded database holding the tiny schema the data-access
// tests need, written in SQL Server's dialect and run through the layer.
class AdoTestDatabase {
public:
    // dir_ is declared before file_, so it is constructed first and filePath has a directory to
    // work with; reordering the members would break this.
    AdoTestDatabase() : file_(dir_.filePath(QStringLiteral("prueba.db"))) {
        CreateEmbeddedDatabaseFile(file_);
        auto cn = open();
        // Every statement goes in one Execute, separated by \r\n. The PRIMARY KEY, REFERENCES,
        // CHECK and NOT NULL clauses are what the error tests break, and the box ids are
        // space-padded to four characters.
        cn->Execute(QStringLiteral(
            "CREATE TABLE TA_CAJAS (IdCajas char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL, "
            "UNegocio char(4) NULL)\r\n"
            "CREATE TABLE MV_MOVS (Id int NOT NULL PRIMARY KEY, IdCajas char(4) NOT NULL REFERENCES TA_CAJAS(IdCajas), "
            "Fecha datetime NULL, Importe money NULL, Cotizacion decimal(18,4) NULL, Cantidad smallint NULL "
            "CHECK (Cantidad >= 0), Peso float NULL, Activo bit NULL, Nota varchar(20) NULL)\r\n"
            "CREATE TABLE TA_CONTADOR (Clave varchar(10) NOT NULL PRIMARY KEY, Valor int NOT NULL)\r\n"
            "CREATE TABLE NUMEROS (Numero int NOT NULL PRIMARY KEY, Proceso int NOT NULL)\r\n"
            "CREATE TABLE NOTAS (Texto varchar(30) NULL, Orden int NULL)\r\n"
            "INSERT INTO TA_CAJAS (IdCajas, Descripcion, UNegocio) VALUES ('   1', 'Caja central', '   1')\r\n"
            "INSERT INTO TA_CAJAS (IdCajas, Descripcion, UNegocio) VALUES ('   2', 'Caja sucursal', NULL)\r\n"
            "INSERT INTO TA_CONTADOR (Clave, Valor) VALUES ('N', 0)"));
    }

    const QString& file() const { return file_; }
    QString connectionString() const {
        // Built from file_ on each call, so every connection opened from it works on the same
        // file.
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=sa;Pwd=;Connect Timeout=5;").arg(file_);
    }
    std::shared_ptr<Connection> open() const {
        auto cn = std::make_shared<Connection>();
        cn->Open(connectionString());
        return cn;
    }
    // The table name is appended to the text as is, and the single COUNT(*) field is converted
    // with CLng.
    static long count(Connection& cn, const QString& table) {
        auto rs = cn.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return CLng(rs->Fields(0).Value());
    }

private:
    QTemporaryDir dir_;
    QString file_;
};

}  // namespace qz::ado::test
