/*
 * Tests the quick-create logic: how an offer names a table, which tables allow creation and with
 * what task and code width, how the next code is computed, how a description is cleaned, and how a
 * statement is shown with its values filled in. The AltaEnBase fixtures then run CreaRegistro
 * against the database that SearchDatabaseTest builds. They check the permission check, duplicate
 * detection, refusal of a code too wide for its column, the template posting rows a new motive
 * receives, and two connections creating boxes at once. Rows are seeded through the fixture's Caja
 * and Ejecuta helpers and tasks are granted through Tarea before CreaRegistro runs, so each test's
 * expectations depend on that setup.
 */
#include "controls/search/AltaRapida.h"

#include "tests/search/SearchFixture.h"
#include "tests/support/OdbcDrivers.h"

#include "base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <QDate>

#include <set>
#include <thread>

namespace qz {
namespace {

// The expected names show that NombreOferta drops everything up to the table's own name and keeps
// the rest's letter case. "V_Ta_Cajas" gives "Cajas", while "TA_TIPOVEHICULO" loses its only
// prefix. An underscore inside the name, as in "Cpra_Vta", stays.
TEST(AltaRapida, NombreQueMuestraLaOferta) {
    EXPECT_EQ(NombreOferta(QStringLiteral("V_Ta_Cajas")), QStringLiteral("Cajas"));
    EXPECT_EQ(NombreOferta(QStringLiteral("V_TA_CAJAS")), QStringLiteral("CAJAS"));
    EXPECT_EQ(NombreOferta(QStringLiteral("V_MA_MANTENIMIENTOS")), QStringLiteral("MANTENIMIENTOS"));
    EXPECT_EQ(NombreOferta(QStringLiteral("TA_TIPOVEHICULO")), QStringLiteral("TIPOVEHICULO"));
    EXPECT_EQ(NombreOferta(QStringLiteral("V_TA_Cpra_Vta")), QStringLiteral("Cpra_Vta"));
}

// The lookup ignores letter case: "v_ta_cajas" finds the same entry as "V_Ta_Cajas". A table
// outside the list gives an empty result, which the permission test later relies on to refuse
// "TA_COMPROBANTES".
TEST(AltaRapida, TablasTareasYAnchos) {
    EXPECT_EQ(BuscaTablaDeAlta(QStringLiteral("v_ta_cajas"))->tarea, QStringLiteral("D010301"));
    EXPECT_EQ(BuscaTablaDeAlta(QStringLiteral("V_MA_MANTENIMIENTOS"))->largoCodigo, 25);
    EXPECT_EQ(BuscaTablaDeAlta(QStringLiteral("V_MA_MANTENIMIENTOS"))->tarea, QStringLiteral("D010180"));
    EXPECT_EQ(BuscaTablaDeAlta(QStringLiteral("V_TA_VENDEDORES"))->tarea, QStringLiteral("D010160"));
    EXPECT_FALSE(BuscaTablaDeAlta(QStringLiteral("TA_COMPROBANTES")));
}

// One row of the next-code table: the maximum read from the code column (Null, an empty Variant or
// a text), the column's width, and the padded text expected back.
struct CasoCodigo {
    const char* nombre;
    Variant maximo;
    int largo;
    const char* esperado;
};

// SiguienteCodigo reads the maximum as a number, adds one and right-justifies the result to the
// width without ever cutting it. For example, "  12" at width 4 gives 12 + 1 = 13, which becomes "
// 13". "9999" gives 10000, which is returned whole as "10000" so the caller can see that it does
// not fit.
TEST(AltaRapida, SiguienteCodigo) {
    const CasoCodigo casos[] = {
        {"no code yet", Variant::Null(), 4, "   1"},
        {"nothing read", Variant(), 4, "   1"},
        {"right-aligned numbers", Variant("  12"), 4, "  13"},
        {"a full-width code beginning with 9", Variant("9000"), 4, "9001"},
        {"past the width, never cut", Variant("9999"), 4, "10000"},
        {"the maintenance width", Variant::Null(), 25, "                        1"},
        {"a number the text begins with", Variant("  7A"), 4, "   8"},
        {"a text that begins with no number", Variant("9"), 4, "  10"},
        // Every digit counts, whatever the length.
        {"the largest 64-bit number", Variant("9223372036854775807"), 25, "      9223372036854775808"},
        {"twenty nines", Variant("99999999999999999999"), 4, "100000000000000000000"},
        {"a long code carrying over", Variant("91999999999999999999999"), 25, "  92000000000000000000000"},
        // As Val reads a text: decimals rounded halves to even, an exponent, a
        // VB integer literal, a sign.
        {"a half rounds to even", Variant("  12.5"), 4, "  14"},
        {"below a half", Variant("  12.4"), 4, "  13"},
        {"a half to the even below", Variant("9.5"), 4, "  10"},
        {"an exponent", Variant("9E2"), 4, " 901"},
        {"a hexadecimal literal", Variant(" &H10"), 4, "  17"},
        {"a negative number", Variant("  -3"), 4, "  -2"},
        {"a negative half to even", Variant(" -2.5"), 4, "  -2"},
        {"to zero", Variant(" -1.5"), 4, "   0"},
        {"a small negative", Variant(" -0.2"), 4, "   1"},
    };
    for (const CasoCodigo& c : casos) {
        SCOPED_TRACE(c.nombre);
        // value_or turns a missing result into a visible "<nada>" in the failure output, so the
        // loop keeps going and reports which case came back empty.
        EXPECT_EQ(SiguienteCodigo(c.maximo, c.largo).value_or(QStringLiteral("<nada>")), QString::fromLatin1(c.esperado));
    }
    // An exponent too large to give a number yields no value at all. This is distinct from a Null
    // maximum, which starts the sequence at "   1".
    EXPECT_FALSE(SiguienteCodigo(Variant("9E99999"), 4).has_value());
}

// The results show the text trimmed and fitted to 50 characters, with each comma or apostrophe
// then removed. "caja, nueva" loses its comma and ends at 49 characters, "caja d'oro" becomes
// "caja doro" padded to 49, and sixty x's are cut to fifty.
TEST(AltaRapida, DescripcionGuardada) {
    EXPECT_EQ(DescripcionParaAlta(QStringLiteral("  boveda ")), QStringLiteral("boveda").leftJustified(50));
    EXPECT_EQ(DescripcionParaAlta(QStringLiteral("caja, nueva")).size(), 49);
    EXPECT_EQ(DescripcionParaAlta(QStringLiteral("caja d'oro")), QStringLiteral("caja doro").leftJustified(49));
    EXPECT_EQ(DescripcionParaAlta(QString(60, u'x')), QString(50, u'x'));
}

// Each bare ? is replaced, in order, by the literal of the matching value. A text is quoted with
// its apostrophe doubled, Null is written as NULL, and a date is written as day/month/year. The ?
// inside quotes is not a placeholder and stays, so three values fill three marks.
TEST(AltaRapida, ElMensajeMuestraLaSentenciaConSusValores) {
    EXPECT_EQ(SentenciaConValores(QStringLiteral("INSERT INTO T (a,b,c,d) VALUES (?,?,?,'?')"),
                                  {Variant("O'B"), Variant::Null(), Variant(QDate(2026, 3, 14))}),
              QStringLiteral("INSERT INTO T (a,b,c,d) VALUES ('O''B',NULL,'14/03/2026','?')"));
}

// Every request built here carries the same user, and SetUp grants that user the tasks the table
// lookup gives for boxes and maintenance rows. CreaRegistro therefore passes its permission check
// unless a test changes the user.
class AltaEnBase : public test::SearchDatabaseTest {
protected:
    void SetUp() override {
        SearchDatabaseTest::SetUp();
        Tarea(QStringLiteral("ANA"), QStringLiteral("D010301"));
        Tarea(QStringLiteral("ANA"), QStringLiteral("D010180"));
    }

