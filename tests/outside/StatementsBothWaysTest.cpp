#include "base/ProgramFolder.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/DataAccessSettings.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/DemoDatabase.h"
#include "tests/outside/QtPrinters.h"
#include "tests/outside/SuiteStatements.h"
#include "tests/support/StatementCorpus.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// The embedded engine keeps each shape of statement prepared, its literals
// bound as values. Nothing of what a statement does or reports may change
// for that: the suite's statements, and texts written to find the edges of
// the lifting, run on two copies of the demo database, one connection
// translating and preparing every text anew, the other keeping the shapes
// (each text twice: once to plan it, once from the plan), and every result
// and every error must be the same.
namespace qz::demo {
namespace {

const QDate kToday(2026, 3, 14);

QString Described(const Variant& v) {
    QString text = QString::number(static_cast<int>(v.type())) + u':';
    if (v.type() == VarType::Double) return text + QString::number(v.asDouble(), 'g', 17);
    if (v.type() == VarType::Currency) return text + QString::number(v.asCurrency().raw());
    return v.isNull() || v.isEmpty() ? text : text + CStr(v);
}

// Everything a text gives back: the rows it affected, the columns and rows
// of its result, or its errors.
QString Outcome(ado::Connection& cn, const QString& sql) {
    QString out;
    try {
        long affected = -7;
        const auto rs = cn.Execute(sql, &affected);
        out = QStringLiteral("affected %1\n").arg(affected);
        if (rs->State() != ado::adStateOpen) return out;
        for (int c = 0; c < rs->Fields().Count(); ++c) {
            const ado::Field& f = rs->Fields(c);
            out += QStringLiteral("%1 %2 %3 | ").arg(f.Name()).arg(f.Type()).arg(f.DefinedSize());
        }
        for (; !rs->EOF_(); rs->MoveNext()) {
            out += u'\n';
            for (int c = 0; c < rs->Fields().Count(); ++c) out += Described(rs->Fields(c).Value()) + QStringLiteral(" | ");
        }
    } catch (const VbError& e) {
        out = QStringLiteral("raised %1 %2\n").arg(e.number).arg(e.description);
        for (const ado::Error& entry : cn.Errors().All())
            out += QStringLiteral("%1 %2 %3 %4\n")
                       .arg(entry.Number())
                       .arg(entry.NativeError())
                       .arg(entry.SQLState(), entry.Description());
    }
    return out;
}

class StatementsBothWays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        SetProgramFolderForTest(folder_->path());
        demo_ = folder_->filePath(QStringLiteral("DEMO.db"));
        CreateDemoDatabase(demo_, kToday, [](const QString& p) { return FuncionesGenerales().CodificaTexto(p); });
    }
    static void TearDownTestSuite() {
        SetProgramFolderForTest({});
        delete folder_;
    }

    void SetUp() override {
        plain_ = open(kPlain, false);
        kept_ = open(kKept, true);
    }
    void TearDown() override {
        plain_->Close();
        kept_->Close();
    }

    std::shared_ptr<ado::Connection> open(const QString& name, bool preparedStatements) {
        const QString copy = folder_->filePath(name);
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-wal"));
        QFile::remove(copy + QStringLiteral("-shm"));
        EXPECT_TRUE(QFile::copy(demo_, copy));
        ado::DataAccessSettings settings;
        settings.preparedStatements = preparedStatements;
        ado::SetDataAccessSettings(settings);
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(EmbeddedConnectionString(copy));
        ado::ResetDataAccessSettings();
        return cn;
    }

    // A read: the same on both, and again the same from the kept plan.
    // Whether it read (rather than raised an error).
    bool ExpectSameRead(const QString& sql) {
        SCOPED_TRACE(sql.toStdString());
        const QString expected = Outcome(*plain_, sql);
        EXPECT_EQ(Outcome(*kept_, sql).toStdString(), expected.toStdString());
        EXPECT_EQ(Outcome(*kept_, sql).toStdString(), expected.toStdString());
        return !expected.startsWith(QLatin1String("raised"));
    }
    // A write: once on each copy. A message that names the file names the copy.
    void ExpectSameWrite(const QString& sql) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(Outcome(*kept_, sql).replace(kKept, kPlain).toStdString(), Outcome(*plain_, sql).toStdString());
    }

    static inline const QString kPlain = QStringLiteral("plain.db");
    static inline const QString kKept = QStringLiteral("kept.db");

    static QTemporaryDir* folder_;
    static QString demo_;
    std::shared_ptr<ado::Connection> plain_;
    std::shared_ptr<ado::Connection> kept_;
};

