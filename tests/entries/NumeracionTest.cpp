/*
 * Tests voucher numbering. Obtener_Nro_Comprobante_Contable picks a book from V_TA_CPTE, fills in
 * branch, number and letter, and sets gTalonario. Obtener_Nro_Comprobante moves the proposal past
 * numbers already used in movement tables and deletes unused control rows.
 * ProponeNumeroComprobante checks the branch and proposes its number, ExisteComprobanteEnAsientos
 * looks up a voucher among the entries, and FormatoNumeroComprobante builds the key. Books go in
 * through the fixture's Inserta, user defaults are set in TA_USUARIOS, and dialogos captures
 * messages whose answers are queued beforehand. One test opens a second SQLite connection to the
 * same file to act as another workstation.
 */
#include "tests/entries/EntriesFixture.h"

#include "entries/NumeroComprobante.h"
#include "entries/Talonarios.h"
#include "outside/data/dialect/SqliteDialect.h"
#include "tests/outside/TriesCounted.h"
#include "tests/support/SueltaAlEsperar.h"

#include <sqlite3.h>

namespace qz {
namespace {

// What the book choice leaves.
struct Propuesta {
    // Branch and number as the out parameters leave them; talonario is gTalonario after the call.
    QString sucursal;
    QString numero;
    QString letra;
    int talonario;
};

// One book-choice case: the books to insert, the type, letter and business unit passed in, the
// user's default branch and letter, and the expected outcome.
struct CasoEleccion {
    const char* nombre;
    std::vector<Libro> libros;
    QString tc;
    QString letra;      // in
    QString unegocio;
    QString sucot;      // the user's defaults
    QString letot;
    Propuesta esperada;
    QString mensaje;    // the used-up message, empty when none
};

// %1 appears twice, and QString::arg fills both places with the same type code.
const QString kAgotados = QStringLiteral(
    "Todos los talonarios del comprobante %1 se encuentran utilizados, debe dar de alta un nuevo talonario para el "
    "comprobante %1");

class EleccionDeLibro : public EntriesTest {};

// With no usable book the result is unpadded "1", "1" and gTalonario 0. A book is used up once its
// last number reaches or passes its upper limit, as in 50 of 50 or 90 of 80. A last number of 0
// proposes 1. A usable book gives a four-digit branch and an eight-digit number, as in "0002" and
// "00000007". Letter wildcards such as "*%" are plain characters, so they match no book.
TEST_F(EleccionDeLibro, ProponeElLibroQueCorresponde) {
    const CasoEleccion casos[] = {
        {"type without books", {}, "RMCJ", "", "", "", "", {"1", "1", "X", 0}, ""},
        {"book 1 used up at its upper number, book 2 usable",
         {Libro{.codigo = "RMCJ", .talonario = 1, .grupos = {{.ultimo = 50, .hasta = 50}}},
          Libro{.codigo = "RMCJ", .talonario = 2, .grupos = {{.sucursal = 2, .ultimo = 7, .hasta = 100}}}},
         "RMCJ", "X", "", "", "", {"0002", "00000007", "X", 2}, ""},
        {"every book used up",
         {Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 50, .hasta = 50}}},
          Libro{.codigo = "RMCJ", .talonario = 2, .grupos = {{.ultimo = 90, .hasta = 80}}}},
         "RMCJ", "X", "", "", "", {"", "", "X", 0}, kAgotados.arg("RMCJ")},
        {"next number 0 proposes 1", {Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 0}}}}, "RMCJ", "X", "", "", "",
         {"0001", "00000001", "X", 1}, ""},
        {"user's branch 5 and letter A: only branch 5's books",
         {Libro{.codigo = "  FC", .talonario = 1, .letras = "A", .grupos = {{.letra = "A", .sucursal = 1, .ultimo = 3}}},
          Libro{.codigo = "  FC", .talonario = 2, .letras = "A", .grupos = {{.letra = "A", .sucursal = 5, .ultimo = 9}}}},
         "FC", "", "", "0005", "A", {"0005", "00000009", "A", 2}, ""},
        {"user's branch 5 and a letter the book keeps on branch 1: that book's number",
         {Libro{.codigo = "  FC", .letras = "AB", .grupos = {{.letra = "A", .sucursal = 5}, {.letra = "B", .sucursal = 1, .ultimo = 7}}}},
         "FC", "", "", "0005", "B", {"0001", "00000007", "B", 0}, ""},
        {"a book without the letter proposes its own first letter, for the next books too",
         {Libro{.codigo = "RMCJ", .talonario = 1, .letras = "B", .grupos = {{.letra = "B", .ultimo = 10, .hasta = 10}}},
          Libro{.codigo = "RMCJ", .talonario = 2, .letras = "XB", .grupos = {{.letra = "X", .ultimo = 4}, {.letra = "B", .ultimo = 8}}}},
         "RMCJ", "X", "", "", "", {"0001", "00000008", "B", 2}, ""},
        {"OT keeps the letter asked for",
         {Libro{.codigo = "  OT", .letras = "B", .grupos = {{.letra = "B", .ultimo = 10}, {.letra = "X", .ultimo = 6}}}},
         "OT", "X", "", "", "", {"0001", "00000006", "X", 1}, ""},
        {"the unit's own books before the shared ones",
         {Libro{.codigo = "RMCJ", .talonario = 1, .grupos = {{.ultimo = 3}}},
          Libro{.codigo = "RMCJ", .talonario = 2, .grupos = {{.sucursal = 2, .ultimo = 11}}, .unegocio = "   2"}},
         "RMCJ", "X", "2", "", "", {"0002", "00000011", "X", 2}, ""},
        {"no book of the unit: every book of the type",
         {Libro{.codigo = "RMCJ", .talonario = 4, .grupos = {{.sucursal = 3, .ultimo = 21}}, .unegocio = "   3"}},
         "RMCJ", "X", "2", "", "", {"0003", "00000021", "X", 4}, ""},
        {"a wildcard in a letter filter is a plain character",
         {Libro{.codigo = "RMCJ", .letras = "X", .grupos = {{.ultimo = 5}}}},
         "RMCJ", "*%", "", "", "", {"1", "1", "X", 0}, ""},
        {"a type code with an apostrophe is a literal", {}, "R'MC", "X", "", "", "", {"1", "1", "X", 0}, ""},
    };
    // Each pass clears V_TA_CPTE and writes the user's defaults through SqlTextLiteral. gTalonario
    // is reset to 0 so that a case picking no book shows 0. An answer is queued only when a
    // message is expected, and the dialog count is compared with its value before the call.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("DELETE FROM V_TA_CPTE");
        Ejecuta("UPDATE TA_USUARIOS SET sucot = " + SqlTextLiteral(c.sucot) + ", letot = " + SqlTextLiteral(c.letot));
        for (const Libro& l : c.libros) Inserta(l);
        gTalonario = 0;
        QString sucursal, numero, letra = c.letra, hasta;
        bool modifica = false;
        const int antes = dialogos.count();
        if (!c.mensaje.isEmpty()) dialogos.answer(vbOK);
        Obtener_Nro_Comprobante_Contable(c.tc, sucursal, numero, letra, modifica, QString(), c.unegocio, hasta);
        EXPECT_EQ(sucursal, c.esperada.sucursal);
        EXPECT_EQ(numero, c.esperada.numero);
        EXPECT_EQ(letra, c.esperada.letra);
        EXPECT_EQ(gTalonario, c.esperada.talonario);
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(dialogos.count(), antes);
        } else {
            ASSERT_EQ(dialogos.count(), antes + 1);
            EXPECT_EQ(dialogos.lastPrompt(), c.mensaje);
        }
    }
}

