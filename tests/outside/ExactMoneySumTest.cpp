// SUM of money adds the amounts as SQL Server adds money: exactly, to the
// ten-thousandth, across money's whole range, on both roads that reach a
// SQLite file; the figure reaches the program whole, and SQL compares and
// orders a sum as the number it is.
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
// as the program writes an amount, as a plain literal; a literal in quotes
// stays a text in the money column, as another tool may have left it. OTRA
// holds a float column of the same name.
struct Fila {
    const char* cuenta;
    // An SQL literal pasted as it is into both Importe and Tasa, so a quoted value stays text in
    // Importe.
    const char* importe;
    // D for a debit; the CASE queries negate any row marked H.
    const char* debeHaber = "D";
};

// Builds libro.db in the given folder from scratch, since every case of a test shares one folder
// and one file name.
QString CreaLibro(const QTemporaryDir& carpeta, const std::vector<Fila>& filas) {
    const QString archivo = carpeta.filePath(QStringLiteral("libro.db"));
    // The old file and its -wal and -shm companions go first, so the new database starts with
    // nothing left by the previous case.
    for (const char* sufijo : {"", "-wal", "-shm"}) QFile::remove(archivo + QLatin1String(sufijo));
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, because gtest's ASSERT macros compile only in functions that return
    // void, and this one returns the path.
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    // Written with no type, so that each value keeps its storage; declared money afterwards.
    QByteArray sql = "PRAGMA journal_mode = WAL; BEGIN; CREATE TABLE LIBRO (Cuenta varchar(10) NOT NULL, "
                     "[DEBE-HABER] char(1) NOT NULL, Importe NOT NULL, Tasa FLOAT NULL); "
                     "CREATE TABLE OTRA (Cuenta varchar(10) NOT NULL, Importe FLOAT NOT NULL); "
                     "INSERT INTO OTRA VALUES ('A', 1);";
    // Each row puts its literal into both amount columns; importe 0.1 writes VALUES ('A', 'D',
    // 0.1, 0.1).
    for (const Fila& fila : filas)
        sql += QByteArray("INSERT INTO LIBRO VALUES ('") + fila.cuenta + "', '" + fila.debeHaber + "', " + fila.importe +
               ", " + fila.importe + ");";
    // Rewrites the stored CREATE text so Importe is declared MONEY to whatever opens the file
    // later, while the rows already written keep the storage they got with no declared type.
    sql += "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'Importe NOT NULL', "
           "'Importe MONEY NOT NULL') WHERE name = 'LIBRO'; PRAGMA writable_schema = OFF; COMMIT;";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return archivo;
}

// veces identical debit rows of one account; Repetida(10, "A", "0.1") gives ten rows whose exact
// total is 1.
std::vector<Fila> Repetida(int veces, const char* cuenta, const char* importe) {
    return std::vector<Fila>(static_cast<size_t>(veces), {cuenta, importe});
}

struct Caso {
    const char* nombre;
    std::vector<Fila> filas;
    const char* consulta;
    std::optional<const char*> suma;  // plain; none: Null
};