    // The account is passed with blanks around it, which the maintenance test expects trimmed in
    // the stored row. The fixed date is what the sale-condition test reads back as a Date.
    PedidoAlta Pedido(const QString& tabla, const QString& codigo, const QString& descripcion, const QString& texto) {
        return {tabla, codigo, descripcion, texto, QStringLiteral("ANA"), QStringLiteral(" 11101 "),
                QDate(2026, 3, 14)};
    }
    // The using-declaration keeps the base fixture's two-argument Caja, which inserts a row
    // directly, visible beside this one-argument overload that only builds a request.
    PedidoAlta Caja(const QString& texto) {
        return Pedido(QStringLiteral("V_Ta_Cajas"), QStringLiteral("IDCajas"), QStringLiteral("DESCRIPCION"), texto);
    }
    using SearchDatabaseTest::Caja;
};

// With twelve numeric codes and "A001", the numeric maximum is 12, so the new code is 13 padded to
// "  13". The letter code must not win as the largest text.
TEST_F(AltaEnBase, ElSiguienteNumeroSaltaLosCodigosQueNoSonNumeros) {
    for (int i = 1; i <= 12; ++i) Caja(QString::number(i).rightJustified(4), QStringLiteral("CAJA %1").arg(i));
    Caja(QStringLiteral("A001"), QStringLiteral("CAJA A"));
    const ResultadoAlta r = CreaRegistro(*cn, Caja(QStringLiteral("BOVEDA")));
    EXPECT_EQ(r.estado, ResultadoAlta::Estado::Creado);
    EXPECT_EQ(r.codigo, QStringLiteral("  13"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("IdCajas = '  13'")), 1);
}

// "9000" fills the whole width with no leading blank and still counts as the maximum, above "
// 12", so the next code is 9001.
TEST_F(AltaEnBase, UnCodigoDeAnchoCompletoQueEmpiezaEnNueve) {
    Caja(QStringLiteral("  12"), QStringLiteral("CAJA 12"));
    Caja(QStringLiteral("9000"), QStringLiteral("CAJA 9000"));
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("BOVEDA"))).codigo, QStringLiteral("9001"));
}