// The out parameter hasta is overwritten with the book's padded upper limit, and modifica with the
// book's own flag.
TEST_F(EleccionDeLibro, DaElTopeYSiSePuedeModificar) {
    Inserta(Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 12, .hasta = 500}}, .modifica = false});
    QString sucursal, numero, letra = "X", hasta = "99999999";
    bool modifica = true;
    Obtener_Nro_Comprobante_Contable("RMCJ", sucursal, numero, letra, modifica, QString(), QString(), hasta);
    EXPECT_EQ(hasta, "00000500");
    EXPECT_FALSE(modifica);
}

// Book 1 has an expiry date. With no reference date, or a reference on the expiry day, book 1 is
// still chosen; a reference on the following day skips to book 2.
TEST_F(EleccionDeLibro, UnLibroVencidoSeSaltaSoloConFechaDeReferencia) {
    Inserta(Libro{.codigo = "RMCJ", .talonario = 1, .grupos = {{.ultimo = 3, .vence = "31/01/2026"}}});
    Inserta(Libro{.codigo = "RMCJ", .talonario = 2, .grupos = {{.ultimo = 70}}});
    for (const auto& [referencia, talonario] : {std::pair{QString(), 1}, std::pair{QString("31/01/2026"), 1},
                                                std::pair{QString("01/02/2026"), 2}}) {
        SCOPED_TRACE(referencia.toStdString());
        QString sucursal, numero, letra = "X", hasta;
        bool modifica = false;
        Obtener_Nro_Comprobante_Contable("RMCJ", sucursal, numero, letra, modifica, referencia, QString(), hasta);
        EXPECT_EQ(gTalonario, talonario);
    }
}

