// A table's text columns have the width and the type the table declares on
// both roads to a SQLite file: the SQLite ODBC driver names a column's type
// without its size ("VARCHAR"), and a recordset that took that for the
// width refused every text longer than one character.
#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/outside/QtPrinters.h"
#include "tests/support/OdbcDrivers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

namespace qz::ado {
namespace {

QString CreaBase(const QTemporaryDir& carpeta) {
    const QString archivo = carpeta.filePath(QStringLiteral("ANCHOS.db"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE ANCHOS (Id int NOT NULL PRIMARY KEY, Proceso varchar(12) NULL, "
                           "Tipo char(4) NULL, Nombre nvarchar (6) NULL, Nota text NULL, Importe money NULL);"
                           "CREATE VIEW V_ANCHOS AS SELECT Id, Proceso AS Paso FROM ANCHOS;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    return archivo;
}

std::vector<const Camino*> Caminos() {
    std::vector<const Camino*> caminos;
    for (const Camino& camino : kCaminos)
        if (std::string(camino.nombre) == "embedded engine" || test::SqliteOdbcDriverInstalled()) caminos.push_back(&camino);
    return caminos;
}

// Each column of a read: its name, ADO type and width.
QString Columnas(const std::shared_ptr<Connection>& cn, const QString& sql) {
    auto rs = std::make_shared<Recordset>();
    rs->Open(sql, cn, adOpenForwardOnly, adLockReadOnly);
    QString out;
    for (int c = 0; c < rs->Fields().Count(); ++c)
        out += QStringLiteral("%1 %2 %3; ").arg(rs->Fields(c).Name()).arg(rs->Fields(c).Type()).arg(rs->Fields(c).DefinedSize());
    rs->Close();
    return out;
}

TEST(ColumnWidthsBothRoads, AReadGivesEachColumnTheTypeAndWidthTheTableDeclares) {
    QTemporaryDir carpeta;
    const QString archivo = CreaBase(carpeta);
    const char* const lecturas[] = {
        "SELECT * FROM ANCHOS",
        "SELECT a.Proceso AS Otro, a.Tipo FROM ANCHOS a WHERE a.Id = 0",
        "SELECT x.Nombre FROM (SELECT Nombre FROM ANCHOS) x",
        "SELECT Paso FROM V_ANCHOS",
    };
    std::map<std::string, std::map<std::string, QString>> dicho;  // read -> road -> columns
    for (const Camino* camino : Caminos()) {
        SCOPED_TRACE(camino->nombre);
        auto cn = Abre(*camino, archivo);
        for (const char* lectura : lecturas) dicho[lectura][camino->nombre] = Columnas(cn, QString::fromLatin1(lectura));
        cn->Close();
    }
    EXPECT_EQ(dicho["SELECT * FROM ANCHOS"]["embedded engine"],
              QStringLiteral("Id %1 4; Proceso %2 12; Tipo %3 4; Nombre %4 6; Nota %5 2147483647; Importe %6 8; ")
                  .arg(adInteger)
                  .arg(adVarChar)
                  .arg(adChar)
                  .arg(adVarWChar)
                  .arg(adLongVarChar)
                  .arg(adCurrency));
    for (auto& [lectura, porCamino] : dicho) {
        SCOPED_TRACE(lectura);
        if (porCamino.count("SQLite ODBC driver")) {
            EXPECT_EQ(porCamino["SQLite ODBC driver"], porCamino["embedded engine"]);
        }
    }
}

// A text as wide as its column is written through a recordset and read back
// whole; one character more is refused, in the same words, on both roads.
TEST(ColumnWidthsBothRoads, ARecordsetWritesATextAsWideAsItsColumnAndRefusesOneMore) {
    struct Caso {
        const char* columna;
        QString cabe;
    };
    const Caso casos[] = {
        {"Proceso", QStringLiteral("GrabaAsiento")},
        {"Tipo", QStringLiteral("PAGO")},
        {"Nombre", QStringLiteral("Ñandú ")},
    };
    QTemporaryDir carpeta;
    const QString archivo = CreaBase(carpeta);
    std::map<std::string, std::map<std::string, QString>> rechazo;  // column -> road -> words
    int id = 0;
    for (const Camino* camino : Caminos()) {
        SCOPED_TRACE(camino->nombre);
        auto cn = Abre(*camino, archivo);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.columna);
            const QString columna = QString::fromLatin1(c.columna);
            auto rs = std::make_shared<Recordset>();
            rs->Open(QStringLiteral("SELECT * FROM ANCHOS WHERE Id = -1"), cn, adOpenDynamic, adLockOptimistic);
            rs->AddNew();
            rs->Fields(QStringLiteral("Id")).setValue(Variant(int32_t{++id}));
            rs->Fields(columna).setValue(Variant(c.cabe));
            try {
                rs->Fields(columna).setValue(Variant(c.cabe + u'x'));
                ADD_FAILURE() << "a text one character wider than its column was taken";
            } catch (const VbError& e) {
                rechazo[c.columna][camino->nombre] = e.description;
            }
            rs->Update();
            rs->Close();
            const auto leido = cn->Execute(QStringLiteral("SELECT %1 FROM ANCHOS WHERE Id = %2").arg(columna).arg(id));
            EXPECT_EQ(CStr(leido->Fields(0).Value()), c.cabe);
        }
        cn->Close();
    }
    EXPECT_EQ(rechazo["Proceso"]["embedded engine"],
              QStringLiteral("La operación de varios pasos generó errores. El valor es más largo que el campo Proceso "
                             "(12 caracteres)."));
    for (auto& [columna, porCamino] : rechazo) {
        SCOPED_TRACE(columna);
        if (porCamino.count("SQLite ODBC driver")) {
            EXPECT_EQ(porCamino["SQLite ODBC driver"], porCamino["embedded engine"]);
        }
    }
}

// Another program makes the table anew with wider texts: the next read of
// the same statement gives the new width on both roads.
TEST(ColumnWidthsBothRoads, ATableAnotherProgramMadeAnewIsReadWithItsNewWidth) {
    QTemporaryDir carpeta;
    const QString archivo = CreaBase(carpeta);
    const QString lectura = QStringLiteral("SELECT Proceso FROM ANCHOS");
    for (const Camino* camino : Caminos()) {
        SCOPED_TRACE(camino->nombre);
        auto cn = Abre(*camino, archivo);
        const QString antes = Columnas(cn, lectura);
        sqlite3* otro = nullptr;
        ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(otro,
                               "DROP VIEW V_ANCHOS; DROP TABLE ANCHOS; "
                               "CREATE TABLE ANCHOS (Id int NOT NULL PRIMARY KEY, Proceso varchar(40) NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(otro);
        EXPECT_EQ(antes, QStringLiteral("Proceso %1 12; ").arg(adVarChar));
        EXPECT_EQ(Columnas(cn, lectura), QStringLiteral("Proceso %1 40; ").arg(adVarChar));
        cn->Close();
        // The next road starts from the table as it was.
        ASSERT_TRUE(QFile::remove(archivo));
        CreaBase(carpeta);
    }
}

}  // namespace
}  // namespace qz::ado