// When no code is a number, the sequence starts over at 1, padded to "   1".
TEST_F(AltaEnBase, SinCodigosNumericosEmpiezaEnUno) {
    Caja(QStringLiteral("A001"), QStringLiteral("CAJA A"));
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("BOVEDA"))).codigo, QStringLiteral("   1"));
}

// A next code the column cannot hold is refused, with why, before any insert.
TEST_F(AltaEnBase, UnCodigoQueNoCabeEnLaColumnaSeRechazaYNadaQueda) {
    // The only row holds "9999", so the next code is 10000, which has five digits for a
    // four-character column.
    Caja(QStringLiteral("9999"), QStringLiteral("CAJA 9999"));
    const ResultadoAlta r = CreaRegistro(*cn, Caja(QStringLiteral("BOVEDA")));
    EXPECT_EQ(r.estado, ResultadoAlta::Estado::NoCabe);
    // The refused code is kept in the result so that MensajeAlta can quote it.
    EXPECT_EQ(r.codigo, QStringLiteral("10000"));
    // Still one row: the refusal happens before any insert.
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 1);
    EXPECT_EQ(MensajeAlta(r, QStringLiteral("V_Ta_Cajas")),
              QString::fromUtf8("No se dio de alta el registro en Cajas: el código siguiente (10000) no cabe en los 4 "
                                "caracteres de la columna IDCajas.\r\nUtilice la opción del menú correspondiente."));
    // The connection is usable again: nothing was left open.
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("CAJA CHICA"))).estado, ResultadoAlta::Estado::NoCabe);
    // Emptying the table brings the maximum back to Null, so the same request now gets "   1" on
    // the same connection.
    cn->Execute(QStringLiteral("DELETE FROM V_TA_Cajas"));
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("CAJA CHICA"))).codigo, QStringLiteral("   1"));
}

// Over SQLite's ODBC driver the code column is as wide as the table declares
// it, as on the embedded engine: a box's code of four characters is
// created, and a fifth is refused with the same words on both roads.
TEST_F(AltaEnBase, ElAnchoDelCodigoEsElMismoPorAmbosCaminos) {
    // This test needs an installed SQLite ODBC driver and is skipped without one.
    if (!test::SqliteOdbcDriverInstalled()) GTEST_SKIP() << "no SQLite ODBC driver";
    const QString carpeta = QFileInfo(ruta).absolutePath();
    // The compiled extension is copied into the database's folder, and that folder becomes the
    // program folder for this test only.
    ASSERT_TRUE(QFile::copy(test::ExtensionSqliteCompilada(), QDir(carpeta).filePath(QStringLiteral("qzsqlite.so"))));
    SetProgramFolderForTest(carpeta);
    // The guard clears the program folder on every way out of the test, including a failed ASSERT.
    const auto sinCarpeta = qScopeGuard([] { SetProgramFolderForTest({}); });
    auto odbc = std::make_shared<ado::Connection>();
    odbc->Open(QStringLiteral("DRIVER={%1};Database=%2").arg(test::kSqliteOdbcDriver, ruta));

    Caja(QStringLiteral("  12"), QStringLiteral("CAJA 12"));
    // The same creation goes through the ODBC connection. On failure, the streamed message
    // explains why.
    const ResultadoAlta creada = CreaRegistro(*odbc, Caja(QStringLiteral("BOVEDA")));
    EXPECT_EQ(creada.estado, ResultadoAlta::Estado::Creado) << MensajeAlta(creada, QStringLiteral("V_Ta_Cajas")).toStdString();
    EXPECT_EQ(creada.codigo, QStringLiteral("  13"));
    // The row is read back through the fixture's own connection, so it is confirmed as written to
    // the shared file.
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas"), QStringLiteral("IdCajas = '  13'")), 1);

    Caja(QStringLiteral("9999"), QStringLiteral("CAJA 9999"));
    // The same request on both roads must be refused. The ODBC column must report a width of 4,
    // and the two messages must be word for word the same.
    const ResultadoAlta porOdbc = CreaRegistro(*odbc, Caja(QStringLiteral("CAJA CHICA")));
    const ResultadoAlta porMotor = CreaRegistro(*cn, Caja(QStringLiteral("CAJA CHICA")));
    EXPECT_EQ(porOdbc.estado, ResultadoAlta::Estado::NoCabe);
    EXPECT_EQ(porOdbc.anchoColumna, 4);
    EXPECT_EQ(MensajeAlta(porOdbc, QStringLiteral("V_Ta_Cajas")), MensajeAlta(porMotor, QStringLiteral("V_Ta_Cajas")));
    // The ODBC connection is closed before the fixture's teardown.
    odbc->Close();
}

