#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qz::ado {
namespace {

// The SQLite ODBC driver opens the file itself, without this layer's
// collation, so its schema is written plainly.
QString createPlainDatabase(const QTemporaryDir& dir) {
    const QString file = dir.filePath(QStringLiteral("odbc.db"));
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE TA_CAJAS (IdCajas char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL);"
                 "CREATE TABLE MV_MOVS (Id int NOT NULL PRIMARY KEY, Fecha datetime NULL, Importe money NULL, "
                 "Nota varchar(20) NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

TEST(OdbcRoad, RunsTheSqlServerDialectThroughTheSqliteDriver) {
    QTemporaryDir dir;
    const QString file = createPlainDatabase(dir);
    auto cn = std::make_shared<Connection>();
    cn->Open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    ASSERT_EQ(cn->State(), adStateOpen);
    long affected = 0;
    cn->Execute(QStringLiteral("INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', N'Caja ''A''')\r\n"
                               "INSERT INTO MV_MOVS (Id, Fecha, Importe, Nota) VALUES (1, '31/01/2024', 10.25, '31/01/2024')"),
                &affected);
    EXPECT_EQ(affected, 2);
    auto rs = cn->Execute(QStringLiteral("SELECT TOP 1 c.Descripcion, m.Fecha, m.Importe, m.Nota FROM TA_CAJAS c "
                                         "with(nolock), MV_MOVS m"));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("descripcion")).Value()), QStringLiteral("Caja 'A'"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha")).Value(), Variant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    EXPECT_EQ(rs->Fields(QStringLiteral("Importe")).Value(), Variant(Currency::fromRaw(102500)));
    EXPECT_EQ(CStr(rs->Fields(QStringLiteral("Nota")).Value()), QStringLiteral("31/01/2024"));  // a text stays one

    try {
        cn->Execute(QStringLiteral("BEGIN TRANSACTION INSERT INTO MV_MOVS (Id) VALUES (2) "
                                   "INSERT INTO TA_CAJAS (IdCajas, Descripcion) VALUES ('   1', 'dup')"));
        ADD_FAILURE() << "the duplicate was accepted";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrIntegrityViolation);
    }
    ASSERT_EQ(cn->Errors().Count(), 2);
    EXPECT_EQ(cn->Errors().Item(0).NativeError(), kNativeDuplicateKey);
    EXPECT_EQ(cn->Errors().Item(1).NativeError(), kNativeStatementTerminated);
    cn->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    auto count = cn->Execute(QStringLiteral("SELECT COUNT(*) FROM MV_MOVS"));
    EXPECT_EQ(CLng(count->Fields(0).Value()), 1);
    cn->Close();
}

TEST(OdbcRoad, RefusedServerIsReportedAsALostConnection) {
    auto cn = std::make_shared<Connection>();
    try {
        cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =Gestion;UId=sa;Pwd=x;Connect Timeout=3;"));
        ADD_FAILURE() << "connected to a port nobody listens on";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number, kErrUnspecified);
    }
    EXPECT_EQ(cn->State(), adStateClosed);
    ASSERT_GE(cn->Errors().Count(), 1);
    bool lost = false;
    for (const Error& e : cn->Errors().All()) lost = lost || e.NativeError() == kNativeLostConnection;
    EXPECT_TRUE(lost);
    EXPECT_TRUE(cn->Errors().Item(0).SQLState().startsWith(QStringLiteral("08"))) << cn->Errors().Item(0).SQLState().toStdString();
}

TEST(OdbcRoad, UnknownDriverFailsCleanly) {
    auto cn = std::make_shared<Connection>();
    EXPECT_THROW(cn->Open(QStringLiteral("DRIVER={No Such Driver};Database=x")), VbError);
    EXPECT_EQ(cn->State(), adStateClosed);
    EXPECT_GE(cn->Errors().Count(), 1);
}

}  // namespace
}  // namespace qz::ado
