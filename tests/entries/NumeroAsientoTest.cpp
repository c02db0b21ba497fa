#include "tests/entries/EntriesFixture.h"
#include "tests/entries/RenglonRemesa.h"

#include "entries/NumeroAsiento.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QThread>
#include <QTimer>

#include <sqlite3.h>

namespace qz {
namespace {

const QString kTipoRegPorDefecto = QChar(0xFF) + QStringLiteral("RS");

void Asienta(const QString& tabla, int mes, int numero, const QString& tipoReg, int periodo = 6) {
    if (tabla == QLatin1String("MV_ASIENTOS")) {
        gDB().gCnn->Execute(QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, "
                                           "Secuencia, [DEBE-HABER], Importe, Periodo, Tipo_Reg) VALUES "
                                           "('01/03/2026', %1, %2, '11101', 1, 'D', 1, %3, %4)")
                                .arg(mes)
                                .arg(numero)
                                .arg(periodo)
                                .arg(SqlTextLiteral(tipoReg)));
    } else {
        gDB().gCnn->Execute(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, TIPO_REG, PERIODO, "
                                           "[NUMERO ASIENTO]) VALUES (%1, %2, %3, %4)")
                                .arg(mes)
                                .arg(SqlTextLiteral(tipoReg))
                                .arg(periodo)
                                .arg(numero));
    }
}

void Vacia() {
    gDB().gCnn->Execute(QStringLiteral("DELETE FROM MV_ASIENTOS"));
    gDB().gCnn->Execute(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
}

// The worked cases of the entry number, on whichever engine the shared
// connection is open.
void CompruebaNumerosDeAsiento() {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<QString, int>> asientos;  // (type, number) in month 3, period 6
        std::vector<std::pair<QString, int>> costos;
        QString tipoReg;
        int esperado;
    };
    const QString as = QStringLiteral("AS");
    const Caso casos[] = {
        {"no entry yet", {}, {}, as, 1},
        {"past the cost-centre table when it holds the candidate", {{as, 41}}, {{as, 42}, {as, 57}}, as, 58},
        {"the cost-centre table does not hold it", {{as, 41}}, {{as, 99}}, as, 42},
        {"other types do not count", {{as, 41}, {"VT", 90}}, {}, as, 42},
        {"empty type: the default type and empty ones",
         {{kTipoRegPorDefecto, 10}, {QString(), 11}, {as, 50}},
         {{kTipoRegPorDefecto, 12}, {kTipoRegPorDefecto, 30}, {as, 80}},
         QString(),
         31},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Vacia();
        for (const auto& [tipo, numero] : c.asientos) Asienta("MV_ASIENTOS", 3, numero, tipo);
        for (const auto& [tipo, numero] : c.costos) Asienta("MV_ASIENTOSCCOSTO", 3, numero, tipo);
        // Other months and periods never count.
        Asienta("MV_ASIENTOS", 4, 500, c.tipoReg);
        Asienta("MV_ASIENTOS", 3, 600, c.tipoReg, 7);
        EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant(c.tipoReg)), c.esperado);
    }
}