// Codes past what a 64-bit number holds: the maintenance table's 25
// characters take the next one whole; the box's 4 refuse it.
TEST_F(AltaEnBase, LosCodigosLargosSiguenDigitoADigito) {
    // Twenty nines exceed a 64-bit integer. Adding one digit by digit gives 1 followed by twenty
    // zeros, 21 characters, padded with four blanks to the column's 25.
    Ejecuta(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('99999999999999999999', 'X')"));
    const ResultadoAlta r =
        CreaRegistro(*cn, Pedido(QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("CODIGO"),
                                 QStringLiteral("DESCRIPCION"), QStringLiteral("CAMBIO DE ACEITE")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado) << r.error.toStdString();
    EXPECT_EQ(r.codigo, QStringLiteral("    100000000000000000000"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("CODIGO = '    100000000000000000000'")), 1);

    // Twenty-five nines carry over to 26 digits, one more than the column holds. The result is
    // NoCabe, and the count is 3: the two direct inserts plus the record created above.
    Ejecuta(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('9999999999999999999999999', 'Y')"));
    const ResultadoAlta lleno =
        CreaRegistro(*cn, Pedido(QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("CODIGO"),
                                 QStringLiteral("DESCRIPCION"), QStringLiteral("ROTACION")));
    EXPECT_EQ(lleno.estado, ResultadoAlta::Estado::NoCabe);
    EXPECT_EQ(lleno.codigo, QStringLiteral("10000000000000000000000000"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_MA_MANTENIMIENTOS")), 3);
}

// A user without the task and an empty user are both refused, and no box row is written by either
// attempt.
TEST_F(AltaEnBase, SinElDerechoNadaSeEscribe) {
    auto pedido = Caja(QStringLiteral("BOVEDA"));
    pedido.usuario = QStringLiteral("LUIS");
    EXPECT_EQ(CreaRegistro(*cn, pedido).estado, ResultadoAlta::Estado::SinPermiso);
    pedido.usuario.clear();
    EXPECT_EQ(CreaRegistro(*cn, pedido).estado, ResultadoAlta::Estado::SinPermiso);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 0);
    // A table outside the list is never created into.
    auto comprobante = Pedido(QStringLiteral("TA_COMPROBANTES"), QStringLiteral("CODIGO"),
                              QStringLiteral("DESCRIPCION"), QStringLiteral("REMESAS"));
    EXPECT_EQ(CreaRegistro(*cn, comprobante).estado, ResultadoAlta::Estado::SinPermiso);
}

// The stored description has blanks around it. Requests differing by surrounding blanks, a comma
// or letter case are all found as duplicates, so the table keeps its single row.
TEST_F(AltaEnBase, ElDuplicadoSeBuscaConElTextoLimpio) {
    Caja(QStringLiteral("   1"), QStringLiteral("  CAJA CENTRAL  "));
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("CAJA CENTRAL"))).estado, ResultadoAlta::Estado::Duplicado);
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("CAJA, CENTRAL"))).estado, ResultadoAlta::Estado::Duplicado);
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("caja central"))).estado, ResultadoAlta::Estado::Duplicado);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 1);
}