QTemporaryDir* StatementsBothWays::folder_ = nullptr;
QString StatementsBothWays::demo_;

TEST_F(StatementsBothWays, TheSuitesReadsAndWrites) {
    for (const ReadCase& c : kReads) ExpectSameRead(QString::fromUtf8(c.sql));
    for (const WriteCase& c : kWrites) {
        ExpectSameWrite(QString::fromUtf8(c.sql));
        if (*c.check) ExpectSameRead(QString::fromUtf8(c.check));
    }
    // Two saves of one shape with other values, the second refused whole.
    for (const auto& [numero, entry] : {std::pair{"00000052", 90}, {"00000053", 91}, {"00000053", 92}}) {
        const QStringList batch = SaveBatch(QString::fromLatin1(numero), entry);
        ExpectSameWrite(QStringLiteral("BEGIN TRANSACTION \r\r") + batch.join(u'\r') + u'\r');
        ExpectSameWrite(QStringLiteral("COMMIT TRANSACTION"));
    }
    ExpectSameWrite(ClosingStamp());
    ExpectSameRead(QStringLiteral("SELECT * FROM MV_ASIENTOS ORDER BY TC, NUMERO, Secuencia"));
    ExpectSameRead(QStringLiteral("SELECT * FROM V_TA_CPTE"));
}

