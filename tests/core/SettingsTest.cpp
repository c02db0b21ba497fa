/*
 * Tests the configuration routines, first the helpers that build SQL text and parse a time-out,
 * then Cfg, GrabaDfg, CfgQZ, GrabaCfgQZ and ConectaEstadisticas against the databases the CoreTest
 * fixture prepares. The fixture's helpers run statements, query, count rows and record dialogs,
 * and most tests end by checking that no dialog was shown. EstadisticasTest adds direct writes to
 * the statistics database file in the fixture folder, so a test can set the stored TimeOut before
 * ConectaEstadisticas reads it into gTimeOut.
 */
#include "CoreFixture.h"

#include "tests/support/OdbcDrivers.h"

#include "base/StepRunner.h"
#include "core/Settings.h"
#include "outside/components/ArchivoIni.h"

namespace qz {
namespace {

// The key is trimmed and its apostrophes doubled. A DATOS group, in any case, filters on the key
// alone, while any other group adds a GRUPO condition without trimming. The exact key [fecha
// desde] upper-cases the whole statement, table and column names included.
TEST(SettingsText, CfgStatementByGroup) {
    struct Case {
        const char* name;
        const char* clave;
        const char* grupo;
        const char* esperado;
    };
    const Case kCases[] = {
        {"DATOS reads by key alone", " Periodo ", "DATOS",
         "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'Periodo'"},
        {"datos in lower case too", "Periodo", "datos",
         "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'Periodo'"},
        {"another group adds GRUPO untrimmed", "TimeOut", " BaseDeDatos",
         "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TimeOut' AND GRUPO =' BaseDeDatos'"},
        {"apostrophes are doubled", "D'X", "G'1",
         "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'D''X' AND GRUPO ='G''1'"},
        {"[fecha desde] sends the whole statement upper-cased", "[fecha desde]", "Datos",
         "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA DESDE]'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CfgSql(QString::fromLatin1(c.clave), QString::fromLatin1(c.grupo), QStringLiteral("ta_configuracion")),
                  QString::fromLatin1(c.esperado));
    }
    // Unlike CfgSql, GrabaDfgSql keeps the key's trailing blank and selects every column, while
    // GrabaCfgQZSql reads TA_CONFIGURACION by key alone.
    EXPECT_EQ(GrabaDfgSql(QStringLiteral("K'1 "), QStringLiteral("G'"), QStringLiteral("T")),
              QStringLiteral("SELECT * FROM T with(nolock)  WHERE CLAVE = 'K''1 ' AND GRUPO = 'G'''"));
    EXPECT_EQ(GrabaCfgQZSql(QStringLiteral("a'b")),
              QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'a''b'"));
}

// Fractions round half to even, 30.5 to 30 and 31.5 to 32. Empty, non-numeric and negative texts
// give 0, and 70000, past int16_t, gives nullopt. Leading digits are still read, so 12abc gives
// 12.
TEST(SettingsText, TimeOutOfAText) {
    struct Case {
        const char* texto;
        std::optional<int16_t> esperado;
    };
    const Case kCases[] = {{"30", 30},  {"30.5", 30}, {"31.5", 32},         {"", 0},  {"abc", 0},
                           {"-10", 0}, {"70000", std::nullopt}, {"12abc", 12}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TimeOutDeTexto(QString::fromLatin1(c.texto)), c.esperado);
    }
}

class SettingsTest : public CoreTest {};

TEST_F(SettingsTest, CfgReadsValuesAndItsDefaults) {
    // These rows supply the Null-value case and the case with apostrophes in both key and group.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('NULA', 'DATOS', NULL, 'aux')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES ('O''BRIEN', 'G''X', 'v', NULL)"));
    struct Case {
        const char* name;
        const char* clave;
        const char* grupo;
        const char* valor;
        const char* aux;
    };
    // A missing key returns one blank and a Null value an empty text. aux gets ValorAux, or an
    // empty text when it is Null. Only the exact key THEME has a default of 1, so a leading blank
    // loses it.
    const Case kCases[] = {
        {"a stored key", "cantidaddecimales", "DATOS", "2", ""},
        {"a missing key", "NO_EXISTE", "DATOS", " ", ""},
        {"a Null value", "NULA", "datos", "", "aux"},
        {"THEME missing", "THEME", "DATOS", "1", ""},
        {"THEME with a leading blank gets no default", " THEME", "DATOS", " ", ""},
        {"key and group with apostrophes", "O'BRIEN", "G'X", "v", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QString aux = QStringLiteral("previo");
        EXPECT_EQ(Cfg(QString::fromLatin1(c.clave), aux, QString::fromLatin1(c.grupo)), QString::fromLatin1(c.valor));
        EXPECT_EQ(aux, QString::fromLatin1(c.aux));
    }
    // After reading, gTablaConfiguracion holds the table name in upper case.
    EXPECT_EQ(gTablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
    EXPECT_EQ(dialogos.count(), 0);

    // With the connection marked closed, Cfg returns an empty text at once and leaves aux
    // untouched.
    gDB().gOpenFlag = false;
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("CantidadDecimales"), aux, QStringLiteral("DATOS")), QString());
    EXPECT_EQ(aux, QStringLiteral("previo"));
}

// Reading a table that does not exist fails every time; Cfg's two boxes share one title, and
// giving up returns an empty text with aux untouched.
TEST_F(SettingsTest, CfgHonoursRetryOfItsErrorDialog) {
    gTablaConfiguracion = QStringLiteral("NO_EXISTE_TABLA");
    dialogos.answer(vbAbort);  // the recordset opener's own box
    dialogos.answer(vbRetry);  // Cfg: read again
    dialogos.answer(vbAbort);  // Cfg: give up
    QString aux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(QStringLiteral("PERIODO"), aux, QStringLiteral("DATOS")), QString());
    ASSERT_EQ(dialogos.count(), 3);
    EXPECT_TRUE(dialogos.shown()[1].title.endsWith(QStringLiteral(" - Cfg Aviso al operador!!! - 2 ")));
    EXPECT_EQ(dialogos.shown()[2].title, dialogos.shown()[1].title);
    EXPECT_EQ(aux, QStringLiteral("previo"));
}

// Before saving, the key is trimmed and upper-cased, the value and aux are trimmed, and the fourth
// argument true sets PoliticaNegocio. A later call with an integer updates the row, found by key
// in any case, and with an empty aux leaves ValorAux as it was. The last argument true deletes the
// row.
TEST_F(SettingsTest, GrabaDfgStoresUpdatesAndDeletes) {
    gTablaConfiguracion = QStringLiteral("ta_configuracion");
    GrabaDfg(QStringLiteral(" nueva'clave "), Variant(QStringLiteral(" valor ")), QStringLiteral(" aux "), true,
             QStringLiteral("DATOS"), true, false);
    auto rs = Consulta(QStringLiteral("SELECT CLAVE, VALOR, ValorAux, PoliticaNegocio FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA''CLAVE'"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields(0).Value()), QStringLiteral("NUEVA'CLAVE"));
    EXPECT_EQ(CStr(rs->Fields(1).Value()), QStringLiteral("valor"));
    EXPECT_EQ(CStr(rs->Fields(2).Value()), QStringLiteral("aux"));
    EXPECT_TRUE(CBool(rs->Fields(3).Value()));

    GrabaDfg(QStringLiteral("NUEVA'CLAVE"), Variant(int32_t{7}), QString(), false, QStringLiteral("DATOS"), true, false);
    QString aux;
    EXPECT_EQ(Cfg(QStringLiteral("Nueva'Clave"), aux, QStringLiteral("DATOS")), QStringLiteral("7"));
    EXPECT_EQ(aux, QStringLiteral("aux"));

    GrabaDfg(QStringLiteral("NUEVA'CLAVE"), Variant(), QString(), false, QStringLiteral("DATOS"), true, true);
    EXPECT_EQ(Cuenta(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("CLAVE = 'NUEVA''CLAVE'")), 0);
    EXPECT_EQ(dialogos.count(), 0);
}

// A Null value to trim fails its own step only (error 94): the other fields
// are still set in the row that is saved.
TEST_F(SettingsTest, GrabaDfgSetsEveryFieldItCan) {
    gTablaConfiguracion = QStringLiteral("ta_configuracion");
    GrabaDfg(QStringLiteral("nula"), Variant::Null(), QStringLiteral(" aux "), true, QStringLiteral("DATOS"), true,
             false);
    auto rs = Consulta(QStringLiteral("SELECT CLAVE, GRUPO, VALOR, ValorAux, PoliticaNegocio FROM TA_CONFIGURACION "
                                      "WHERE CLAVE = 'NULA'"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CStr(rs->Fields(1).Value()), QStringLiteral("DATOS"));
    EXPECT_TRUE(rs->Fields(2).Value().isNull());
    EXPECT_EQ(CStr(rs->Fields(3).Value()), QStringLiteral("aux"));
    EXPECT_TRUE(CBool(rs->Fields(4).Value()));
    EXPECT_EQ(dialogos.count(), 0);
}

// In group DATOS, in any case, GrabaDfg finds the G1 row by key alone and rewrites its group and
// value, so the count stays 1 and the query reads datosy. Under G2 it matches key and group, finds
// nothing and inserts a second row.
TEST_F(SettingsTest, GrabaDfgFindsDatosKeysByKeyAloneAndOtherGroupsByBoth) {
    gTablaConfiguracion = QStringLiteral("ta_configuracion");
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('OTRA', 'G1', 'x')"));
    GrabaDfg(QStringLiteral("OTRA"), Variant(QStringLiteral("y")), QString(), false, QStringLiteral("datos"), true, false);
    EXPECT_EQ(Cuenta(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("CLAVE = 'OTRA'")), 1);
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT GRUPO || VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'"))),
              QStringLiteral("datosy"));
    GrabaDfg(QStringLiteral("OTRA"), Variant(QStringLiteral("z")), QString(), false, QStringLiteral("G2"), true, false);
    EXPECT_EQ(Cuenta(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("CLAVE = 'OTRA'")), 2);
    QString aux;
    EXPECT_EQ(Cfg(QStringLiteral("OTRA"), aux, QStringLiteral("G2")), QStringLiteral("z"));
    EXPECT_EQ(dialogos.count(), 0);
}

class EstadisticasTest : public CoreTest {
protected:
    // Opens the statistics file directly and sets VALOR on every row of its TA_CONFIGURACION.
    void FijaTimeOut(const QString& valor) {
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(demo::EmbeddedConnectionString(carpeta.filePath(QStringLiteral("QZ_ESTADISTICAS.db"))));
        cn->Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '") + valor + QStringLiteral("'"));
        cn->Close();
    }
    // Reads the TimeOut value back as stored, through CfgQZ.
    QString TimeOutGuardado() {
        QString aux;
        return CfgQZ(QStringLiteral("TimeOut"), aux);
    }
};

TEST_F(EstadisticasTest, TimeOutFromTheStatisticsDatabase) {
    struct Case {
        const char* name;
        const char* guardado;
        int16_t timeOut;
        const char* queda;
    };
    // 45 replaces a stored zero, non-numeric or negative value and is written back. A value past
    // 16 bits also leaves 45 in gTimeOut but is not overwritten. 31.5 is rounded for gTimeOut yet
    // stays stored as written.
    const Case kCases[] = {
        {"a stored value", "30", 30, "30"},
        {"halves to even", "31.5", 32, "31.5"},
        {"zero becomes 45 and is stored", "0", 45, "45"},
        {"non-numeric becomes 45 and is stored", "abc", 45, "45"},
        {"negative counts as unset", "-10", 45, "45"},
        {"beyond 16 bits keeps 45, nothing written", "70000", 45, "70000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FijaTimeOut(QString::fromLatin1(c.guardado));
        // Zeroed first so a value left by the previous row cannot pass the check.
        gTimeOut = 0;
        EXPECT_EQ(ConectaEstadisticas(), std::nullopt);
        EXPECT_EQ(gTimeOut, c.timeOut);
        EXPECT_TRUE(gDBEstadisticas().gOpenFlag);
        EXPECT_EQ(TimeOutGuardado(), QString::fromLatin1(c.queda));
    }
    EXPECT_EQ(dialogos.count(), 0);
}

// A database reached through SQLite's ODBC driver is a file as well: its
// statistics are the file beside it, wherever the program folder is.
TEST_F(EstadisticasTest, OverTheSqliteOdbcDriverTheStatisticsAreTheFileBesideTheDatabase) {
    const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    test::ResetDatabaseObject(gDB());
    const QDir compartida(carpeta.filePath(QStringLiteral("compartida")));
    ASSERT_TRUE(compartida.mkpath(QStringLiteral(".")));
    for (const char* archivo : {"DEMO.db", "QZ_ESTADISTICAS.db"})
        ASSERT_TRUE(QFile::rename(carpeta.filePath(QLatin1String(archivo)), compartida.filePath(QLatin1String(archivo))));
    {
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(demo::EmbeddedConnectionString(compartida.filePath(QStringLiteral("QZ_ESTADISTICAS.db"))));
        cn->Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '33'"));
        cn->Close();
    }
    // QZODBC as the server sends the main connection through the SQLite ODBC driver, with the
    // moved DEMO.db as its database.
    gDB().gServidor = QStringLiteral("QZODBC");
    gDB().gDBName = compartida.filePath(QStringLiteral("DEMO.db"));
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    gTimeOut = 0;
    EXPECT_EQ(ConectaEstadisticas(), std::nullopt);
    EXPECT_TRUE(gDBEstadisticas().gOpenFlag);
    // 33 can only come from the moved statistics file, since no copy is left in the fixture
    // folder.
    EXPECT_EQ(gTimeOut, 33);
    EXPECT_EQ(dialogos.count(), 0);
}

// The settings routine writes a new key and changes an existing one in the
// statistics database and in the main one alike over the embedded engine
// and over SQLite's ODBC driver, texts as long as their columns take.
TEST_F(EstadisticasTest, AKeyIsWrittenAndChangedAlikeOnBothRoads) {
    gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    for (const QString& camino : Caminos()) {
        SCOPED_TRACE(camino.toStdString());
        ConectaPor(camino);
        test::ResetDatabaseObject(gDBEstadisticas());
        ASSERT_EQ(ConectaEstadisticas(), std::nullopt);
        ASSERT_TRUE(gDBEstadisticas().gOpenFlag);
        const QString nueva = QStringLiteral("CLAVE NUEVA ") + camino;
        const QString valor = QStringLiteral("Valor de la clave escrito por ") + camino;
        const QString aux = QStringLiteral("Dato auxiliar de ") + camino;
        // A different TimeOut per road proves the value read back was written in this pass, not
        // left by the previous one.
        const QString tiempo = camino == u"SQLITE" ? QStringLiteral("60") : QStringLiteral("75");

        GrabaCfgQZ(nueva, Variant(valor), aux, false, QStringLiteral("DATOS"), false);
        GrabaCfgQZ(QStringLiteral("TimeOut"), Variant(tiempo), QString(), false, QStringLiteral("DATOS"), false);
        QString leido;
        EXPECT_EQ(CfgQZ(nueva, leido), valor);
        EXPECT_EQ(leido, aux);
        EXPECT_EQ(CfgQZ(QStringLiteral("TimeOut"), leido), tiempo);

        GrabaDfg(nueva, Variant(valor), aux, true, QStringLiteral("DATOS"), false, false);
        GrabaDfg(QStringLiteral("CantidadDecimales"), Variant(QStringLiteral("3 decimales en ") + camino), QString(),
                 false, QStringLiteral("DATOS"), false, false);
        EXPECT_EQ(Cfg(nueva, leido, QStringLiteral("DATOS")), valor);
        EXPECT_EQ(leido, aux);
        EXPECT_EQ(Cfg(QStringLiteral("CantidadDecimales")), QStringLiteral("3 decimales en ") + camino);
        // The key is stored upper-cased, and GrabaDfg's fourth argument true gives exactly one row
        // with PoliticaNegocio set to 1.
        EXPECT_EQ(Cuenta(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("CLAVE = '") + nueva.toUpper() +
                                                                 QStringLiteral("' AND PoliticaNegocio = 1")),
                  1);
    }
    EXPECT_EQ(dialogos.count(), 0);
}

// Without the statistics file, ConectaEstadisticas still returns nullopt and shows nothing. It
// leaves that connection closed and gTimeOut at 45.
TEST_F(EstadisticasTest, MissingStatisticsDatabaseLeaves45WithoutAMessage) {
    ASSERT_TRUE(QFile::remove(carpeta.filePath(QStringLiteral("QZ_ESTADISTICAS.db"))));
    gTimeOut = 0;
    EXPECT_EQ(ConectaEstadisticas(), std::nullopt);
    EXPECT_EQ(gTimeOut, 45);
    EXPECT_FALSE(gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(dialogos.count(), 0);
}

}  // namespace
}  // namespace qz