// A text of blanks only is refused as NadaQueHacer, before any code is computed or row written.
TEST_F(AltaEnBase, UnTextoVacioNoHaceNada) {
    EXPECT_EQ(CreaRegistro(*cn, Caja(QStringLiteral("   "))).estado, ResultadoAlta::Estado::NadaQueHacer);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 0);
}

// The typed text is stored as data. Its apostrophe is dropped by the description cleanup, and the
// SELECT reading it back shows the table is still there.
TEST_F(AltaEnBase, LoTipeadoQuePareceSqlSeGuardaComoTexto) {
    const ResultadoAlta r = CreaRegistro(*cn, Caja(QStringLiteral("x'); DROP TABLE V_TA_Cajas; --")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado);
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT RTRIM(Descripcion) FROM V_TA_Cajas"))),
              QStringLiteral("x); DROP TABLE V_TA_Cajas; --"));
}

// This table's rows carry extra columns: one day, "VC" for HabilitadoPara, 100 as the maximum
// discount, and the request's date stored with the Date type at midnight.
TEST_F(AltaEnBase, UnaCondicionDeVentaLlevaSusDatosYLaFechaComoFecha) {
    const ResultadoAlta r = CreaRegistro(*cn, Pedido(QStringLiteral("V_TA_Cpra_Vta"), QStringLiteral("IDCOND_CPRA_VTA"),
                                                     QStringLiteral("DESCRIPCION"), QStringLiteral("CONTADO")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado);
    auto rs = cn->Execute(QStringLiteral(
        "SELECT CantidadDias, HabilitadoPara, DtoMaximo, FechaHora_Grabacion FROM V_TA_Cpra_Vta"));
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(CLng(rs->Fields(0).Value()), 1);
    EXPECT_EQ(CStr(rs->Fields(1).Value()), QStringLiteral("VC"));
    EXPECT_EQ(CLng(rs->Fields(2).Value()), 100);
    ASSERT_EQ(rs->Fields(3).Value().type(), VarType::Date);
    EXPECT_EQ(rs->Fields(3).Value().asDate(), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
}

// The maintenance code is 24 blanks and "1". The account given as " 11101 " is stored trimmed.
TEST_F(AltaEnBase, UnMantenimientoLlevaCodigoDe25YLaCuenta) {
    const ResultadoAlta r =
        CreaRegistro(*cn, Pedido(QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("CODIGO"),
                                 QStringLiteral("DESCRIPCION"), QStringLiteral("CAMBIO DE ACEITE")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado);
    EXPECT_EQ(r.codigo, QString(24, u' ') + u'1');
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT CUENTA FROM V_MA_MANTENIMIENTOS"))), QStringLiteral("11101"));
}

class AltaDeMotivo : public AltaEnBase {
protected:
    // The template: the posting rows of the motive with the lowest id, some
    // of its accounts never set.
    void Plantilla() {
        // The template motive is "   1". Its eight rows carry CondIva 1 to 8, one NULL account and
        // one value with an apostrophe, so the copy must keep NULLs and quoted text as they are.
        Ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES ('   1', 'VENTA')"));
        for (int i = 1; i <= 8; ++i)
            Ejecuta(QStringLiteral("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, V_DFI_CTAVTA, "
                                   "Otros, V_DFI_IMPITC) VALUES ('   1', '   %1', '41101', '41102', NULL, 'O''K')")
                        .arg(i));
    }
    // A motive request for the sales motive table, keyed by IDMotivoVta.
    PedidoAlta Motivo(const QString& texto) {
        return Pedido(QStringLiteral("V_TA_MotivoVta"), QStringLiteral("IDMotivoVta"), QStringLiteral("DESCRIPCION"),
                      texto);
    }
};

// The new motive takes "   2", the template's 1 plus one. Each of the eight template rows is
// copied under the new id, with every CondIva once, the two accounts kept, the NULL kept, and the
// apostrophe value intact.
TEST_F(AltaDeMotivo, UnMotivoNuevoRecibeOchoRenglonesDeImputacion) {
    Plantilla();
    const ResultadoAlta r = CreaRegistro(*cn, Motivo(QStringLiteral("VENTA MAYORISTA")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado) << r.error.toStdString();
    EXPECT_EQ(r.codigo, QStringLiteral("   2"));
    const QString nuevo = QStringLiteral("IdMotivoVta = '   2'");
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas"), nuevo), 8);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas"), nuevo + QStringLiteral(" AND CondIva = '   %1'").arg(i)),
                  1);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas"), nuevo + QStringLiteral(" AND Repuestos = '41101' AND "
                                                                               "V_DFI_CTAVTA = '41102'")),
              8);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas"), nuevo + QStringLiteral(" AND Otros IS NULL")), 8);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas"), nuevo + QStringLiteral(" AND V_DFI_IMPITC = 'O''K'")), 8);
}