// Two saves that got the same entry number: the second is refused with the
// duplicate-key error the form renumbers on, and nothing of it is written.
void CompruebaAsientoDuplicado() {
    Vacia();
    const auto guarda = [](int asiento, bool& huboError, int32_t& nativo) {
        RenglonRemesa debe{.asiento = asiento};
        RenglonRemesa haber{.asiento = asiento, .cuenta = "11101", .secuencia = 2, .debeHaber = "H"};
        QString enviado, error;
        GActualizarDatoScript({InsertRemesa(debe), QString(), InsertRemesa(haber), QString()}, huboError, nativo, true,
                              false, enviado, error, true);
    };
    bool huboError = true;
    int32_t nativo = 0;
    const int primero = ObtieneNumeroAsiento(Variant("1"), Variant("6"), Variant("AS"));
    EXPECT_EQ(primero, 1);
    guarda(primero, huboError, nativo);
    EXPECT_FALSE(huboError);
    guarda(primero, huboError, nativo);
    EXPECT_TRUE(huboError);
    EXPECT_EQ(nativo, 2627);
    EXPECT_EQ(CLng(gDB().gCnn->Execute(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS"))->Fields(0).Value()), 2);
    const int segundo = ObtieneNumeroAsiento(Variant("1"), Variant("6"), Variant("AS"));
    EXPECT_EQ(segundo, 2);
    guarda(segundo, huboError, nativo);
    EXPECT_FALSE(huboError);
    EXPECT_EQ(CLng(gDB().gCnn->Execute(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS"))->Fields(0).Value()), 4);
}

class NumeroDeAsiento : public EntriesTest {};

TEST_F(NumeroDeAsiento, SiguienteDelMesPeriodoYTipo) {
    CompruebaNumerosDeAsiento();
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(NumeroDeAsiento, DosGrabacionesConElMismoNumero) {
    CompruebaAsientoDuplicado();
    EXPECT_EQ(dialogos.count(), 0);
}

// Each request reads its own month, period and type, whatever was asked
// before it, and a candidate the cost centres hold is looked up anew.
TEST_F(NumeroDeAsiento, PedidosAlternadosLeenCadaUnoLoSuyo) {
    Vacia();
    Asienta("MV_ASIENTOS", 3, 41, "AS");
    Asienta("MV_ASIENTOS", 4, 7, "AS");
    Asienta("MV_ASIENTOS", 3, 90, "VT");
    Asienta("MV_ASIENTOSCCOSTO", 3, 43, "AS");
    const auto pideEnTurno = [](int esperado) {
        EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant("AS")), esperado);
        EXPECT_EQ(ObtieneNumeroAsiento(Variant("4"), Variant("6"), Variant("AS")), 8);
        EXPECT_EQ(ObtieneNumeroAsiento(Variant(int32_t{3}), Variant("6"), Variant("VT")), 91);
        EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("7"), Variant("AS")), 1);
    };
    pideEnTurno(42);
    Asienta("MV_ASIENTOS", 3, 42, "AS");  // the next candidate, 43, is the cost centres'
    pideEnTurno(44);
    EXPECT_EQ(dialogos.count(), 0);
}

// A number asked while another is being read (a timer that runs when a
// read lets window events through) reads through recordsets of its own:
// the first read's rows are still there when it goes on.
TEST_F(NumeroDeAsiento, UnPedidoDentroDeOtroNoLeCierraLasLecturas) {
    Vacia();
    Asienta("MV_ASIENTOS", 3, 41, "AS");
    Asienta("MV_ASIENTOS", 4, 7, "AS");
    int32_t deAdentro = -1;
    int pedidos = 0;
    QTimer::singleShot(0, [&] {
        ++pedidos;
        deAdentro = ObtieneNumeroAsiento(Variant("4"), Variant("6"), Variant("AS"));
    });
    // The first read pumps the events: the last pump is older than its interval.
    QThread::msleep(10);
    EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant("AS")), 42);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(deAdentro, 8);
    EXPECT_EQ(ObtieneNumeroAsiento(Variant("4"), Variant("6"), Variant("AS")), 8);
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(NumeroDeAsiento, LosValoresVanComoNumerosYTextos) {
    EXPECT_EQ(CondicionAsiento(Variant("3"), Variant(" 6 "), Variant("A'S")),
              "WHERE MES_OPERATIVO = 3 AND TIPO_REG = 'A''S' AND PERIODO = 6");
    EXPECT_EQ(CondicionAsiento(Variant("3; DROP TABLE MV_ASIENTOS"), Variant(int32_t{6}), Variant()),
              "WHERE MES_OPERATIVO = 3 AND (TIPO_REG = '" + kTipoRegPorDefecto + "' OR TIPO_REG = '') AND PERIODO = 6");
}

// A read that fails gives no number at all, whatever the user answers.
TEST_F(NumeroDeAsiento, UnaLecturaFallidaNoDaNumero) {
    Ejecuta("DROP TABLE MV_ASIENTOSCCOSTO");
    for (const int respuesta : {int(vbAbort), int(vbIgnore)}) {
        SCOPED_TRACE(respuesta);
        // The query's own dialog, then the procedure's.
        dialogos.answer(vbIgnore).answer(respuesta);
        EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant("AS")), 0);
        EXPECT_TRUE(dialogos.shown().back().title.contains("ValidaTCRegistraciones"));
    }
}

// The same road through the ODBC driver for SQLite, on a database file made
// from the schema script's entry tables.
class NumeroDeAsientoPorOdbc : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta.isValid());
        SetProgramFolderForTest(carpeta.path());
        test::ResetDatabaseObject(gDB());
        const QString archivo = carpeta.filePath(QStringLiteral("odbc.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
        for (const QString& sentencia : demo::DemoSchemaStatements()) {
            if (!sentencia.startsWith(QLatin1String("CREATE TABLE MV_ASIENTOS")) &&
                !sentencia.startsWith(QLatin1String("CREATE TABLE AUX_ERR")))
                continue;
            // The driver opens the file without the layer's collation.
            const QString sqlite = sql::TranslateToSqlite(sentencia).remove(QStringLiteral(" COLLATE QZTEXT"));
            ASSERT_EQ(sqlite3_exec(db, sqlite.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
        gDB().gConnString = QStringLiteral("DRIVER={SQLite3};Database=%1").arg(archivo);
        gDB().gCnn->Open(gDB().gConnString);
        gDB().gOpenFlag = true;
    }
    void TearDown() override {
        test::ResetDatabaseObject(gDB());
        gCampos.clear();
        SetProgramFolderForTest({});
    }

    QTemporaryDir carpeta;
    ScriptedDialogs dialogos;
};

TEST_F(NumeroDeAsientoPorOdbc, SiguienteDelMesPeriodoYTipo) {
    CompruebaNumerosDeAsiento();
    EXPECT_EQ(dialogos.count(), 0);
}

TEST_F(NumeroDeAsientoPorOdbc, DosGrabacionesConElMismoNumero) {
    CompruebaAsientoDuplicado();
    EXPECT_EQ(dialogos.count(), 0);
}

// A read pumps window events: a request for another month made meanwhile
// does not change the texts of the request under way.
TEST_F(NumeroDeAsiento, UnPedidoHechoDuranteUnaLecturaNoCambiaElEnCurso) {
    Vacia();
    Asienta("MV_ASIENTOS", 3, 41, "AS");
    Asienta("MV_ASIENTOSCCOSTO", 3, 42, "AS");
    Asienta("MV_ASIENTOSCCOSTO", 3, 57, "AS");
    EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant("AS")), 58);
    int anidado = -1;
    QTimer::singleShot(0, [&] { anidado = ObtieneNumeroAsiento(Variant("4"), Variant("6"), Variant("AS")); });
    QThread::msleep(20);  // the next read is due to pump
    EXPECT_EQ(ObtieneNumeroAsiento(Variant("3"), Variant("6"), Variant("AS")), 58);
    EXPECT_EQ(anidado, 1);
}

}  // namespace
}  // namespace qz