TEST_F(StatementsBothWays, LiteralsThatAreSyntaxOrGluedStayWhatTheyAre) {
    const char* const reads[] = {
        // Positions, limits, styles, types and date parts.
        "SELECT TOP 2 CODIGO, Descripcion FROM MA_CUENTAS ORDER BY 2 DESC, 1",
        "SELECT TOP 3 CODIGO FROM MA_CUENTAS ORDER BY CODIGO",
        "SELECT TOP 1 CODIGO FROM MA_CUENTAS ORDER BY CODIGO",
        "SELECT TOP (2) CODIGO FROM MA_CUENTAS WHERE CODIGO > '1' ORDER BY CODIGO",
        "SELECT MedioDePago, COUNT(*) FROM MA_CUENTAS GROUP BY MedioDePago HAVING COUNT(*) > 1 ORDER BY 1",
        "SELECT CONVERT(varchar(10), Fecha, 103), CONVERT(varchar(8), Fecha, 112) FROM MV_ASIENTOS "
        "WHERE Fecha = '15/11/2025'",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CONVERT(varchar(10), Fecha, 103) = '15/11/2025'",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE CAST(Numero AS int) = 1 AND CAST(Numero AS varchar(3)) = '000'",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Fecha < DATEADD(day, -30, '14/03/2026')",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE DATEDIFF(month, Fecha, '14/03/2026') < 2",
        // Select lists name their columns by their text.
        "SELECT CODIGO, 'x' AS k, 1 + 2, 'a' + CODIGO, 2.5 FROM MA_CUENTAS WHERE CODIGO LIKE '111%' ORDER BY CODIGO",
        "SELECT (SELECT COUNT(*) FROM MV_ASIENTOS WHERE Cuenta = '11101') FROM MA_CUENTAS WHERE CODIGO = '11101'",
        // Values of every kind.
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Importe > 1250.5 OR Importe = 1e3 OR Cotizacion = .5",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 007 OR [NUMERO ASIENTO] < -3",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] < 99999999999999999999",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Importe * 100000000000000000 > 1",
        "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ('11101', N'11102') AND Descripcion <> 'it''s' ORDER BY CODIGO",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE LEFT(Numero, 4) = '0000' AND RIGHT(Numero, 2) = '01'",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE ISNULL(Detalle, '') = '' OR Detalle LIKE '%remesa%'",
        "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE LTRIM(RTRIM(VALOR)) = '31/01/2024' OR VALOR = '01/02/2026'",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Fecha BETWEEN '01/11/2025' AND '30/11/2025 23:59:59'",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Fecha = '31/02/2025' OR Fecha = '2025-11-15'",
        "SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '11101' -- a note\r\n",
        "SELECT COUNT(*) FROM MA_CUENTAS WHERE 1 = 1 AND 'a' = 'A'",
        "SELECT COUNT(*) FROM MA_CUENTAS a, MV_ASIENTOS b WHERE a.CODIGO = b.Cuenta AND b.TC = 'RMCJ' "
        "UNION ALL SELECT 5 FROM MA_CUENTAS WHERE CODIGO = '11101'",
        // Failures, the same with either road.
        "SELECT COUNT(*) FROM MA_CUENTAS WHERE length(zeroblob(2000000000)) > 0",
        "SELECT x FROM NO_SUCH_TABLE WHERE a = 1",
        "SELECT NoSuchColumn FROM MA_CUENTAS WHERE CODIGO = '1'",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO = 12abc",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO = ?",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO = @codigo",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO = 'never closed",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO = x'31'",
        "SELECT * FROM MA_CUENTAS WHERE CODIGO = 1.2.3",
    };
    for (const char* sql : reads) ExpectSameRead(QString::fromUtf8(sql));
    const char* const writes[] = {
        "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   8','CAJA '' 8')",
        "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   8','otra vez')",
        "UPDATE TA_CONFIGURACION SET VALOR = '01/02/2026' WHERE CLAVE = 'CFONDO'",
        "UPDATE MV_ASIENTOS SET Fecha = '16/11/2025', Detalle = '16/11/2025' WHERE NUMERO = '00000001' AND Secuencia = 1",
        "IF NOT EXISTS (SELECT 1 FROM V_TA_Cajas WHERE IDCajas = '   9') "
        "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   9','NUEVE')",
        "BEGIN TRANSACTION INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   7','A') "
        "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   7','B')",
        "INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   6','C')",
        "ROLLBACK TRANSACTION",
        "DELETE FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000051'",
    };
    for (const char* sql : writes) ExpectSameWrite(QString::fromUtf8(sql));
    ExpectSameRead(QStringLiteral("SELECT * FROM V_TA_Cajas ORDER BY IDCajas"));
    ExpectSameRead(QStringLiteral("SELECT * FROM TA_CONFIGURACION ORDER BY CLAVE, GRUPO"));
    ExpectSameRead(QStringLiteral("SELECT Fecha, Detalle FROM MV_ASIENTOS WHERE NUMERO = '00000001' ORDER BY Secuencia"));
    ExpectSameRead(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE"));
}