TEST_F(EleccionDeLibro, UnaLetraSinColumnasNoLlegaAlSql) {
    // The book issues "Z", which has no columns: the read fails and is reported.
    Inserta(Libro{.codigo = "RMCJ", .letras = "XZ"});
    // vbAbort answers the error dialog. Its title names the function, its prompt carries error
    // number 3265, and numero stays empty.
    dialogos.answer(vbAbort);
    QString sucursal, numero, letra = "Z", hasta;
    bool modifica = false;
    Obtener_Nro_Comprobante_Contable("RMCJ", sucursal, numero, letra, modifica, QString(), QString(), hasta);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.shown()[0].title.contains("Obtener_Nro_Comprobante_Contable"));
    EXPECT_TRUE(dialogos.lastPrompt().contains("3265"));
    EXPECT_EQ(numero, QString());
}

// The number request moves the proposal past numbers the movements use.
class PedidoDeNumero : public EntriesTest {
protected:
    // Calls Obtener_Nro_Comprobante with verificar switching the search for used numbers on or
    // off, and returns gTalonario together with the out parameters.
    Propuesta Pide(const QString& tc, bool verificar = true) {
        QString sucursal, numero, letra;
        bool modifica = false;
        Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, verificar, QString(), QString(), false);
        return {sucursal, numero, letra, gTalonario};
    }
};

// The book stands at 5, and branch 0001 has entries 5 and 9, so the proposal is 9 + 1 = 10. Branch
// 0002's entry 40 does not count.
TEST_F(PedidoDeNumero, PasaLosNumerosUsados) {
    Inserta(Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 5}}});
    Asiento("RMCJ", "0001", "00000005", "X", 3, 1);
    Asiento("RMCJ", "0001", "00000009", "X", 3, 2);
    Asiento("RMCJ", "0002", "00000040", "X", 3, 3);
    const Propuesta p = Pide("RMCJ");
    EXPECT_EQ(p.numero, "00000010");
    EXPECT_EQ(p.sucursal, "0001");

    // Without the search the book's number stands.
    EXPECT_EQ(Pide("RMCJ", false).numero, "00000005");
}