// agrega appends the Repetida run after a case's listed rows before it stores the case.
std::vector<Caso> Casos() {
    std::vector<Caso> casos;
    const auto agrega = [&](Caso c, std::vector<Fila> mas) {
        c.filas.insert(c.filas.end(), mas.begin(), mas.end());
        casos.push_back(std::move(c));
    };
    const char* total = "SELECT SUM(Importe) AS Total FROM LIBRO";
    // 0.01 - 123456789012.00 + 100 × 1234567890.12 = 0.01: the billions cancel and only the cent
    // may remain.
    agrega({"a cent among billions", {{"A", "0.01"}, {"A", "-123456789012.00"}}, total, "0.01"},
           Repetida(100, "A", "1234567890.12"));
    // 100 × 123456789012.34 + 0.07 = 12345678901234.07, sixteen significant digits.
    agrega({"sixteen significant digits", {{"A", "0.07"}}, total, "12345678901234.07"},
           Repetida(100, "A", "123456789012.34"));
    // Ten times 0.1 must be exactly 1, which adding the values as doubles does not give.
    agrega({"tenths that make a peso", {}, total, "1"}, Repetida(10, "A", "0.1"));
    // 922337203685477 is the whole part of money's largest value, 922337203685477.5807.
    casos.push_back({"the largest whole amount", {{"A", "922337203685477"}}, total, "922337203685477"});
    casos.push_back({"amounts past 2^37 as they were written",
                     {{"A", "300000000000.25"}, {"A", "600000000000.5"}}, total, "900000000000.75"});
    // With no rows SUM is Null, and the field must still be typed adCurrency.
    casos.push_back({"no rows", {}, total, std::nullopt});
    // HAVING keeps only account A's three tenths, with the table reached through the alias L.
    agrega({"grouped, under an alias", {{"B", "5"}}, "SELECT L.Cuenta, SUM(L.Importe) FROM LIBRO AS L GROUP BY L.Cuenta "
                                                     "HAVING L.Cuenta = 'A'", "0.3"},
           Repetida(3, "A", "0.1"));
    // Account B's -0.3 + 0.1 + 0.2 is exactly zero and is filtered out, which leaves C's 1; added
    // as doubles, B's sum misses zero and would pass HAVING.
    agrega({"compared in HAVING: an exact zero is no total", {{"B", "-0.3"}, {"C", "1"}},
            "SELECT Cuenta, SUM(Importe) FROM LIBRO GROUP BY Cuenta HAVING SUM(Importe) <> 0", "1"},
           {{"B", "0.1"}, {"B", "0.2"}});
    // The account totals are A -100000000000.0001, B 5.5 and C 100000000000.0001.
    const std::vector<Fila> tresGrupos{{"A", "-100000000000"}, {"A", "-0.0001"}, {"B", "5.5"},
                                       {"C", "100000000000"},  {"C", "0.0001"}};
    casos.push_back({"HAVING compares the sum as a number", tresGrupos,
                     "SELECT SUM(Importe) FROM LIBRO GROUP BY Cuenta HAVING SUM(Importe) < 0", "-100000000000.0001"});
    casos.push_back({"ORDER BY the sum orders numbers", tresGrupos,
                     "SELECT TOP 1 SUM(Importe) FROM LIBRO GROUP BY Cuenta ORDER BY SUM(Importe)", "-100000000000.0001"});
    casos.push_back({"ORDER BY the sum's alias", tresGrupos,
                     "SELECT TOP 1 SUM(Importe) AS Saldo FROM LIBRO GROUP BY Cuenta ORDER BY Saldo DESC",
                     "100000000000.0001"});
    // -922337203685477 - 0.5808 and 922337203685477 + 0.5807 land exactly on money's two ends.
    casos.push_back({"the smallest sum money holds", {{"A", "-922337203685477"}, {"A", "-0.5808"}}, total,
                     "-922337203685477.5808"});
    casos.push_back({"the largest sum money holds", {{"A", "922337203685477"}, {"A", "0.5807"}}, total,
                     "922337203685477.5807"});
    agrega({"SUM(ALL ...)", {}, "SELECT SUM(ALL Importe) FROM LIBRO", "1"}, Repetida(10, "A", "0.1"));
    // One H row of 0.07 plus 100 debit rows of 123456789012.34: a plain sum gives
    // 12345678901234.07, and the CASE that negates H rows gives 12345678901234 - 0.07 =
    // 12345678901233.93.
    const auto diecisieteDigitos = [&](const char* nombre, const char* consulta, const char* suma) {
        agrega({nombre, {{"A", "0.07", "H"}}, consulta, suma}, Repetida(100, "A", "123456789012.34"));
    };
    diecisieteDigitos("a scalar subquery's sum", "SELECT (SELECT SUM(Importe) FROM LIBRO) AS Total", "12345678901234.07");
    diecisieteDigitos("ISNULL of the sum", "SELECT ISNULL(SUM(Importe), 0) FROM LIBRO", "12345678901234.07");
    diecisieteDigitos("the sum of a negation", "SELECT SUM(-Importe) FROM LIBRO", "-12345678901234.07");
    diecisieteDigitos("the sum of a CASE of money",
                      "SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END) FROM LIBRO",
                      "12345678901233.93");
    diecisieteDigitos("the sum of ISNULL of money", "SELECT SUM(ISNULL(Importe, 0)) FROM LIBRO", "12345678901234.07");
    // Tasa holds the same literals as floats; cast back to money, each row must sum as exactly as
    // the money column does.
    diecisieteDigitos("the sum of CAST to money", "SELECT SUM(CAST(Tasa AS MONEY)) FROM LIBRO", "12345678901234.07");
    // The H row takes the literal 0.5 instead of its amount: 12345678901234 + 0.5.
    diecisieteDigitos("a CASE with a decimal literal",
                      "SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0.5 END) FROM LIBRO",
                      "12345678901234.5");
    casos.push_back({"ISNULL of the sum over no rows", {}, "SELECT ISNULL(SUM(Importe), 0) FROM LIBRO", "0"});
    // OTRA's Importe is FLOAT, yet the outer SUM must still resolve to LIBRO's money column and
    // give exactly 1.
    agrega({"a subquery's own float column of the same name", {},
            "SELECT SUM(Importe) FROM LIBRO WHERE Cuenta IN (SELECT Cuenta FROM OTRA WHERE Importe > 0)", "1"},
           Repetida(10, "A", "0.1"));
    return casos;
}