// Without template rows, only the motive is created and no posting rows appear.
TEST_F(AltaDeMotivo, SinPlantillaSoloElMotivo) {
    const ResultadoAlta r = CreaRegistro(*cn, Motivo(QStringLiteral("VENTA MAYORISTA")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_MotivoVta")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas")), 0);
}

// Copying the template's fifth row collides with the row inserted here. The whole creation then
// fails: the motive table keeps only the template motive, and "   2" keeps only the row that was
// there before, so the four rows copied earlier are undone too.
TEST_F(AltaDeMotivo, UnQuintoRenglonQueFallaNoDejaNada) {
    Plantilla();
    // A posting row already there for the number the motive will take.
    Ejecuta(QStringLiteral("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva) VALUES ('   2', '   5')"));
    const ResultadoAlta r = CreaRegistro(*cn, Motivo(QStringLiteral("VENTA MAYORISTA")));
    EXPECT_EQ(r.estado, ResultadoAlta::Estado::Fallo);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_MotivoVta")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Ventas"), QStringLiteral("IdMotivoVta = '   2'")), 1);
    EXPECT_TRUE(MensajeAlta(r, QStringLiteral("V_TA_MotivoVta")).contains(QStringLiteral("VENTA MAYORISTA")));
}

// A single template row exists, under "   4". The purchase table is empty, so the new motive is "
// 1". The test expects eight rows under it, each carrying the template's CFI_IVARI2 account.
TEST_F(AltaDeMotivo, UnMotivoDeCompraCopiaSusPropiasColumnas) {
    Ejecuta(QStringLiteral("INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, CFI_IVARI2) VALUES ('   4', "
                           "'   1', '21101')"));
    const ResultadoAlta r = CreaRegistro(*cn, Pedido(QStringLiteral("V_TA_MotivoCpra"), QStringLiteral("IDMotivoCpra"),
                                                     QStringLiteral("DESCRIPCION"), QStringLiteral("COMPRA")));
    ASSERT_EQ(r.estado, ResultadoAlta::Estado::Creado) << r.error.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Input_Compras"),
                     QStringLiteral("IdMotivoCpra = '   1' AND CFI_IVARI2 = '21101'")),
              8);
}

// Two workstations creating boxes at the same moment, each on its own
// connection: every code is taken once and nothing fails.
TEST_F(AltaEnBase, DosConexionesCompitiendoNuncaGuardanElMismoCodigo) {
    // Each connection creates fifteen boxes on its own thread, so the two streams of next-code
    // reads and inserts interleave on the same table.
    constexpr int kPorPuesto = 15;
    auto a = Abre();
    auto b = Abre();
    std::vector<ResultadoAlta> deA, deB;
    // The lambda captures the fixture only to build requests. Each thread touches only its own
    // connection and its own result vector.
    auto crea = [this](ado::Connection* c, std::vector<ResultadoAlta>* salida, const char* puesto) {
        for (int i = 0; i < kPorPuesto; ++i)
            salida->push_back(CreaRegistro(*c, Caja(QStringLiteral("CAJA %1 %2").arg(QLatin1String(puesto)).arg(i))));
    };
    std::thread hiloA(crea, a.get(), &deA, "A");
    std::thread hiloB(crea, b.get(), &deB, "B");
    // Both threads are joined before any result is read, so the vectors are complete and no longer
    // written.
    hiloA.join();
    hiloB.join();
    // All codes share the padded width of 4, so their text order is their numeric order. For
    // example, "   1" sorts before "  10" because a blank sorts before a digit.
    std::set<QString> codigos;
    for (const auto* lista : {&deA, &deB}) {
        for (const ResultadoAlta& r : *lista) {
            EXPECT_EQ(r.estado, ResultadoAlta::Estado::Creado) << r.error.toStdString();
            codigos.insert(r.codigo);
        }
    }
    // Thirty distinct codes and thirty rows show that no code was taken twice and no creation
    // failed. A maximum of "  30" shows that the sequence 1 to 30 has no gap.
    EXPECT_EQ(codigos.size(), 2u * kPorPuesto);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 2 * kPorPuesto);
    EXPECT_EQ(*codigos.rbegin(), QStringLiteral("  30"));
}

}  // namespace
}  // namespace qz