// IDCOMPROBANTE is the four-digit branch, the eight-digit number and the letter run together. For
// VJ, the largest 0001…X number is 150, giving 151, while the branch 0002 and letter B identifiers
// are ignored. The OC case ignores 99999999 and gives 78 after 77. A type nobody has used keeps
// the book's 5.
TEST_F(PedidoDeNumero, ViajesStockComprasYCobranzas) {
    struct Caso {
        const char* nombre;
        const char* tc;
        QString preparacion;
        const char* esperado;
    };
    const Caso casos[] = {
        {"trip whose identifier exists: past the largest", "VJ",
         "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000005X'), ('VJ', '000100000150X'),"
         " ('VJ', '000200000900X'), ('VJ', '000100000990B')",
         "00000151"},
        {"trip whose own identifier is the largest", "VJ",
         "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 160; INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000160X')",
         "00000161"},
        {"stock adjustment", "AJP", "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('AJP', '000100000005X'), ('AJP', '000100000030X')",
         "00000031"},
        {"purchase order below the top number", "OC",
         "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
         "('OC', '000100000005X', '0001', '00000005', 'X'), ('OC', '000100000077X', '0001', '00000077', 'X'),"
         " ('OC', '000199999999X', '0001', '99999999', 'X')",
         "00000078"},
        {"collection posted, its movements one further", "CBFP",
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('CBFP', '000100000006X');"
         "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], Importe,"
         " Periodo, TC, Sucursal, Numero, letra, Tipo_Reg) VALUES ('01/03/2026', 3, 1, '1', 1, 'D', 1, 6, 'CBFP', '0001',"
         " '00000005', 'X', 'AS')",
         "00000007"},
        {"a number nobody used stays", "VJ", "", "00000005"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every table the cases write to is emptied at the start of each pass.
        for (const char* tabla : {"V_TA_CPTE", "MV_VIAJES", "V_MV_STOCK", "C_MV_CPTE", "V_MV_CPTE", "MV_ASIENTOS"})
            Ejecuta(QStringLiteral("DELETE FROM ") + tabla);
        // Type codes are stored right-justified to four characters, so "VJ" becomes "  VJ".
        Inserta(Libro{.codigo = QString::fromLatin1(c.tc).rightJustified(4), .grupos = {{.ultimo = 5}}});
        // The preparation is split on ';' so that Ejecuta receives one statement at a time.
        for (const QString& s : c.preparacion.split(';', Qt::SkipEmptyParts)) Ejecuta(s);
        EXPECT_EQ(Pide(c.tc).numero, c.esperado);
    }
}

TEST_F(PedidoDeNumero, BorraElControlDeUnNumeroQueNadieUso) {
    Inserta(Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 5}}});
    Inserta(Libro{.codigo = "  FC", .letras = "A", .grupos = {{.letra = "A", .ultimo = 5}}});
    Ejecuta("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('RMCJ', '0001', '00000005', 'X'),"
            " ('RMCJ', '0001', '00000004', 'X'), ('FC', '0001', '00000005', 'A')");
    Pide("RMCJ");
    // Of the two RMCJ control rows, exactly one remains after the request.
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'RMCJ'"), 1) << "only the proposal's own row";
    // A type of the suite's lists keeps its control rows.
    Pide("FC");
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'FC'"), 1);
}

