/*
 * Pins down, case by case, how TranslateToSqlite, TranslateBatch, TransactionKind and
 * SqliteDateText rewrite SQL Server text for SQLite. Each table pairs an input with the exact
 * expected output, so any change in spacing or in the order of rewrites shows up as a failure. One
 * test passes a ColumnTypeLookup that marks money columns, which decides whether a SUM keeps its
 * exact figure or is read as a number. The batch tests check splitting into statements and that a
 * batch that writes opens its transaction as IMMEDIATE. The last test shows that broken input is
 * passed on unchanged rather than rejected.
 */
#include "outside/data/dialect/SqliteDialect.h"

#include "tests/outside/QtPrinters.h"

#include <gtest/gtest.h>

namespace qz::sql {
namespace {

// sqlite is the exact expected output, blanks included; an empty one means the statement
// translates to nothing.
struct Case {
    const char* name;
    const char* sqlServer;
    const char* sqlite;
};

// TOP n and TOP (n) leave the select list and become LIMIT n at the end of their own SELECT.
// Inside a subquery the LIMIT lands before the closing parenthesis, and before a trailing line
// comment. TOP 100 PERCENT simply disappears. Lock hints, dbo. and ON [PRIMARY] are dropped,
// bracketed names become double-quoted, and text inside single quotes is never touched.
const Case kCases[] = {
    {"keeps quoted texts", "SELECT 'TOP 1 with(nolock) dbo.x [a] + ISNULL(' FROM T with(nolock)",
     "SELECT 'TOP 1 with(nolock) dbo.x [a] + ISNULL(' FROM T"},
    {"key lookup: TOP 1 to LIMIT, hint gone", "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1.1.01'",
     "SELECT * FROM MA_CUENTAS  WHERE LTRIM(RTRIM(Codigo)) COLLATE QZTEXT ='1.1.01' LIMIT 1"},
    {"a compared text function takes the server's comparison, unless a column brings its own",
     "SELECT * FROM T WHERE LTRIM(RTRIM(Nombre)) = ? AND 'x' <> UPPER(a) AND LOWER(b) IN ('y') AND c.d = LTRIM(e)",
     "SELECT * FROM T WHERE LTRIM(RTRIM(Nombre)) COLLATE QZTEXT = ? AND 'x' <> UPPER(a) COLLATE QZTEXT AND "
     "LOWER(b) COLLATE QZTEXT IN ('y') AND c.d = LTRIM(e)"},
    {"lower-case top with ORDER BY", "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc",
     "SELECT * FROM V_TA_Input_Ventas order by idMotivoVta asc LIMIT 1"},
    {"lookup statement", "SELECT TOP 1000 Descripcion,IdUnidad FROM V_TA_Unidad  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY Descripcion",
     "SELECT Descripcion,IdUnidad FROM V_TA_Unidad  WHERE SUSPENDIDO = 0 ORDER BY Descripcion LIMIT 1000"},
    {"TOP (n)", "SELECT TOP (5) a FROM T", "SELECT a FROM T LIMIT 5"},
    {"DISTINCT TOP", "SELECT DISTINCT TOP 100 NOMBRE FROM MA_MODELOS", "SELECT DISTINCT NOMBRE FROM MA_MODELOS LIMIT 100"},
    {"limit before a trailing comment", "SELECT TOP 1 a FROM T -- first", "SELECT a FROM T LIMIT 1 -- first"},
    {"families tree: TOP 100 PERCENT, TOP in a subquery, Len, [relative], dbo.",
     "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where "
     "a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY "
     "idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     "SELECT     IdFamilia, Descripcion, (SELECT     idfamilia FROM v_ta_familias a   Where a.IdFamilia < "
     "b.IdFamilia And (length(rtrim(LTrim(RTrim(a.IdFamilia)))) < length(rtrim(LTrim(RTrim(b.IdFamilia)))))  ORDER "
     "BY idfamilia DESC LIMIT 1) AS \"relative\" FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia"},
    {"old-style hint", "SELECT * FROM T (NOLOCK) WHERE a = 1", "SELECT * FROM T WHERE a = 1"},
    {"task lookup join", "SELECT U FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave",
     "SELECT U FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave"},
    {"substring", "SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE substring(ltrim(idarticulo),1,1)<>'0'",
     "SELECT MAX(idarticulo) AS MAYOR FROM V_MA_ARTICULOS WHERE substr(ltrim(idarticulo),1,1) COLLATE QZTEXT<>'0'"},
    {"left", "SELECT MAX(Codigo) as Codigo FROM V_TA_CAJAS where (left(Codigo,1) = ' ' or left(Codigo,1) = '9') ",
     "SELECT MAX(Codigo) as Codigo FROM V_TA_CAJAS where (substr(Codigo, 1, 1) COLLATE QZTEXT = ' ' or substr(Codigo, 1, 1) COLLATE QZTEXT = '9')"},
    {"right", "SELECT RIGHT(a, 2) FROM T", "SELECT substr(a, max(length(a) - (2) + 1, 1)) FROM T"},
    {"getDate", "select  getDate() as fecha", "select  datetime('now','localtime') as fecha"},
    {"bracketed names with blanks, dd/mm/yyyy literals",
     "Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '31/01/2024' and [FECHA HASTA] >= '31/01/2024'",
     "Select * from MV_EJERCICIOS  where \"FECHA DESDE\" <= '2024-01-31' and \"FECHA HASTA\" >= '2024-01-31'"},
    {"entry row insert",
     "INSERT INTO MV_ASIENTOS (Fecha,[numero asiento],Cuenta,[DEBE-HABER],IMPORTE) VALUES ('5/3/2024',12,'1.1.01','D',150.25)",
     "INSERT INTO MV_ASIENTOS (Fecha,\"numero asiento\",Cuenta,\"DEBE-HABER\",IMPORTE) VALUES ('2024-03-05',12,'1.1.01','D',150.25)"},
    {"date and time literal", "SELECT '05/03/2024 14:30', '05/03/2024 00:00:00', '05/03/2024 7:05:09'",
     "SELECT '2024-03-05 14:30:00', '2024-03-05', '2024-03-05 07:05:09'"},
    {"texts that are no dates stay", "SELECT '31/02/2024', '5/3/24', '05/03/2024x', '1.1.01'",
     "SELECT '31/02/2024', '5/3/24', '05/03/2024x', '1.1.01'"},
    {"N'' texts", "SELECT * FROM MV_ASIENTOS WHERE MV_ASIENTOS.[DEBE-HABER] = N'D'",
     "SELECT * FROM MV_ASIENTOS WHERE MV_ASIENTOS.\"DEBE-HABER\" = 'D'"},
    {"voucher key concatenation",
     "SELECT 1 WHERE (MV_ASIENTOS.TC + '-' + MV_ASIENTOS.SUCURSAL + MV_ASIENTOS.NUMERO + MV_ASIENTOS.LETRA = 'FCFP-000100000123X')",
     "SELECT 1 WHERE (MV_ASIENTOS.TC || '-' || MV_ASIENTOS.SUCURSAL || MV_ASIENTOS.NUMERO || MV_ASIENTOS.LETRA = 'FCFP-000100000123X')"},
    {"text function joined with a column", "SELECT RTRIM(Nombre) + Apellido FROM T", "SELECT RTRIM(Nombre) || Apellido FROM T"},
    {"quoted '+' untouched, text literal joins", "SELECT 'a + b' + Nombre FROM T", "SELECT 'a + b' || Nombre FROM T"},
    {"numbers still add", "UPDATE T SET N = N + 1, M = (A + B) * 2", "UPDATE T SET N = N + 1, M = (A + B) * 2"},
    {"[dbo].[table] and bracketed columns", "INSERT INTO [dbo].[V_TA_Input_Ventas] ([IdMotivoVta],[CondIva]) VALUES ('   7','   1')",
     "INSERT INTO \"V_TA_Input_Ventas\" (\"IdMotivoVta\",\"CondIva\") VALUES ('   7','   1')"},
    {"DELETE without FROM", "DELETE MV_ASIENTOS WHERE TC = 'PGFP'", "DELETE FROM MV_ASIENTOS WHERE TC = 'PGFP'"},
    {"INSERT without INTO", "INSERT T (a) VALUES (1)", "INSERT INTO T (a) VALUES (1)"},
    {"triggers cannot be switched off", "ALTER TABLE MV_ASIENTOS DISABLE TRIGGER ALL", ""},
    {"session options go", "SET NOCOUNT ON", ""},
    {"ISNULL", "SELECT ISNULL(SUM(IMPORTE),0) AS T FROM MV_ASIENTOS", "SELECT IFNULL(SUM(IMPORTE),0) AS T FROM MV_ASIENTOS"},
    {"LEN", "SELECT LEN(Codigo) FROM T", "SELECT length(rtrim(Codigo)) FROM T"},
    {"CHARINDEX", "SELECT CHARINDEX('-', Codigo) FROM T", "SELECT instr(upper(Codigo), upper('-')) FROM T"},
    {"CONVERT style 103", "SELECT CONVERT(varchar, Fecha, 103) FROM T", "SELECT strftime('%d/%m/%Y', Fecha) FROM T"},
    {"CONVERT to int", "SELECT CONVERT(INT, Numero) FROM T", "SELECT CAST(Numero AS INTEGER) FROM T"},
    {"CAST to varchar(n)", "SELECT CAST(Numero AS varchar(5)) FROM T", "SELECT substr(CAST(Numero AS TEXT), 1, 5) FROM T"},
    {"@@IDENTITY", "SELECT @@IDENTITY", "SELECT last_insert_rowid()"},
    {"BEGIN TRAN", "BEGIN TRAN", "BEGIN TRANSACTION"},
    {"COMMIT TRAN", "COMMIT TRAN", "COMMIT TRANSACTION"},
    {"ROLLBACK", "ROLLBACK", "ROLLBACK TRANSACTION"},
    {"guarded insert", "IF NOT EXISTS (SELECT * FROM T WHERE K = 1) INSERT INTO T (K) VALUES (1)",
     "INSERT INTO T (K) SELECT 1 WHERE NOT EXISTS (SELECT * FROM T WHERE K = 1)"},
    {"guarded update", "IF EXISTS (SELECT * FROM T) UPDATE T SET a = 1 WHERE b = 2 OR c = 3",
     "UPDATE T SET a = 1 WHERE (b = 2 OR c = 3) AND EXISTS (SELECT * FROM T)"},
    {"guarded drop", "IF EXISTS (SELECT * FROM sysobjects WHERE name = 'T') DROP TABLE dbo.T", "DROP TABLE IF EXISTS T"},
    {"guarded create", "IF OBJECT_ID('T') IS NULL CREATE TABLE T (a int)", "CREATE TABLE IF NOT EXISTS T (a int)"},
    {"added column", "ALTER TABLE dbo.MA_CUENTAS ADD Extra varchar(10) Not Null CONSTRAINT DF_MA_CUENTAS_Extra DEFAULT ('')",
     "ALTER TABLE MA_CUENTAS ADD Extra varchar(10) COLLATE QZTEXT Not Null CONSTRAINT DF_MA_CUENTAS_Extra DEFAULT ('')"},
    {"table: identity key, text collation, (max), clustered, filegroup",
     "CREATE TABLE [dbo].[T] (Id int IDENTITY(1,1) NOT NULL PRIMARY KEY CLUSTERED, Nombre nvarchar(50) NULL, "
     "Nota varchar(max), Alta datetime DEFAULT GETDATE()) ON [PRIMARY]",
     "CREATE TABLE \"T\" (Id INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT , Nombre nvarchar(50) COLLATE QZTEXT NULL, "
     "Nota varchar COLLATE QZTEXT, Alta datetime DEFAULT (datetime('now','localtime')))"},
    {"index with included columns", "CREATE NONCLUSTERED INDEX IX ON MV_ASIENTOS (IdCajas, Cuenta) INCLUDE (IMPORTE)",
     "CREATE  INDEX IX ON MV_ASIENTOS (IdCajas, Cuenta, IMPORTE)"},
    {"synonym becomes a view", "CREATE SYNONYM SS_MA_CUENTAS FOR dbo.MA_CUENTAS",
     "CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS"},
    {"COLLATE of the server", "SELECT * FROM T WHERE a = b COLLATE Modern_Spanish_CI_AS", "SELECT * FROM T WHERE a = b COLLATE QZTEXT"},
    {"binary collations compare code points", "SELECT * FROM T WHERE a = b COLLATE Latin1_General_BIN OR c = d COLLATE "
     "[Latin1_General_bin2] ORDER BY a COLLATE [SQL_Latin1_General_CP1_CI_AS]",
     "SELECT * FROM T WHERE a = b COLLATE BINARY OR c = d COLLATE BINARY ORDER BY a COLLATE QZTEXT"},
};

// + becomes || when one side is a text literal or a text function, but stays + between plain
// columns and numbers. A text function compared with a literal or parameter gains COLLATE QZTEXT,
// while a comparison with a column on the other side keeps the column's own collation. A quoted
// d/m/yyyy text becomes ISO only when it is a real date with a four-digit year and nothing after
// it, so '31/02/2024' and '5/3/24' stay as they are.
TEST(SqliteDialect, TranslatesTheSuitesSql) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Dates worked through: '05/03/2024 14:30' becomes '2024-03-05 14:30:00' with seconds
        // added, '05/03/2024 00:00:00' becomes the bare date '2024-03-05', and '7:05:09' has its
        // hour padded to 07.
        EXPECT_EQ(TranslateToSqlite(QString::fromUtf8(c.sqlServer)), QString::fromUtf8(c.sqlite));
    }
}

// A sum of money keeps its exact figure where it becomes a result column,
// and is read as its number wherever SQL compares, orders or computes with it.
TEST(SqliteDialect, TranslatesASumOfMoneyByWhereItsFigureGoes) {
    // Only a column named Importe, in any letter case, has a known kind: Money in LIBRO and Other
    // in any other table. Every other column is Unknown.
    const ColumnTypeLookup columns = [](const QString& table, const QString& column) {
        if (column.compare(QStringLiteral("Importe"), Qt::CaseInsensitive) != 0) return ColumnHolds::Unknown;
        return table == QStringLiteral("LIBRO") ? ColumnHolds::Money : ColumnHolds::Other;
    };
    // A SUM over money becomes qz_suma_importes and stays bare where its figure becomes a result
    // column, windows included. Wherever the sum is compared, ordered (also through its alias S)
    // or read out of a derived table, it is wrapped in qz_valor_importe. SUM stays plain when the
    // name means something else, as with a derived table's Importe / 8e0, or when Tasa, of unknown
    // kind, is added in.
    const Case cases[] = {
        {"compared in HAVING", "SELECT SUM(Importe) FROM LIBRO GROUP BY Cuenta HAVING SUM(Importe) > 0",
         "SELECT qz_suma_importes(Importe) FROM LIBRO GROUP BY Cuenta HAVING qz_valor_importe(qz_suma_importes(Importe)) > 0"},
        {"ordered by its alias", "SELECT SUM(L.Importe) AS S FROM LIBRO L GROUP BY Cuenta ORDER BY S DESC",
         "SELECT qz_suma_importes(L.Importe) AS S FROM LIBRO L GROUP BY Cuenta ORDER BY "
         "qz_valor_importe(qz_suma_importes(L.Importe)) DESC"},
        {"a window", "SELECT SUM(Importe) OVER (PARTITION BY Cuenta) FROM LIBRO",
         "SELECT qz_suma_importes(Importe) OVER (PARTITION BY Cuenta) FROM LIBRO"},
        {"in a derived table", "SELECT S FROM (SELECT SUM(-Importe) AS S FROM LIBRO) T WHERE S < 6",
         "SELECT S FROM (SELECT qz_valor_importe(qz_suma_importes(-Importe)) AS S FROM LIBRO) T WHERE S < 6"},
        {"a derived table's float of the same name", "SELECT SUM(Importe) FROM (SELECT Importe / 8e0 AS Importe FROM LIBRO) T",
         "SELECT SUM(Importe) FROM (SELECT Importe / 8e0 AS Importe FROM LIBRO) T"},
        {"another table's float in a subquery", "SELECT SUM(Importe) FROM LIBRO WHERE Cuenta IN (SELECT Cuenta FROM OTRA WHERE Importe > 0)",
         "SELECT qz_suma_importes(Importe) FROM LIBRO WHERE Cuenta IN (SELECT Cuenta FROM OTRA WHERE Importe > 0)"},
        {"money and a float", "SELECT SUM(ISNULL(Importe, 0) + Tasa) FROM LIBRO", "SELECT SUM(IFNULL(Importe, 0) + Tasa) FROM LIBRO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateToSqlite(QString::fromUtf8(c.sqlServer), columns), QString::fromUtf8(c.sqlite));
    }
}

// Only the leading words decide the kind. BEGIN with TRAN or TRANSACTION, a trailing blank
// allowed, is Begin, and a name after ROLLBACK TRAN is still Rollback. ROLLBACK TO SAVEPOINT is
// None, and so are the same words inside a quoted text and an empty statement.
TEST(SqliteDialect, ReadsTransactionKinds) {
    const std::pair<const char*, TxKind> cases[] = {
        {"BEGIN TRAN", TxKind::Begin},           {"begin transaction ", TxKind::Begin},
        {"BEGIN IMMEDIATE TRANSACTION", TxKind::BeginImmediate},
        {"COMMIT", TxKind::Commit},              {"COMMIT TRAN", TxKind::Commit},
        {"commit transaction", TxKind::Commit},  {"ROLLBACK TRANSACTION", TxKind::Rollback},
        {"ROLLBACK TRAN T1", TxKind::Rollback},  {"ROLLBACK TO SAVEPOINT a", TxKind::None},
        {"SELECT 'BEGIN TRAN'", TxKind::None},   {"INSERT INTO T VALUES (1)", TxKind::None},
        {"", TxKind::None}};
    for (const auto& [sql, kind] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(TransactionKind(sql), kind);
    }
}

TEST(SqliteDialect, BatchThatWritesBeginsImmediate) {
    // The batch is split at bare CR and at CR LF, with empty lines dropped. Because it holds an
    // INSERT and an UPDATE, BEGIN TRANSACTION becomes BEGIN IMMEDIATE, so SQLite takes the write
    // lock at the start; the date literal is translated too.
    const TranslatedBatch save = TranslateBatch(
        "BEGIN TRANSACTION \r\r\rINSERT INTO MV_ASIENTOS (Fecha) VALUES ('01/02/2024')\r"
        " UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  124 WHERE CODIGO = 'PGFP' AND TALONARIO=2\r\n");
    EXPECT_TRUE(save.writes);
    EXPECT_EQ(save.statements,
              QStringList({"BEGIN IMMEDIATE TRANSACTION", "INSERT INTO MV_ASIENTOS (Fecha) VALUES ('2024-02-01')",
                           "UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  124 WHERE CODIGO = 'PGFP' AND TALONARIO=2"}));

    // A transaction opened on its own is written in by the texts that follow.
    EXPECT_EQ(TranslateBatch("BEGIN TRANSACTION \r\r\r").statements, QStringList({"BEGIN IMMEDIATE TRANSACTION"}));

    // These statements follow one another on one line with no separator and are still split apart.
    // SET NOCOUNT ON leaves no statement, and with only a SELECT the BEGIN stays deferred and
    // writes is false.
    const TranslatedBatch read = TranslateBatch("SET NOCOUNT ON BEGIN TRAN SELECT TOP 1 * FROM T COMMIT TRAN");
    EXPECT_FALSE(read.writes);
    EXPECT_EQ(read.statements, QStringList({"BEGIN TRANSACTION", "SELECT * FROM T LIMIT 1", "COMMIT TRANSACTION"}));
}

TEST(SqliteDialect, StoresDatesAsComparableIsoText) {
    // Midnight is written as the date alone and any other time as date and time with two-digit
    // fields, matching the literals the translation writes so that the text sorts as the moments
    // do.
    EXPECT_EQ(SqliteDateText(QDateTime(QDate(2024, 1, 31), QTime(0, 0))), "2024-01-31");
    EXPECT_EQ(SqliteDateText(QDateTime(QDate(2024, 1, 31), QTime(9, 5, 7))), "2024-01-31 09:05:07");
}

}  // namespace
}  // namespace qz::sql

namespace qz::sql {
namespace {

// Broken statements reach SQLite as written (or nearly), which refuses them
// with its own message; the translation itself never fails.
TEST(SqliteDialect, LeavesBrokenStatementsForTheEngineToRefuse) {
    // Every input here comes back unchanged except the index, whose INCLUDE list is merged into
    // the key columns as usual, leaving a comma with nothing after it.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT TOP", "SELECT TOP"},
        {"CONVERT(varchar", "CONVERT(varchar"},
        {"IF EXISTS (SELECT 1)", "IF EXISTS (SELECT 1)"},
        {"CREATE INDEX I ON T (a) INCLUDE", "CREATE INDEX I ON T (a, )"},
        {"SELECT a FROM T WITH (", "SELECT a FROM T WITH ("},
        {"INSERT INTO T VALUES ('abc", "INSERT INTO T VALUES ('abc"},
        {"))) SELECT (((", "))) SELECT ((("},
    };
    for (const auto& [sql, expected] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(TranslateToSqlite(sql), expected);
    }
}

}  // namespace
}  // namespace qz::sql