// The program's extension in the program folder, as the program carries it
// for the SQLite ODBC driver to load.
class ExactMoneySum : public ::testing::TestWithParam<Camino> {
protected:
    // Points the program folder at the fixture's temporary folder and copies the built extension
    // into it under the file name it is loaded by.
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
        // Abre opens the file by the road under test, the parameter's Camino.
        auto cn = Abre(GetParam(), archivo);
        auto rs = cn->Execute(QString::fromLatin1(caso.consulta));
        ASSERT_FALSE(rs->EOF_());
        // The sum is the last column, since the grouped queries put Cuenta before it.
        const int columna = rs->Fields().Count() - 1;
        const Variant suma = rs->Fields(columna).Value();
        EXPECT_EQ(rs->Fields(columna).Type(), adCurrency);
        if (caso.suma) {
            ASSERT_EQ(suma.type(), VarType::Currency);
            // Compared as plain digits, which carry no trailing zeros: ten tenths read as 1.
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

// Past what money holds the sum is an error that says so, never a figure,
// whatever the storage of the rows that take it there.
TEST_P(ExactMoneySum, PastWhatMoneyHoldsIsAnErrorThatSaysSo) {
    // Each ledger leaves money's range in its own way: past either end of the total, integer rows
    // whose 64-bit sum would overflow, an integer row past money though the total is zero, rows
    // stored as text, and real rows that cancel in double arithmetic.
    const std::vector<std::pair<const char*, std::vector<Fila>>> libros{
        {"a total past the largest", {{"A", "922337203685477"}, {"A", "1"}}},
        {"a total past the smallest", {{"A", "-922337203685477"}, {"A", "-0.5809"}}},
        {"integer rows past the range", {{"A", "9223372036854775807"}, {"A", "9223372036854775807"},
                                         {"A", "-9223372036854775808"}}},
        {"one integer row past the range, the total back within", {{"A", "922337203685478"}, {"A", "-922337203685478"}}},
        {"text rows past the range", {{"A", "'9223372036854775807'"}, {"A", "'-9223372036854775808'"}}},
        {"a real row past the range", {{"A", "1e300"}, {"A", "-1e300"}}},
    };
    for (const auto& [nombre, filas] : libros) {
        SCOPED_TRACE(nombre);
        const QString archivo = CreaLibro(carpeta, filas);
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
}

// A stored value of more than four decimals reads and sums as SQL Server
// converts it to money, half away from zero, whatever its storage. (A REAL
// past 2^37 with a fifth decimal has 17 significant digits: the SQLite ODBC
// driver hands its 15, so only the embedded engine reads it whole.)
TEST_P(ExactMoneySum, AValueOfMoreDecimalsReadsAsItSums) {
    // guardado is the literal stored, importe the money text expected back, and soloMotor limits
    // the row to the first road.
    struct Valor {
        const char* guardado;
        const char* importe;
        bool soloMotor = false;
    };
    // Rounding is half away from zero to four decimals: 0.00005 gives 0.0001, -0.00005 gives
    // -0.0001 and 0.00004999 gives 0, and '123456789012345.67895' rounds to .6790 and prints as
    // 123456789012345.679.
    const std::vector<Valor> valores{
        {"0.00005", "0.0001"},      {"0.00015", "0.0002"},   {"-0.00005", "-0.0001"},
        {"2.00005", "2.0001"},      {"0.00004999", "0"},     {"200000000000.00006", "200000000000.0001", true},
        {"'0.00005'", "0.0001"},    {"'0.00015'", "0.0002"}, {"'-2.00005'", "-2.0001"},
        {"'123456789012345.67895'", "123456789012345.679"},  {"7", "7"},
    };
    for (const auto& [guardado, importe, soloMotor] : valores) {
        // Skips the rows meant only for the first road of kCaminos, the one the instantiation
        // names EmbeddedEngine.
        if (soloMotor && GetParam().conexion != kCaminos[0].conexion) continue;
        SCOPED_TRACE(guardado);
        const QString archivo = CreaLibro(carpeta, {{"A", guardado}});
        auto cn = Abre(GetParam(), archivo);
        // Reading the column and summing its single row must give the same figure.
        for (const char* consulta : {"SELECT Importe FROM LIBRO", "SELECT SUM(Importe) FROM LIBRO"}) {
            auto rs = cn->Execute(QString::fromLatin1(consulta));
            const Variant leido = rs->Fields(0).Value();
            ASSERT_EQ(leido.type(), VarType::Currency) << consulta;
            EXPECT_EQ(leido.asCurrency().toPlainString().toStdString(), importe) << consulta;
            rs->Close();
        }
        cn->Close();
    }
}

// Each shape of sum as SQL Server has it: the last column of every row, in
// order (a money figure in plain digits, a text as it is).
struct Forma {
    const char* nombre;
    std::vector<Fila> filas;
    std::string consulta;
    // The expected text of the last column, row by row, as Texto renders it.
    std::vector<std::string> columna;
    int tipo = adEmpty;  // adEmpty: not checked
};

// Renders a value for comparison: money in plain digits, a double to 17 significant digits so that
// distinct doubles print differently, Null as the word, and anything else as its string.
std::string Texto(const Variant& v) {
    switch (v.type()) {
    case VarType::Currency: return v.asCurrency().toPlainString().toStdString();
    case VarType::Double: return QString::number(v.asDouble(), 'g', 17).toStdString();
    case VarType::Null: return "Null";
    default: return v.asString().toStdString();
    }
}

TEST_P(ExactMoneySum, EachShapeSumsAndComparesAsTheServer) {
    const std::vector<Fila> grupos{{"A", "-100000000000"}, {"A", "-0.0001"}, {"B", "5.5"},
                                   {"C", "100000000000"},  {"C", "0.0001"}};
    // A derived table of per-account sums named S, the source for the outer WHERE and for the MIN
    // and MAX subqueries.
    const char* porCuenta = "(SELECT Cuenta, SUM(Importe) AS S FROM LIBRO GROUP BY Cuenta) T";
    // HAVING < 6 must keep A and B and drop C's 100000000000.0001, which holds only when the sums
    // compare as numbers. The sliding window adds each row to the one before it: 0.1, 0.1 + 0.2,
    // 0.2 + 0.3, 0.3 + 0.4.
    const std::vector<Forma> formas{
        {"HAVING greater than zero", grupos,
         "SELECT SUM(Importe), Cuenta FROM LIBRO GROUP BY Cuenta HAVING SUM(Importe) > 0 ORDER BY Cuenta", {"B", "C"}},
        {"HAVING less than six", grupos,
         "SELECT SUM(Importe), Cuenta FROM LIBRO GROUP BY Cuenta HAVING SUM(Importe) < 6 ORDER BY Cuenta", {"A", "B"}},
        {"ORDER BY the sum", grupos, "SELECT SUM(Importe), Cuenta FROM LIBRO GROUP BY Cuenta ORDER BY SUM(Importe)",
         {"A", "B", "C"}},
        {"ORDER BY its alias", grupos,
         "SELECT SUM(Importe) AS Saldo, Cuenta FROM LIBRO GROUP BY Cuenta ORDER BY Saldo DESC", {"C", "B", "A"}},
        {"ORDER BY its position", grupos, "SELECT SUM(Importe), Cuenta FROM LIBRO GROUP BY Cuenta ORDER BY 1",
         {"A", "B", "C"}},
        {"an outer query's WHERE", grupos,
         (std::string("SELECT S, Cuenta FROM ") + porCuenta + " WHERE S < 6 ORDER BY S"), {"A", "B"}},
        {"MIN over sums", grupos,
         (std::string("SELECT Cuenta FROM ") + porCuenta + " WHERE S = (SELECT MIN(S) FROM " + porCuenta + ")"),
         {"A"}},
        {"MAX over sums", grupos,
         (std::string("SELECT Cuenta FROM ") + porCuenta + " WHERE S = (SELECT MAX(S) FROM " + porCuenta + ")"),
         {"C"}},
        {"a window over a partition", grupos,
         "SELECT Cuenta, SUM(Importe) OVER (PARTITION BY Cuenta) FROM LIBRO ORDER BY Cuenta, Importe",
         {"-100000000000.0001", "-100000000000.0001", "5.5", "100000000000.0001", "100000000000.0001"}, adCurrency},
        {"a sliding window", {{"A", "0.1"}, {"A", "0.2"}, {"A", "0.3"}, {"A", "0.4"}},
         "SELECT Cuenta, SUM(Importe) OVER (ORDER BY Importe ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM LIBRO "
         "ORDER BY Importe",
         {"0.1", "0.3", "0.5", "0.7"}, adCurrency},
        {"a derived table's float column of the same name", {{"A", "0.25"}},
         "SELECT SUM(Importe) FROM (SELECT CAST(Importe AS FLOAT) / 8 AS Importe FROM LIBRO) T", {"0.03125"}, adDouble},
        {"an expression that mixes a float", Repetida(10, "A", "0.25"),
         "SELECT SUM(CASE WHEN Cuenta = 'A' THEN Importe ELSE Tasa END + Tasa) FROM LIBRO", {"5"}, adDouble},
    };
    for (const Forma& forma : formas) {
        SCOPED_TRACE(forma.nombre);
        const QString archivo = CreaLibro(carpeta, forma.filas);
        auto cn = Abre(GetParam(), archivo);
        auto rs = cn->Execute(QString::fromStdString(forma.consulta));
        const int columna = rs->Fields().Count() - 1;
        // Only the window and float rows check the type: the windows must give adCurrency, while a
        // float column named Importe (0.25 / 8 = 0.03125) or an expression mixing in Tasa (ten
        // rows of 0.25 + 0.25 = 5) must give adDouble.
        if (forma.tipo != adEmpty) {
            EXPECT_EQ(rs->Fields(columna).Type(), forma.tipo);
        }
        std::vector<std::string> vistos;
        // Collects each row's last column in the order the query returns the rows.
        for (; !rs->EOF_(); rs->MoveNext()) vistos.push_back(Texto(rs->Fields(columna).Value()));
        EXPECT_EQ(vistos, forma.columna);
        rs->Close();
        cn->Close();
    }
}

// A column that holds no money keeps SQLite's own SUM, a double.
TEST_P(ExactMoneySum, AFloatColumnKeepsItsOwnSum) {
    // Ten rows of 0.25 in Tasa; 2.5 is exact as a double, so equality can be tested directly.
    const QString archivo = CreaLibro(carpeta, Repetida(10, "A", "0.25"));
    auto cn = Abre(GetParam(), archivo);
    auto rs = cn->Execute(QStringLiteral("SELECT SUM(Tasa) AS Total FROM LIBRO"));
    EXPECT_EQ(rs->Fields(0).Type(), adDouble);
    EXPECT_EQ(rs->Fields(0).Value().asDouble(), 2.5);
    rs->Close();
    cn->Close();
}

// Runs every test once for each road in kCaminos, naming index 0 EmbeddedEngine and any other
// index SqliteOdbcDriver.
INSTANTIATE_TEST_SUITE_P(Caminos, ExactMoneySum, ::testing::ValuesIn(kCaminos),
                         [](const ::testing::TestParamInfo<Camino>& camino) {
                             return camino.index == 0 ? std::string("EmbeddedEngine") : std::string("SqliteOdbcDriver");
                         });

}  // namespace
}  // namespace qz::ado
