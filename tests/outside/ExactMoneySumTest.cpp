// SUM of a money column adds the amounts as SQL Server adds money: exactly,
// to the ten-thousandth, up to what money holds, on both roads that reach a
// SQLite file; the figure reaches the program whole.
#include "base/ProgramFolder.h"
#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Field.h"
#include "outside/data/ado/Recordset.h"
#include "tests/outside/CaminosSqlite.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace qz::ado {
namespace {

// A ledger of amounts: a money column and a float column, each row written
// as the program writes an amount, as a plain literal.
QString CreaLibro(const QTemporaryDir& carpeta, const std::vector<std::pair<const char*, const char*>>& filas) {
    const QString archivo = carpeta.filePath(QStringLiteral("libro.db"));
    QFile::remove(archivo);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    QByteArray sql = "PRAGMA journal_mode = WAL; BEGIN; CREATE TABLE LIBRO (Cuenta varchar(10) NOT NULL, "
                     "Importe MONEY NOT NULL, Tasa FLOAT NULL);";
    for (const auto& [cuenta, importe] : filas)
        sql += QByteArray("INSERT INTO LIBRO VALUES ('") + cuenta + "', " + importe + ", " + importe + ");";
    sql += "COMMIT;";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return archivo;
}

std::vector<std::pair<const char*, const char*>> Repetida(int veces, const char* cuenta, const char* importe) {
    return std::vector<std::pair<const char*, const char*>>(static_cast<size_t>(veces), {cuenta, importe});
}

struct Caso {
    const char* nombre;
    std::vector<std::pair<const char*, const char*>> filas;
    const char* consulta;
    std::optional<const char*> suma;  // plain; none: Null
};

std::vector<Caso> Casos() {
    std::vector<Caso> casos;
    const auto agrega = [&](Caso c, std::vector<std::pair<const char*, const char*>> mas) {
        c.filas.insert(c.filas.end(), mas.begin(), mas.end());
        casos.push_back(std::move(c));
    };
    const char* total = "SELECT SUM(Importe) AS Total FROM LIBRO";
    agrega({"a cent among billions", {{"A", "0.01"}, {"A", "-123456789012.00"}}, total, "0.01"},
           Repetida(100, "A", "1234567890.12"));
    agrega({"sixteen significant digits", {{"A", "0.07"}}, total, "12345678901234.07"},
           Repetida(100, "A", "123456789012.34"));
    agrega({"tenths that make a peso", {}, total, "1"}, Repetida(10, "A", "0.1"));
    casos.push_back({"the largest whole amount", {{"A", "922337203685477"}}, total, "922337203685477"});
    casos.push_back({"amounts past 2^37 as they were written",
                     {{"A", "300000000000.25"}, {"A", "600000000000.5"}}, total, "900000000000.75"});
    casos.push_back({"no rows", {}, total, std::nullopt});
    agrega({"grouped, under an alias", {{"B", "5"}}, "SELECT L.Cuenta, SUM(L.Importe) FROM LIBRO AS L GROUP BY L.Cuenta "
                                                     "HAVING L.Cuenta = 'A'", "0.3"},
           Repetida(3, "A", "0.1"));
    agrega({"compared in HAVING: an exact zero is no total", {{"B", "-0.3"}, {"C", "1"}},
            "SELECT Cuenta, SUM(Importe) FROM LIBRO GROUP BY Cuenta HAVING SUM(Importe) <> 0", "1"},
           {{"B", "0.1"}, {"B", "0.2"}});
    return casos;
}

// The program's extension in the program folder, as the program carries it
// for the SQLite ODBC driver to load.
class ExactMoneySum : public ::testing::TestWithParam<Camino> {
protected:
    void SetUp() override {
        SetProgramFolderForTest(carpeta.path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(QZ_SQLITE_EXTENSION), carpeta.filePath(QStringLiteral("qzsqlite.so"))));
    }
    QTemporaryDir carpeta;
};

TEST_P(ExactMoneySum, IsTheExactDecimalSumOfTheAmounts) {
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        const QString archivo = CreaLibro(carpeta, caso.filas);
        auto cn = Abre(GetParam(), archivo);
        auto rs = cn->Execute(QString::fromLatin1(caso.consulta));
        ASSERT_FALSE(rs->EOF_());
        const int columna = rs->Fields().Count() - 1;
        const Variant suma = rs->Fields(columna).Value();
        EXPECT_EQ(rs->Fields(columna).Type(), adCurrency);
        if (caso.suma) {
            ASSERT_EQ(suma.type(), VarType::Currency);
            EXPECT_EQ(suma.asCurrency().toPlainString().toStdString(), *caso.suma);
        } else {
            EXPECT_TRUE(suma.isNull());
        }
        rs->MoveNext();
        EXPECT_TRUE(rs->EOF_());
        rs->Close();
        cn->Close();
    }
}

// Past what money holds the sum is an error that says so, never a figure.
TEST_P(ExactMoneySum, PastWhatMoneyHoldsIsAnErrorThatSaysSo) {
    const QString archivo = CreaLibro(carpeta, {{"A", "922337203685477"}, {"A", "1"}});
    auto cn = Abre(GetParam(), archivo);
    try {
        cn->Execute(QStringLiteral("SELECT SUM(Importe) FROM LIBRO"));
        ADD_FAILURE() << "a sum past what money holds came back as a figure";
    } catch (const VbError& e) {
        EXPECT_TRUE(e.description.contains(QStringLiteral("supera el mayor importe que se puede guardar")))
            << e.description.toStdString();
    }
    cn->Close();
}

// A column that holds no money keeps SQLite's own SUM, a double.
TEST_P(ExactMoneySum, AFloatColumnKeepsItsOwnSum) {
    const QString archivo = CreaLibro(carpeta, Repetida(10, "A", "0.25"));
    auto cn = Abre(GetParam(), archivo);
    auto rs = cn->Execute(QStringLiteral("SELECT SUM(Tasa) AS Total FROM LIBRO"));
    EXPECT_EQ(rs->Fields(0).Type(), adDouble);
    EXPECT_EQ(rs->Fields(0).Value().asDouble(), 2.5);
    rs->Close();
    cn->Close();
}

INSTANTIATE_TEST_SUITE_P(Caminos, ExactMoneySum, ::testing::ValuesIn(kCaminos),
                         [](const ::testing::TestParamInfo<Camino>& camino) {
                             return camino.index == 0 ? std::string("EmbeddedEngine") : std::string("SqliteOdbcDriver");
                         });

}  // namespace
}  // namespace qz::ado
