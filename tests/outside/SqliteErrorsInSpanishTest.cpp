// What SQLite reports, through its C API (extended codes) or through its ODBC
// driver ("[SQLite]... (19)", mostly the primary code), reaches the user in
// Spanish: SQL Server's Spanish wording for refused rows and for the faults
// the server shares, the program's own sentences naming the file for a
// damaged, lost, locked, full or read-only file. The native numbers and
// states the program acts on stay SQL Server's.
#include "outside/data/ado/Connection.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/outside/QtPrinters.h"
#include "tests/outside/SqliteEnglish.h"
#include "tests/support/OdbcDrivers.h"
#include "base/VbError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

namespace qz::sql {
namespace {

using test::SqliteEnglishIn;

// Used only as text inside the expected messages; no file is opened at this path, and its folder
// "/datos" appears in the read-only message.
const QString kFile = QStringLiteral("/datos/EMPRESA.db");

// One SQLite failure as either road reports it, with the SQL Server native number, SQLSTATE and
// Spanish description it must be mapped to.
struct Case {
    const char* name;
    // A SQLite primary or extended result code; 0 for a message the driver gives with no SQLite
    // code.
    int code;
    const char* message;    // as the C API or the ODBC driver gives it
    const char* statement;  // names the verb
    // The SQL Server native error number the mapping must keep.
    int native;
    // The SQLSTATE the mapping must give.
    const char* state;
    // The Spanish description expected, byte for byte.
    const char* description;
};

TEST(SqliteErrorsInSpanish, EachFailureKeepsItsNumberAndStateAndReadsInSpanish) {
    // ODBC cases pass only the primary code, with the code repeated in parentheses at the end of
    // the message, while C API cases pass extended codes.
    const Case cases[] = {
        {"duplicate primary key", SQLITE_CONSTRAINT_PRIMARYKEY,
         "UNIQUE constraint failed: V_MV_CTROL_CPTE.TC, V_MV_CTROL_CPTE.NUMERO", "INSERT INTO V_MV_CTROL_CPTE", 2627,
         "23000",
         "Infracción de la restricción PRIMARY KEY 'PK_V_MV_CTROL_CPTE'. No se puede insertar una clave duplicada en "
         "el objeto 'dbo.V_MV_CTROL_CPTE'."},
        {"duplicate key over ODBC", SQLITE_CONSTRAINT, "[SQLite]UNIQUE constraint failed: V_MV_CTROL_CPTE.TC (19)",
         "INSERT INTO V_MV_CTROL_CPTE", 2627, "23000",
         "Infracción de la restricción PRIMARY KEY 'PK_V_MV_CTROL_CPTE'. No se puede insertar una clave duplicada en "
         "el objeto 'dbo.V_MV_CTROL_CPTE'."},
        {"duplicate in a unique index", SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: MA_CUENTAS.TITULO",
         "INSERT INTO MA_CUENTAS", 2627, "23000",
         "Infracción de la restricción UNIQUE KEY 'UQ_MA_CUENTAS'. No se puede insertar una clave duplicada en el "
         "objeto 'dbo.MA_CUENTAS'."},
        {"unknown account", SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", "INSERT INTO MV_ASIENTOS",
         547, "23000", "Instrucción INSERT en conflicto con la restricción FOREIGN KEY."},
        {"account in use, over ODBC", SQLITE_CONSTRAINT, "[SQLite]FOREIGN KEY constraint failed (19)",
         "DELETE FROM MA_CUENTAS", 547, "23000", "Instrucción DELETE en conflicto con la restricción REFERENCE."},
        {"check over ODBC", SQLITE_CONSTRAINT, "[SQLite]CHECK constraint failed: TITULO IN (0, 1) (19)",
         "UPDATE MA_CUENTAS SET TITULO = 5", 547, "23000",
         "Instrucción UPDATE en conflicto con la restricción CHECK \"TITULO IN (0, 1)\"."},
        {"missing value over ODBC", SQLITE_CONSTRAINT, "[SQLite]NOT NULL constraint failed: MV_ASIENTOS.Cuenta (19)",
         "INSERT INTO MV_ASIENTOS", 515, "23000",
         "No se puede insertar el valor NULL en la columna 'Cuenta', tabla 'dbo.MV_ASIENTOS'; la columna no admite "
         "valores NULL. Error de INSERT."},
        {"missing value in an update", SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: TA_CAJAS.Descripcion",
         "UPDATE TA_CAJAS SET Descripcion = NULL", 515, "23000",
         "No se puede insertar el valor NULL en la columna 'Descripcion', tabla 'dbo.TA_CAJAS'; la columna no admite "
         "valores NULL. Error de UPDATE."},
        {"a trigger's refusal", SQLITE_CONSTRAINT_TRIGGER, "La caja no existe.", "", 50000, "23000",
         "La caja no existe."},
        {"a trigger's refusal over ODBC", SQLITE_CONSTRAINT, "[SQLite]La caja no existe. (19)", "", 0, "23000",
         "La caja no existe."},
        {"a trigger's refusal without words", SQLITE_CONSTRAINT_TRIGGER, "", "", 50000, "23000",
         "Un desencadenador rechazó la fila."},
        {"another constraint", SQLITE_CONSTRAINT_FUNCTION, "constraint failed", "", 0, "23000",
         "Una restricción de la base de datos rechazó la fila."},
        {"missing table", SQLITE_ERROR, "no such table: NO_EXISTE", "", 208, "42S02",
         "El nombre de objeto 'NO_EXISTE' no es válido."},
        {"missing column over ODBC", SQLITE_ERROR, "[SQLite]no such column: Importe2 (1)", "", 207, "42S22",
         "El nombre de columna 'Importe2' no es válido."},
        {"syntax", SQLITE_ERROR, "near \"SELEC\": syntax error", "", 102, "42000",
         "Sintaxis incorrecta cerca de 'SELEC'."},
        {"incomplete text over ODBC", SQLITE_ERROR, "[SQLite]incomplete input (1)", "", 102, "42000",
         "Sintaxis incorrecta: la instrucción está incompleta."},
        {"a stray character", SQLITE_ERROR, "unrecognized token: \"#\"", "", 102, "42000",
         "Sintaxis incorrecta cerca de '#'."},
        {"unknown function", SQLITE_ERROR, "no such function: SOUNDEX", "", 0, "42000",
         "'SOUNDEX' no es un nombre de función reconocido."},
        {"integer overflow", SQLITE_ERROR, "[SQLite]integer overflow (1)", "", 0, "42000",
         "Desbordamiento aritmético: el resultado no cabe en un número entero."},
        {"commit without a transaction over ODBC", SQLITE_ERROR,
         "[SQLite]cannot commit - no transaction is active (1)", "", 0, "42000",
         "La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."},
        {"words it does not know", SQLITE_ERROR, "[SQLite]something new (1)", "", 0, "42000",
         "Error de la base de datos SQLite: something new"},
        {"damaged file", SQLITE_CORRUPT, "database disk image is malformed", "", 824, "HY000",
         "El archivo de la base de datos \"/datos/EMPRESA.db\" está dañado o no es una base de datos (la estructura "
         "interna del archivo no es coherente)."},
        {"damaged index", SQLITE_CORRUPT_INDEX, "database disk image is malformed", "", 824, "HY000",
         "El archivo de la base de datos \"/datos/EMPRESA.db\" está dañado o no es una base de datos (un índice está "
         "dañado)."},
        {"damaged schema", SQLITE_CORRUPT, "malformed database schema (IX_CAJAS) - invalid rootpage", "", 824, "HY000",
         "El archivo de la base de datos \"/datos/EMPRESA.db\" está dañado o no es una base de datos (el esquema está "
         "dañado en 'IX_CAJAS')."},
        {"no database over ODBC", SQLITE_NOTADB, "[SQLite]file is not a database (26)", "", 824, "HY000",
         "El archivo de la base de datos \"/datos/EMPRESA.db\" está dañado o no es una base de datos (el archivo no "
         "tiene el formato de una base de datos)."},
        {"file out of reach", SQLITE_IOERR_READ, "disk I/O error", "", 11, "08S01",
         "Se perdió el acceso al archivo de la base de datos \"/datos/EMPRESA.db\" (no se pudo leer el disco). "
         "Compruebe que el archivo y su disco estén disponibles, e intente nuevamente."},
        {"file out of reach over ODBC", SQLITE_IOERR, "[SQLite]disk I/O error (10)", "", 11, "08S01",
         "Se perdió el acceso al archivo de la base de datos \"/datos/EMPRESA.db\" (error de entrada o salida del "
         "disco). Compruebe que el archivo y su disco estén disponibles, e intente nuevamente."},
        {"the driver cannot open the file", SQLITE_CANTOPEN, "[SQLite]connect failed", "", 11, "08S01",
         "Se perdió el acceso al archivo de la base de datos \"/datos/EMPRESA.db\" (no se puede abrir el archivo). "
         "Compruebe que el archivo y su disco estén disponibles, e intente nuevamente."},
        {"file replaced under the connection", SQLITE_READONLY_DBMOVED, "attempt to write a readonly database", "", 11,
         "08S01",
         "Se perdió el acceso al archivo de la base de datos \"/datos/EMPRESA.db\" (el archivo fue movido, borrado o "
         "reemplazado). Compruebe que el archivo y su disco estén disponibles, e intente nuevamente."},
        {"lock wait over ODBC", SQLITE_BUSY, "[SQLite]database is locked (5)", "", 1222, "HYT00",
         "La base de datos \"/datos/EMPRESA.db\" está bloqueada por otro usuario o programa que está grabando, y no se "
         "liberó dentro del tiempo de espera: no se grabó nada. Intente nuevamente en unos instantes."},
        {"a log being recovered", SQLITE_BUSY_RECOVERY, "database is locked", "", 1222, "HYT00",
         "La base de datos \"/datos/EMPRESA.db\" está bloqueada por otro usuario o programa que está grabando, y no se "
         "liberó dentro del tiempo de espera (otro programa está recuperando su registro de escritura): no se grabó "
         "nada. Intente nuevamente en unos instantes."},
        {"table locked", SQLITE_LOCKED, "database table is locked", "", 1222, "HYT00",
         "Una tabla de la base de datos \"/datos/EMPRESA.db\" está bloqueada por otra conexión o instrucción de este "
         "programa: no se grabó nada. Intente nuevamente en unos instantes."},
        {"write conflict", SQLITE_BUSY_SNAPSHOT, "database is locked", "", 1205, "40001",
         "Otro usuario o programa grabó en la base de datos \"/datos/EMPRESA.db\" mientras esta transacción la leía, y "
         "la transacción ya no puede grabar."},
        {"disk full", SQLITE_FULL, "database or disk is full", "", 1105, "HY000",
         "No hay espacio libre en el disco de la base de datos \"/datos/EMPRESA.db\": no se grabó nada. Libere espacio "
         "en ese disco e intente nuevamente."},
        {"read-only over ODBC", SQLITE_READONLY, "[SQLite]attempt to write a readonly database (8)", "", 3906, "25000",
         "No se puede escribir en la base de datos \"/datos/EMPRESA.db\": el archivo o la carpeta \"/datos\" es de "
         "sólo lectura."},
        {"read-only as the engine tells it", SQLITE_READONLY,
         "No se puede escribir en la base de datos \"/datos/EMPRESA.db\": el archivo \"/datos/EMPRESA.db\" es de "
         "sólo lectura.",
         "", 3906, "25000",
         "No se puede escribir en la base de datos \"/datos/EMPRESA.db\": el archivo \"/datos/EMPRESA.db\" es de "
         "sólo lectura."},
        {"too big", SQLITE_TOOBIG, "[SQLite]string or blob too big (18)", "", 0, "22003",
         "Un texto o un valor binario supera el tamaño máximo que admite la base de datos."},
        {"the money sum's own overflow over ODBC", SQLITE_RANGE,
         "[SQLite]La suma de importes supera el mayor importe que se puede guardar (922.337.203.685.477,5807). (25)",
         "", 0, "22003",
         "La suma de importes supera el mayor importe que se puede guardar (922.337.203.685.477,5807)."},
        {"type mismatch", SQLITE_MISMATCH, "datatype mismatch", "", 0, "22018",
         "El tipo de datos de un valor no es el que la columna admite."},
        {"out of memory", SQLITE_NOMEM, "out of memory", "", 701, "HY001",
         "No hay suficiente memoria del sistema para ejecutar esta consulta."},
        {"interrupted", SQLITE_INTERRUPT, "interrupted", "", 0, "HY000",
         "La instrucción fue interrumpida antes de terminar."},
        {"schema changed", SQLITE_SCHEMA, "database schema has changed", "", 0, "HY000",
         "La estructura de la base de datos cambió."},
        {"the driver's own words", 0, "[SQLite]not connected", "", 0, "HY000", "No hay conexión con la base de datos."},
    };
    // SCOPED_TRACE names the case, so a failure shows which row of the table broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statement lets the mapping name the verb, INSERT, UPDATE or DELETE, in constraint
        // messages; the file path goes into the messages about the file.
        const MappedError e = MapSqliteError(c.code, QString::fromUtf8(c.message), QString::fromUtf8(c.statement), kFile);
        EXPECT_EQ(e.nativeError, c.native);
        EXPECT_EQ(e.sqlState, QString::fromLatin1(c.state));
        EXPECT_EQ(e.description, QString::fromUtf8(c.description));
    }
}

// Whatever code SQLite returns with its own words for it, on either road,
// the description holds none of them.
TEST(SqliteErrorsInSpanish, NoCodeLeavesSqlitesEnglishInTheDescription) {
    // Every primary code from SQLITE_ERROR through SQLITE_NOTADB, skipping the two no statement
    // returns.
    for (int primary = SQLITE_ERROR; primary <= SQLITE_NOTADB; ++primary) {
        if (primary == SQLITE_NOTFOUND || primary == SQLITE_EMPTY) continue;  // never a statement's result
        // Extended codes are the primary code plus a multiple of 256; this tries 40 per primary,
        // for example 5, 261, 517 and so on for SQLITE_BUSY, including numbers SQLite has no
        // meaning for.
        for (int extended = primary; extended < primary + (40 << 8); extended += 1 << 8) {
            // sqlite3_errstr gives SQLite's own English words for each code, which is what the
            // mapping must not pass through.
            const QString words = QString::fromUtf8(sqlite3_errstr(extended));
            // Each code is tried with the C API's bare words and with the ODBC driver's
            // "[SQLite]words (primary)" form.
            for (const QString& message : {words, QStringLiteral("[SQLite]%1 (%2)").arg(words).arg(primary)}) {
                SCOPED_TRACE(QStringLiteral("%1: %2").arg(extended).arg(message).toStdString());
                const QString told = MapSqliteError(extended, message, {}, kFile).description;
                // SqliteEnglishIn returns the first English word it finds, so an empty result
                // means none is left.
                EXPECT_EQ(SqliteEnglishIn(told), QString()) << told.toStdString();
            }
        }
    }
}

// A plain database as both roads read it: the driver opens the file
// without the program's collation.
QString CreaBase(const QTemporaryDir& carpeta) {
    // The file is made with the plain C API, outside any program connection.
    const QString archivo = carpeta.filePath(QStringLiteral("EMPRESA.db"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    // Page size is fixed at 4096 so DaniaMovimientos can find a page's offset; MV_MOVS refers to
    // the one row in TA_CAJAS, which the foreign-key cases below rely on.
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size = 4096;"
                           "CREATE TABLE TA_CAJAS (IdCajas char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50));"
                           "CREATE TABLE MV_MOVS (Id int NOT NULL PRIMARY KEY, "
                           "IdCajas char(4) NOT NULL REFERENCES TA_CAJAS (IdCajas));"
                           "INSERT INTO TA_CAJAS VALUES ('   1', 'Caja 1');"
                           "INSERT INTO MV_MOVS VALUES (1, '   1');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    return archivo;
}

// The root page of the table of movements overwritten: the schema still reads.
void DaniaMovimientos(const QString& archivo) {
    // Reads the root page number of MV_MOVS from the schema before overwriting that page.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'MV_MOVS'", -1, &st, nullptr);
    const int pagina = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Page 1 holds the file header and the schema, so the root page must lie beyond it for the
    // schema to stay readable.
    ASSERT_GT(pagina, 1);
    QFile file(archivo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Page numbers start at 1, so page n begins at (n - 1) * 4096; a root page of 3 gives offset
    // 8192.
    ASSERT_TRUE(file.seek(qint64(pagina - 1) * 4096));
    // The whole page is overwritten with one repeated fill byte.
    file.write(QByteArray(4096, '\xA5'));
}

// The first entry of the error list of a text the connection refuses.
ado::Error Rechazo(ado::Connection& cn, const QString& sql) {
    // A text that does not throw fails the test; a thrown VbError and every entry on the
    // connection's error list must be free of SQLite's English.
    try {
        cn.Execute(sql);
        ADD_FAILURE() << "went through: " << sql.toStdString();
    } catch (const VbError& e) {
        EXPECT_EQ(SqliteEnglishIn(e.description), QString()) << e.description.toStdString();
        for (const ado::Error& entry : cn.Errors().All())
            EXPECT_EQ(SqliteEnglishIn(entry.Description()), QString()) << entry.Description().toStdString();
    }
    // Returns a default Error when the list is empty, so callers can still read its fields.
    return cn.Errors().Count() > 0 ? cn.Errors().Item(0) : ado::Error();
}

// A duplicate key, a missing foreign row, a row others refer to, a file
// another program keeps locked and a damaged file are told in the same Spanish words on the
// embedded engine and over the SQLite ODBC driver.
TEST(SqliteErrorsInSpanish, TheSameSpanishWordsOnBothRoads) {
    QTemporaryDir carpeta;
    const QString archivo = CreaBase(carpeta);
    std::map<std::string, std::map<std::string, QString>> dicho;  // case -> road -> description
    for (const ado::Camino& camino : ado::kCaminos) {
        // The ODBC road runs only where the SQLite ODBC driver is installed; the embedded engine
        // always runs.
        if (std::string(camino.nombre) != "embedded engine" && !test::SqliteOdbcDriverInstalled()) continue;
        SCOPED_TRACE(camino.nombre);
        auto cn = ado::Abre(camino, archivo);
        const ado::Error duplicada = Rechazo(*cn, QStringLiteral("INSERT INTO TA_CAJAS VALUES ('   1', 'otra')"));
        EXPECT_EQ(duplicada.NativeError(), 2627);
        dicho["duplicate key"][camino.nombre] = duplicada.Description();
        // A duplicate key leaves two entries, the second saying the statement was ended.
        ASSERT_EQ(cn->Errors().Count(), 2);
        EXPECT_EQ(cn->Errors().Item(1).Description(), QStringLiteral("Se terminó la instrucción."));
        // No row in TA_CAJAS has '  99', so the foreign key refuses the new movement.
        const ado::Error sinCaja = Rechazo(*cn, QStringLiteral("INSERT INTO MV_MOVS VALUES (2, '  99')"));
        EXPECT_EQ(sinCaja.NativeError(), 547);
        dicho["foreign key"][camino.nombre] = sinCaja.Description();
        // MV_MOVS still refers to this row, so the delete is refused.
        const ado::Error enUso = Rechazo(*cn, QStringLiteral("DELETE FROM TA_CAJAS WHERE IdCajas = '   1'"));
        EXPECT_EQ(enUso.NativeError(), 547);
        dicho["row in use"][camino.nombre] = enUso.Description();

        // A second connection of its own takes the write lock with BEGIN IMMEDIATE and holds it
        // while the insert waits.
        sqlite3* otro = nullptr;
        ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &otro), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Shortens the time the insert waits for the lock before it is refused.
        cn->setCommandTimeout(1);
        const ado::Error bloqueada = Rechazo(*cn, QStringLiteral("INSERT INTO TA_CAJAS VALUES ('   2', 'Caja 2')"));
        // The lock is released and the other connection closed before the next road opens the
        // file.
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
        EXPECT_EQ(bloqueada.NativeError(), 1222);
        dicho["locked file"][camino.nombre] = bloqueada.Description();
        cn->Close();
    }
    // The damage is done only after both roads have closed, and the second loop opens a fresh
    // connection on each road.
    DaniaMovimientos(archivo);
    for (const ado::Camino& camino : ado::kCaminos) {
        if (std::string(camino.nombre) != "embedded engine" && !test::SqliteOdbcDriverInstalled()) continue;
        SCOPED_TRACE(camino.nombre);
        auto cn = ado::Abre(camino, archivo);
        // Reading MV_MOVS touches the overwritten root page, so the file is reported as damaged.
        const ado::Error daniada = Rechazo(*cn, QStringLiteral("SELECT * FROM MV_MOVS"));
        EXPECT_EQ(daniada.NativeError(), 824);
        dicho["damaged file"][camino.nombre] = daniada.Description();
        cn->Close();
    }

    // The embedded engine's texts are checked in full; the locked and damaged messages only need
    // to name the real file path in quotes.
    EXPECT_EQ(dicho["duplicate key"]["embedded engine"],
              QStringLiteral("Infracción de la restricción PRIMARY KEY 'PK_TA_CAJAS'. No se puede insertar una clave "
                             "duplicada en el objeto 'dbo.TA_CAJAS'."));
    EXPECT_EQ(dicho["foreign key"]["embedded engine"],
              QStringLiteral("Instrucción INSERT en conflicto con la restricción FOREIGN KEY."));
    EXPECT_EQ(dicho["row in use"]["embedded engine"],
              QStringLiteral("Instrucción DELETE en conflicto con la restricción REFERENCE."));
    EXPECT_TRUE(dicho["locked file"]["embedded engine"].contains(u'"' + archivo + QStringLiteral("\" está bloqueada")))
        << dicho["locked file"]["embedded engine"].toStdString();
    EXPECT_TRUE(dicho["damaged file"]["embedded engine"].contains(u'"' + archivo + QStringLiteral("\" está dañado")))
        << dicho["damaged file"]["embedded engine"].toStdString();
    // Every case the ODBC road reached must read exactly as on the embedded engine; without the
    // driver nothing is compared.
    for (auto& [caso, porCamino] : dicho) {
        SCOPED_TRACE(caso);
        if (porCamino.count("SQLite ODBC driver")) {
            EXPECT_EQ(porCamino["SQLite ODBC driver"], porCamino["embedded engine"]);
        }
    }
}

}  // namespace
}  // namespace qz::sql