// Another workstation saves the book's number while this one asks for it:
// the request reads before that save commits, so it proposes the number and
// its delete waits for the save; once the save is in, the voucher's control
// row must stay, or the number would be saved twice.
TEST_F(PedidoDeNumero, NoBorraElControlDeUnNumeroQueOtroPuestoEstaGrabando) {
    Inserta(Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 5}}});
    // A second connection to the same database file, which acts as the other workstation.
    sqlite3* otroPuesto = nullptr;
    ASSERT_EQ(sqlite3_open_v2(qPrintable(ruta), &otroPuesto, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sql::RegisterSqliteExtensions(otroPuesto);
    // BEGIN IMMEDIATE takes the write lock. Inside it, the book moves to 6 and a control row and
    // an entry are inserted for number 5, all left uncommitted.
    ASSERT_EQ(sqlite3_exec(otroPuesto,
                           "BEGIN IMMEDIATE; UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 6 WHERE CODIGO = 'RMCJ';"
                           "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('RMCJ', '0001', '00000005', 'X');"
                           "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER],"
                           " Importe, Periodo, TC, Sucursal, Numero, letra, Tipo_Reg) VALUES ('2026-03-15', 3, 1, '11101', 1,"
                           " 'D', 10, 6, 'RMCJ', '0001', '00000005', 'X', 'AS')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The other save commits once the request, having read, waits for it.
    const ado::TriesCounted esperas;
    Propuesta p;
    {
        // Once the request has started waiting, the helper commits the other connection and closes
        // it. The block ends before the checks, so the helper has finished by the time they run.
        const test::SueltaAlEsperar confirma([&] { return esperas.tries > 0; }, [&] {
            sqlite3_exec(otroPuesto, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(otroPuesto);
        });
        // The request has to finish here, after the other save has committed.
        p = Pide("RMCJ");
    }
    EXPECT_GT(esperas.tries.load(), 0) << "the request did not wait for the other save";
    EXPECT_EQ(p.numero, "00000005") << "the request read before the other save committed";
    EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'RMCJ' AND NUMERO = '00000005'"), 1);
}

// The configuration key NUM_RMCJ makes RMCJ draw its numbers from book PGFP at 20. The search for
// used numbers still runs over RMCJ's entries, where 30 is the largest, so the proposal is 31.
TEST_F(PedidoDeNumero, ElTipoMapeadoNumeraYElPropioBusca) {
    Configura("NUM_RMCJ", "PGFP");
    Inserta(Libro{.codigo = "PGFP", .grupos = {{.ultimo = 20}}});
    Asiento("RMCJ", "0001", "00000020", "X", 3, 1);
    Asiento("RMCJ", "0001", "00000030", "X", 3, 2);
    const Propuesta p = Pide("RMCJ");
    EXPECT_EQ(p.numero, "00000031");

    // Setting the last number equal to the upper limit uses up PGFP, and the message names PGFP
    // rather than RMCJ.
    Ejecuta("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 40, X_NRO_HASTA = 40");
    dialogos.answer(vbOK);
    Pide("RMCJ");
    EXPECT_EQ(dialogos.lastPrompt(), kAgotados.arg("PGFP"));
}

// With a blank type the out parameters keep their preset values "9", "8" and "7".
TEST_F(PedidoDeNumero, SinTipoNoHaceNada) {
    Inserta(Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 5}}});
    QString sucursal = "9", numero = "8", letra = "7";
    bool modifica = false;
    Obtener_Nro_Comprobante("  ", sucursal, numero, letra, modifica, true, QString(), QString(), false);
    EXPECT_EQ(sucursal + numero + letra, "987");
}

// The branch check of the letter field.
class ControlDeSucursal : public EntriesTest {};

// The branch check reads a book's branch from the group of letter A.
const std::vector<GrupoLetra> kGruposSucursal1 = {{.letra = "A", .sucursal = 1}, {.letra = "X", .ultimo = 12}};

// Branch 9900, a type with no books and an external type suit every branch. Otherwise the book's
// letter A group must be on the branch asked for. A unit with no book of that branch also shows
// the kUnidad message titled "Aviso al operador".
TEST_F(ControlDeSucursal, DiceSiLaSucursalCorresponde) {
    struct Caso {
        const char* nombre;
        std::vector<Libro> libros;
        QString sucursal;
        QString unegocio;
        bool esperado;
        QString mensaje;
    };
    const QString kUnidad = QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado");
    const Caso casos[] = {
        {"a book of the branch", {Libro{.codigo = "RMCJ", .grupos = kGruposSucursal1}}, "0001", "", true, ""},
        {"books, none of the branch", {Libro{.codigo = "RMCJ", .grupos = kGruposSucursal1}}, "0002", "", false, ""},
        {"the branch of letter A decides", {Libro{.codigo = "RMCJ"}}, "0001", "", false, ""},
        {"branch 9900 always", {Libro{.codigo = "RMCJ", .grupos = kGruposSucursal1}}, "9900", "", true, ""},
        {"a type without books suits every branch", {}, "0007", "", true, ""},
        {"an external type suits every branch", {Libro{.codigo = "RMCJ", .externo = true}}, "0002", "", true, ""},
        {"a unit without a book of the branch",
         {Libro{.codigo = "RMCJ", .grupos = kGruposSucursal1, .unegocio = "   1"}}, "0001", "2", false, kUnidad},
        {"a unit with a shared book of the branch", {Libro{.codigo = "RMCJ", .grupos = kGruposSucursal1}}, "0001", "2",
         true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta("DELETE FROM V_TA_CPTE");
        for (const Libro& l : c.libros) Inserta(l);
        if (!c.mensaje.isEmpty()) dialogos.answer(vbOK);
        const int antes = dialogos.count();
        QString numero;
        EXPECT_EQ(ProponeNumeroComprobante("RMCJ", c.sucursal, "X", numero, false, c.unegocio), c.esperado);
        EXPECT_EQ(dialogos.count(), antes + (c.mensaje.isEmpty() ? 0 : 1));
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(dialogos.lastPrompt(), c.mensaje);
            EXPECT_EQ(dialogos.shown().back().title, "Aviso al operador");
        }
    }
}

// The entry for 12 exists. With the last argument false the book's number 12 is proposed; with
// true the search moves past it to 13.
TEST_F(ControlDeSucursal, ProponeElNumeroDeLaSucursal) {
    Inserta(Libro{.codigo = "RMCJ", .grupos = kGruposSucursal1});
    Asiento("RMCJ", "0001", "00000012", "X", 3, 1);
    QString numero = "x";
    EXPECT_TRUE(ProponeNumeroComprobante("RMCJ", "0001", "X", numero, false, QString()));
    EXPECT_EQ(numero, "00000012");
    EXPECT_TRUE(ProponeNumeroComprobante("RMCJ", "0001", "X", numero, true, QString()));
    EXPECT_EQ(numero, "00000013");
    // A letter without columns: the step is skipped without a message.
    numero = "x";
    // Letter Q has no columns, so the call returns true and leaves numero as it was.
    EXPECT_TRUE(ProponeNumeroComprobante("RMCJ", "0001", "Q", numero, false, QString()));
    EXPECT_EQ(numero, "x");
}

class ComprobanteEnAsientos : public EntriesTest {};

// descripcion reads as a two-digit month and a six-digit entry number, as in "03 - 000017". The
// type is compared exactly as given, so "OC" does not find the entry stored as "  OC".
TEST_F(ComprobanteEnAsientos, DiceQueAsientoLoTiene) {
    Asiento("RMCJ", "0001", "00000123", "X", 3, 17);
    Asiento("  OC", "0001", "00000123", "X", 3, 18);
    QString descripcion;
    EXPECT_TRUE(ExisteComprobanteEnAsientos("RMCJ", "0001", "00000123", "X", descripcion, QString(), true));
    EXPECT_EQ(descripcion, "03 - 000017");
    EXPECT_TRUE(ExisteComprobanteEnAsientos("RMCJ", "0001", "00000123", "X", descripcion, "11101", false));
    EXPECT_FALSE(ExisteComprobanteEnAsientos("RMCJ", "0001", "00000123", "X", descripcion, "11102", true));
    EXPECT_FALSE(ExisteComprobanteEnAsientos("RMCJ", "0001", "00000124", "X", descripcion, QString(), true));
    EXPECT_FALSE(ExisteComprobanteEnAsientos("OC", "0001", "00000123", "X", descripcion, QString(), true));
    // Values stay data: an apostrophe finds nothing instead of breaking the query.
    EXPECT_FALSE(ExisteComprobanteEnAsientos("RM'J", "0'01", "1' OR '1'='1", "X", descripcion, QString(), true));
    EXPECT_EQ(dialogos.count(), 0);
}

// The branch is padded to four digits and the number to eight, with the letter appended. A
// non-numeric branch such as "abc" becomes "0000".
TEST(FormatoNumeroComprobante, EscribeLaClave) {
    struct Caso {
        const char* sucursal;
        const char* numero;
        const char* letra;
        const char* esperado;
    };
    const Caso casos[] = {
        {"1", "123", "X", "0001-00000123X"},
        {"0001", "00000124", "A", "0001-00000124A"},
        {"abc", "5", "B", "0000-00000005B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(FormatoNumeroComprobante(c.sucursal, c.numero, c.letra), c.esperado);
    }
}

}  // namespace
}  // namespace qz