// A text sent again, as the same object or as another with the same
// characters, binds the values its first run read: dates in their stored
// form, texts whose doubled quotes were undone, numbers.
TEST_F(StatementsBothWays, ATextSentAgainBindsWhatItsFirstRunRead) {
    const char* const reads[] = {
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Fecha BETWEEN '01/11/2025' AND '30/11/2025 23:59:59' AND Importe > 1.5",
        "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN ('11101', N'11102') AND Descripcion <> 'it''s' ORDER BY CODIGO",
        "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Fecha = '15/11/2025' AND [NUMERO ASIENTO] > 0",
    };
    for (const char* sql : reads) {
        SCOPED_TRACE(sql);
        const QString expected = Outcome(*plain_, QString::fromUtf8(sql));
        const QString same = QString::fromUtf8(sql);
        for (int vez = 0; vez < 3; ++vez) {
            EXPECT_EQ(Outcome(*kept_, QString::fromUtf8(sql)).toStdString(), expected.toStdString());
            EXPECT_EQ(Outcome(*kept_, same).toStdString(), expected.toStdString());
        }
    }
    const QString write = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'a''b ' + '15/11/2025' WHERE CLAVE = 'CFONDO'");
    for (int vez = 0; vez < 2; ++vez) {
        ExpectSameWrite(write);
        ExpectSameWrite(QString(write));
    }
    ExpectSameRead(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'CFONDO'"));
}

// A batch binds every date it holds in its stored form, whatever date came
// before it in the batch: the same day again, another day, a day with its
// time, a text that is no date, a day that does not exist. A short batch
// binds the values read at its first run, a long one reads them as it runs.
TEST_F(StatementsBothWays, ABatchBindsEveryDateItRepeats) {
    const std::pair<const char*, const char*> dias[] = {
        {"16/11/2025", "16/11/2025"}, {"17/11/2025", "16/11/2025"}, {"17/11/2025 10:30:00", "17/11/2025"},
        {"no es fecha", "17/11/2025"}, {"31/02/2025", "31/02/2025"}, {"2025-11-18", "16/11/2025"},
        {"16/11/2025", "no es fecha"}, {"01/12/2025", "01/12/2025 00:00:00"},
    };
    ExpectSameWrite(QStringLiteral("CREATE TABLE FECHAS (Id int NOT NULL, Dia datetime NULL, Otro datetime NULL)"));
    int id = 0;
    const auto lote = [&](int veces) {
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        for (int vez = 0; vez < veces; ++vez)
            for (const auto& [dia, otro] : dias)
                texto += QStringLiteral(" INSERT INTO FECHAS (Id, Dia, Otro) VALUES (%1, '%2', '%3')")
                             .arg(++id)
                             .arg(QLatin1String(dia), QLatin1String(otro));
        return texto + QStringLiteral(" COMMIT TRANSACTION");
    };
    for (const int veces : {1, 1, 3, 3}) ExpectSameWrite(lote(veces));
    EXPECT_TRUE(ExpectSameRead(QStringLiteral("SELECT Id, Dia, Otro, typeof(Dia) FROM FECHAS ORDER BY Id")));
}

// The same for a read: a day/month/year text compared with what has become
// a date column is compared as a date.
TEST_F(StatementsBothWays, AReadIsPlannedAgainWhenAnotherConnectionChangesTheSchema) {
    kept_->Execute(QStringLiteral("CREATE TABLE CAMBIA (Dato varchar(20) NULL)"));
    kept_->Execute(QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('2019-06-01')"));
    const QString read = QStringLiteral("SELECT COUNT(*) FROM CAMBIA WHERE Dato = '01/06/2019'");
    const auto count = [&] { return CLng(kept_->Execute(read)->Fields(0).Value()); };
    EXPECT_EQ(count(), 0);
    auto other = std::make_shared<ado::Connection>();
    other->Open(EmbeddedConnectionString(folder_->filePath(kKept)));
    other->Execute(QStringLiteral("DROP TABLE CAMBIA CREATE TABLE CAMBIA (Dato datetime NULL)"));
    other->Execute(QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('01/06/2019')"));
    other->Close();
    EXPECT_EQ(count(), 1);
}

// A table changed inside a transaction that is rolled back is the old one
// again: a read planned for the changed table (a day/month/year text for a
// date column) is planned anew for the restored text column.
TEST_F(StatementsBothWays, ARolledBackSchemaChangeIsForgotten) {
    for (const auto& cn : {plain_, kept_}) {
        cn->Execute(QStringLiteral("CREATE TABLE CAMBIA (Dato varchar(20) NULL)"));
        cn->Execute(QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('01/06/2019')"));
    }
    const QString read = QStringLiteral("SELECT COUNT(*) FROM CAMBIA WHERE Dato = '01/06/2019'");
    ExpectSameRead(read);
    // A change by another connection, seen by the kept connection's next read.
    auto other = std::make_shared<ado::Connection>();
    other->Open(EmbeddedConnectionString(folder_->filePath(kKept)));
    other->Execute(QStringLiteral("CREATE TABLE OTRA (Dato varchar(20) NULL)"));
    other->Close();
    ExpectSameRead(read);
    for (const auto& cn : {plain_, kept_}) {
        cn->BeginTrans();
        cn->Execute(QStringLiteral("DROP TABLE CAMBIA CREATE TABLE CAMBIA (Dato datetime NULL)"));
        cn->Execute(QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('01/06/2019')"));
    }
    ExpectSameRead(read);
    for (const auto& cn : {plain_, kept_}) cn->RollbackTrans();
    ExpectSameRead(read);
    EXPECT_EQ(CLng(kept_->Execute(read)->Fields(0).Value()), 1);
}

// A kept statement that SQLite prepares again (its table got a trigger
// meanwhile) and that then fails reports its own error, not the one of
// reading the schema's version afterwards ("not an error").
TEST_F(StatementsBothWays, AStatementPreparedAgainThatFailsReportsItsOwnError) {
    for (const char* sql : {"CREATE TABLE CAMBIA (Dato varchar(20) NULL)", "INSERT INTO CAMBIA (Dato) VALUES ('a')",
                            "CREATE TRIGGER SinFilas BEFORE INSERT ON CAMBIA BEGIN SELECT RAISE(ABORT, 'no se admiten "
                            "filas'); END",
                            "INSERT INTO CAMBIA (Dato) VALUES ('b')", "INSERT INTO CAMBIA (Dato) VALUES ('c')"})
        ExpectSameWrite(QString::fromUtf8(sql));
    EXPECT_TRUE(Outcome(*kept_, QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('d')")).contains("no se admiten filas"));
}

// A read that fails as it runs reports its own error, not that of what
// types its columns (a sum of money reads its column's type) afterwards.
TEST_F(StatementsBothWays, AReadThatFailsAsItRunsReportsItsOwnError) {
    const QString read =
        QStringLiteral("SELECT SUM(Importe) FROM MV_ASIENTOS WHERE length(zeroblob(2000000000)) > 0");
    ExpectSameRead(read);
    EXPECT_TRUE(Outcome(*plain_, read).contains(QStringLiteral("supera el tamaño máximo"))) << Outcome(*plain_, read).toStdString();
}

// The first column of a read's rows, joined: what a short read gives.
std::string FirstColumn(ado::Connection& cn, const QString& sql) {
    QStringList values;
    for (const auto rs = cn.Execute(sql); !rs->EOF_(); rs->MoveNext()) values << CStr(rs->Fields(0).Value());
    return values.join(u',').toStdString();
}

int FirstColumnType(ado::Connection& cn, const QString& sql) { return cn.Execute(sql)->Fields(0).Type(); }

// A number with a point binds as a value of no affinity, as its literal is
// one: compared with a text column, a text function's result or a text it
// compares as the statement as written does. Digits outside ASCII are no
// number for SQLite, and none for the lifting either.
TEST_F(StatementsBothWays, ANumberComparesAsItsLiteralDoes) {
    ExpectSameWrite(QStringLiteral("CREATE TABLE AF (id int PRIMARY KEY, t varchar(10) NULL)"));
    ExpectSameWrite(QStringLiteral("INSERT INTO AF (id, t) VALUES (1, '1.5') INSERT INTO AF (id, t) VALUES (2, '1.50') "
                                   "INSERT INTO AF (id, t) VALUES (3, '10')"));
    const char* const reads[] = {
        "SELECT id FROM AF WHERE t = 1.5 ORDER BY id",
        "SELECT id FROM AF WHERE t < 2.5 ORDER BY id",
        "SELECT id FROM AF WHERE LTRIM(t) = 1.5 ORDER BY id",
        "SELECT COUNT(*) FROM AF WHERE 1.5 = '1.5'",
        "SELECT COUNT(*) FROM (VALUES (1.5), ('1.5')) WHERE column1 = '1.5'",
        "SELECT id FROM AF WHERE CASE t WHEN 1.5 THEN 1 ELSE 0 END = 1 ORDER BY id",
        "SELECT id FROM AF WHERE t = -1.5 OR t = +1.50 OR t IN (1.5, 7) OR t = 1.5 * 1 ORDER BY id",
    };
    for (const char* sql : reads) EXPECT_TRUE(ExpectSameRead(QString::fromUtf8(sql))) << sql;
    for (const char* sql : {"SELECT id FROM AF WHERE id > \u0661", "SELECT id FROM AF WHERE id = 1\u0662",
                            "SELECT id FROM AF WHERE id < .\u0665"})
        EXPECT_FALSE(ExpectSameRead(QString::fromUtf8(sql))) << sql;
    for (const auto& cn : {plain_, kept_}) {
        EXPECT_EQ(FirstColumn(*cn, QStringLiteral("SELECT id FROM AF WHERE t = 1.5 ORDER BY id")), "1");
        EXPECT_EQ(FirstColumn(*cn, QStringLiteral("SELECT COUNT(*) FROM AF WHERE 1.5 = '1.5'")), "0");
    }
    ExpectSameWrite(QStringLiteral("DELETE FROM AF WHERE t < 2.5"));
    EXPECT_EQ(FirstColumn(*kept_, QStringLiteral("SELECT COUNT(*) FROM AF")), "0");
}

// A text whose characters the caller changes in place after sending it (a
// string over the caller's own buffer) is read as it stands when sent again.
TEST_F(StatementsBothWays, ATextChangedInPlaceIsReadAsItNowStands) {
    std::u16string buffer = u"SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '11101'";
    const QString sent = QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()),
                                              static_cast<qsizetype>(buffer.size()));
    for (const char16_t* condition : {u"= '11101'", u"> '11101'", u"= '19999'", u"= '11101'"}) {
        std::copy_n(condition, 9, buffer.end() - 9);
        SCOPED_TRACE(sent.toStdString());
        const QString expected = Outcome(*plain_, sent);
        for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(Outcome(*kept_, sent).toStdString(), expected.toStdString());
    }
    EXPECT_EQ(FirstColumn(*kept_, sent), "1");
}

// A temporary table that hides a table of the same name gives its own
// columns' types while it is there, and the table's once it is dropped.
TEST_F(StatementsBothWays, ATemporaryTableThatHidesATableTypesItsSums) {
    for (const char* sql : {"CREATE TABLE T36 (m money NULL)", "INSERT INTO T36 (m) VALUES (1.5)"})
        ExpectSameWrite(QString::fromUtf8(sql));
    const QString sum = QStringLiteral("SELECT SUM(m) FROM T36");
    const auto expectSum = [&](int type) {
        ExpectSameRead(sum);
        for (const auto& cn : {plain_, kept_}) EXPECT_EQ(FirstColumnType(*cn, sum), type);
    };
    expectSum(ado::adCurrency);
    for (const char* sql : {"CREATE TEMP TABLE T36 (m float NULL)", "INSERT INTO T36 (m) VALUES (2.25)"})
        ExpectSameWrite(QString::fromUtf8(sql));
    expectSum(ado::adDouble);
    ExpectSameWrite(QStringLiteral("DROP TABLE temp.T36"));
    expectSum(ado::adCurrency);
}

// Without kept plans too, a table another connection made anew with a date
// column is seen as it now is, by a read and by a write that follows the
// change: a day/month/year text meets it as a date.
TEST_F(StatementsBothWays, BothRoadsSeeATableAnotherConnectionMadeAnew) {
    const auto makeAnewElsewhere = [&](const QString& table) {
        for (const QString& file : {kPlain, kKept}) {
            ado::Connection other;
            other.Open(EmbeddedConnectionString(folder_->filePath(file)));
            other.Execute(QStringLiteral("DROP TABLE %1 CREATE TABLE %1 (d datetime NULL)").arg(table));
            other.Execute(QStringLiteral("INSERT INTO %1 (d) VALUES ('01/06/2019')").arg(table));
            other.Close();
        }
    };
    const QString tables[] = {QStringLiteral("R36"), QStringLiteral("Q36"), QStringLiteral("P36")};
    for (const QString& table : tables) {
        ExpectSameWrite(QStringLiteral("CREATE TABLE %1 (d varchar(20) NULL)").arg(table));
        ExpectSameWrite(QStringLiteral("INSERT INTO %1 (d) VALUES ('x')").arg(table));
    }
    for (const QString& table : tables)
        ExpectSameRead(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE d = '01/06/2019'").arg(table));
    makeAnewElsewhere(QStringLiteral("R36"));
    const QString read = QStringLiteral("SELECT COUNT(*) FROM R36 WHERE d = '01/06/2019'");
    ExpectSameRead(read);
    EXPECT_EQ(FirstColumn(*plain_, read), "1");
    makeAnewElsewhere(QStringLiteral("Q36"));
    ExpectSameWrite(QStringLiteral("UPDATE Q36 SET d = '02/06/2019'"));
    const QString stored = QStringLiteral("SELECT 'x' || d FROM Q36");
    ExpectSameRead(stored);
    EXPECT_EQ(FirstColumn(*plain_, stored), "x2019-06-02");
    // Reading the columns of a table not met before finds the change: the
    // columns of the others, met before it, are read again too.
    ExpectSameRead(QStringLiteral("SELECT COUNT(*) FROM P36 WHERE d = '01/06/2019'"));
    makeAnewElsewhere(QStringLiteral("P36"));
    const QString joined = QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS a, P36 p WHERE a.Fecha = '15/11/2025' "
                                          "AND p.d = '01/06/2019'");
    ExpectSameRead(joined);
    EXPECT_NE(FirstColumn(*plain_, joined), "0");
    // A statement with parameters stopped at its start binds them again.
    ExpectSameRead(read);
    makeAnewElsewhere(QStringLiteral("R36"));
    for (const auto& cn : {plain_, kept_}) {
        ado::Command command;
        command.setActiveConnection(cn);
        command.setCommandText(QStringLiteral("SELECT COUNT(*) FROM R36 WHERE d = ?"));
        EXPECT_EQ(CLng(command.Execute(nullptr, {Variant(QStringLiteral("2019-06-01"))})->Fields(0).Value()), 1);
    }
}

// Without kept plans too, a sum is typed anew after this connection made its
// column a float in place of money, or defined its view again over a float.
TEST_F(StatementsBothWays, BothRoadsTypeASumAnewAfterTheirOwnSchemaChange) {
    for (const char* sql : {"CREATE TABLE M36 (a money NULL)", "INSERT INTO M36 (a) VALUES (1.5)",
                            "CREATE TABLE F36 (a float NULL)", "INSERT INTO F36 (a) VALUES (2.25)",
                            "CREATE VIEW V36 AS SELECT a FROM M36"})
        ExpectSameWrite(QString::fromUtf8(sql));
    const QString sums[] = {QStringLiteral("SELECT SUM(a) FROM M36"), QStringLiteral("SELECT SUM(a) FROM V36")};
    for (const QString& sum : sums) {
        ExpectSameRead(sum);
        EXPECT_EQ(FirstColumnType(*plain_, sum), ado::adCurrency);
    }
    ExpectSameWrite(QStringLiteral("DROP VIEW V36 CREATE VIEW V36 AS SELECT a FROM F36"));
    ExpectSameWrite(QStringLiteral("DROP TABLE M36 CREATE TABLE M36 (a float NULL) INSERT INTO M36 (a) VALUES (2.5)"));
    for (const QString& sum : sums) {
        ExpectSameRead(sum);
        EXPECT_EQ(FirstColumnType(*plain_, sum), ado::adDouble);
    }
}

// A savepoint rolled back after a table was made anew with other types
// gives the table back as it was: the reads after it see the old columns
// (a text compared as a text, a sum of money as money), whatever was read
// before, on either road, the rollback's text kept ready from a rollback
// that undid nothing of the schema.
TEST_F(StatementsBothWays, ARollbackToASavepointGivesTheTableBack) {
    ExpectSameRead(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    for (const char* sql : {"CREATE TABLE S36 (Dato varchar(20) NULL, Importe money NULL)",
                            "INSERT INTO S36 (Dato, Importe) VALUES ('01/06/2019', 1.5)"})
        ExpectSameWrite(QString::fromUtf8(sql));
    ExpectSameRead(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    const QString read = QStringLiteral("SELECT COUNT(*), SUM(Importe) FROM S36 WHERE Dato = '01/06/2019'");
    for (const auto& cn : {plain_, kept_}) cn->BeginTrans();
    const char* const operators[] = {"<", "<=", "<>"};  // a text not read yet, after each rollback
    int round = 0;
    for (const bool madeAnew : {false, true, true}) {
        ExpectSameWrite(QStringLiteral("SAVEPOINT s"));
        if (madeAnew) {
            ExpectSameWrite(QStringLiteral("DROP TABLE S36 CREATE TABLE S36 (Dato datetime NULL, Importe float NULL)"));
            ExpectSameWrite(QStringLiteral("INSERT INTO S36 (Dato, Importe) VALUES ('01/06/2019', 2.5)"));
            ExpectSameRead(read);
        }
        ExpectSameWrite(QStringLiteral("ROLLBACK TO s"));
        const QString after = read + QStringLiteral(" AND Importe %1 10").arg(QLatin1String(operators[round++]));
        ExpectSameRead(after);
        EXPECT_EQ(FirstColumn(*plain_, after), "1");
        EXPECT_EQ(plain_->Execute(after)->Fields(1).Type(), ado::adCurrency);
    }
    for (const auto& cn : {plain_, kept_}) cn->RollbackTrans();
}

// A statement whose answer follows the clock may differ between two runs.
bool FollowsTheClock(const QString& sql) {
    static const QStringList clock{"GETDATE", "CURRENT_TIMESTAMP", "SYSDATETIME", "'now'", "RANDOM", "NEWID"};
    for (const QString& word : clock)
        if (sql.contains(word, Qt::CaseInsensitive)) return true;
    return false;
}

// A statement that drops a table or a view: the corpus is sorted, and its
// drops of the demo's tables would leave every later read of them failing
// (alike on both connections, proving little).
bool Drops(const QString& sql) { return sql.trimmed().startsWith(QLatin1String("DROP "), Qt::CaseInsensitive); }

// Every statement the test suite sends without parameters (gathered into
// the corpus by scripts/gather-statements.sh, a few of each shape), in the
// corpus's order but its drops last, on both connections: reads twice from
// the kept plan.
TEST_F(StatementsBothWays, EveryStatementTheTestsSend) {
    QStringList corpus = test::ReadCorpus(QStringLiteral(QZ_SOURCE_DIR "/tests/outside/corpus/statements.txt"));
    ASSERT_GT(corpus.size(), 500);
    std::stable_partition(corpus.begin(), corpus.end(), [](const QString& sql) { return !Drops(sql); });
    int reads = 0;
    int readsThatRead = 0;
    for (const QString& sql : corpus) {
        if (FollowsTheClock(sql)) continue;
        const bool read = sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
        if (read) readsThatRead += ExpectSameRead(sql) ? 1 : 0;
        else ExpectSameWrite(sql);
        reads += read ? 1 : 0;
        if (HasFailure()) return;
    }
    EXPECT_GT(reads, 300);
    // Nearly all of them read: the few that fail are the tests' own failures
    // (a missing table, a statement too deep). A replay that fails alike on
    // both connections proves nothing of what they read.
    EXPECT_GE(readsThatRead * 10, reads * 9) << readsThatRead << " of " << reads << " reads read";
}

// The kept shapes are the connection's, a bounded number of them: past the
// bounds the oldest go, and every text still gives what it should.
TEST_F(StatementsBothWays, ManyShapesStayRightPastTheBounds) {
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; i += round + 1)
            ExpectSameRead(QStringLiteral("SELECT COUNT(*) AS c%1 FROM MA_CUENTAS WHERE CODIGO > '%2'").arg(i).arg(i % 7));
}

// Another connection that changes a table changes what a kept shape must do:
// a day/month/year text for what has become a date column is stored as a date.
TEST_F(StatementsBothWays, AShapeIsPlannedAgainWhenAnotherConnectionChangesTheSchema) {
    kept_->Execute(QStringLiteral("CREATE TABLE CAMBIA (Dato varchar(20) NULL)"));
    kept_->Execute(QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('01/06/2019')"));
    auto other = std::make_shared<ado::Connection>();
    other->Open(EmbeddedConnectionString(folder_->filePath(QStringLiteral("kept.db"))));
    other->Execute(QStringLiteral("DROP TABLE CAMBIA CREATE TABLE CAMBIA (Dato datetime NULL)"));
    other->Close();
    kept_->Execute(QStringLiteral("INSERT INTO CAMBIA (Dato) VALUES ('02/06/2019')"));
    auto rs = kept_->Execute(QStringLiteral("SELECT 'x' || Dato FROM CAMBIA"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields(0).Value()), QStringLiteral("x2019-06-02"));
}

}  // namespace
}  // namespace qz::demo
