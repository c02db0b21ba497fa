/*
 * Tests the readers of INSERT and DELETE statements on MV_ASIENTOS, and ValidaCuentasConc, which
 * refuses a batch that would touch a closed reconciliation of an account. The ConciliacionCerrada
 * fixture stores reconciliation 7 for account 11201 over January, closed, and reconciliation 8
 * over February, open. Its Lote builds batches the way the save does: a counter statement with its
 * control row, then one INSERT per RenglonRemesa, each followed by an empty string. Dialog answers
 * are queued in order before each call, and the dialogs shown are counted afterwards.
 * ConciliacionAlReemplazar adds stored rows so that deletions and replacements can be checked.
 */
#include "tests/entries/EntriesFixture.h"
#include "tests/entries/RenglonRemesa.h"

#include "entries/ActualizaNumeracion.h"
#include "entries/Conciliaciones.h"
#include "entries/LecturaAsientos.h"

namespace qz {
namespace {

TEST(PosicionEnLista, PosicionDelNombre) {
    struct Caso {
        const char* lista;
        const char* nombre;
        const char* separador;
        int esperada;
    };
    // Names are matched ignoring case and the blanks around items: "b" finds B at 2. The separator
    // "xa" also matches "Xa". A missing name gives 3 for the three-item list and 2 for "A,B,".
    const Caso casos[] = {
        {" A , B , C ", "b", ",", 2},
        {" A , B , C ", "C", ",", 3},
        {" A , B , C ", "D", ",", 3},
        {"", "A", ",", 0},
        {"A,B,", "Z", ",", 2},
        {"CuentaXaFechaXa", "fecha", "xa", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.lista) + " / " + c.nombre);
        EXPECT_EQ(PosicionEnLista(c.lista, c.nombre, c.separador), c.esperada);
    }
}

TEST(LecturaAsientos, LeeLosInsertsDeAsientos) {
    struct Caso {
        const char* nombre;
        const char* sentencia;
        int inserts;
        const char* cuenta;  // of the first row, when there is one
        const char* fecha;
    };
    // A comma or doubled apostrophe inside quotes stays within one value. Lower case, brackets, an
    // owner, an N prefix and the @ADMIN_ prefix are all accepted. MV_ASIENTOSCCOSTO and a quoted
    // phrase are not inserts into MV_ASIENTOS. An INSERT without INTO is still found.
    const Caso casos[] = {
        {"a comma and an apostrophe inside the texts",
         "INSERT INTO MV_ASIENTOS (Detalle,Cuenta,Fecha) VALUES ('Remesa, caja ''1''','11201','15/01/2026')", 1,
         "11201", "15/01/2026"},
        {"lower case, brackets, owner and prefix",
         "insert into dbo.[mv_asientos] ([fecha],[CUENTA]) values ('15/01/2026', N'11201')", 1, "11201",
         "15/01/2026"},
        {"the administration prefix", "INSERT INTO @ADMIN_MV_ASIENTOS (Cuenta,Fecha) VALUES ('11201','15/01/2026')", 1,
         "11201", "15/01/2026"},
        {"the cost-centre table is another one",
         "INSERT INTO MV_ASIENTOSCCOSTO (Cuenta,Fecha) VALUES ('11201','15/01/2026')", 0, "", ""},
        {"a quoted phrase is data",
         "INSERT INTO AUX_ERR (sql) VALUES ('INSERT INTO MV_ASIENTOS (Cuenta,Fecha) VALUES (''1'',''2'')')", 0, "", ""},
        {"two inserts in one text",
         " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 INSERT INTO MV_ASIENTOS (Cuenta,Fecha) VALUES ('1','01/01/2026') "
         "INSERT MV_ASIENTOS (Cuenta,Fecha) VALUES ('2','02/01/2026')",
         2, "1", "01/01/2026"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto inserts = InsertsDeAsientos(c.sentencia);
        ASSERT_EQ(static_cast<int>(inserts.size()), c.inserts);
        if (inserts.empty()) continue;
        const InsertAsiento& i = inserts.front();
        EXPECT_EQ(i.ilegible, QString());
        ASSERT_EQ(i.filas.size(), 1u);
        // Columna finds a column whatever its case.
        EXPECT_EQ(i.filas[0][i.Columna("cuenta")], c.cuenta);
        EXPECT_EQ(i.filas[0][i.Columna("FECHA")], c.fecha);
    }
}

TEST(LecturaAsientos, LoQueNoSePuedeLeer) {
    // Without a column list the values cannot be placed, so ilegible is set.
    auto sinColumnas = InsertsDeAsientos("INSERT INTO MV_ASIENTOS VALUES ('15/01/2026','11201')");
    ASSERT_EQ(sinColumnas.size(), 1u);
    EXPECT_FALSE(sinColumnas[0].ilegible.isEmpty());

    // Fewer values than columns also sets ilegible.
    auto incompleto = InsertsDeAsientos("INSERT INTO MV_ASIENTOS (Cuenta,Fecha) VALUES ('11201')");
    ASSERT_EQ(incompleto.size(), 1u);
    EXPECT_FALSE(incompleto[0].ilegible.isEmpty());

    // An INSERT fed by a SELECT has no values to read, so conValores is false.
    auto deConsulta = InsertsDeAsientos("INSERT INTO MV_ASIENTOS (Cuenta,Fecha) SELECT Cuenta, Fecha FROM X");
    ASSERT_EQ(deConsulta.size(), 1u);
    EXPECT_FALSE(deConsulta[0].conValores);

    // Several VALUES groups make several rows of one insert.
    auto dosFilas = InsertsDeAsientos("INSERT INTO MV_ASIENTOS (Cuenta,Fecha) VALUES ('1','01/01/2026'),('2','02/01/2026')");
    ASSERT_EQ(dosFilas.size(), 1u);
    EXPECT_EQ(dosFilas[0].filas.size(), 2u);
}

// Each deletion yields its condition from WHERE up to the next statement, without a trailing
// semicolon. A deletion with no WHERE yields one empty string, and the cost-centre table yields
// nothing.
TEST(LecturaAsientos, CondicionesDeLosBorrados) {
    EXPECT_EQ(BorradosDeAsientos("DELETE FROM MV_ASIENTOS WHERE TC = 'RMCJ' INSERT INTO X (a) VALUES (1)"),
              QStringList{" WHERE TC = 'RMCJ' "});
    EXPECT_EQ(BorradosDeAsientos("DELETE MV_ASIENTOS WHERE Numero IN (SELECT Numero FROM Y);"),
              QStringList{" WHERE Numero IN (SELECT Numero FROM Y)"});
    EXPECT_EQ(BorradosDeAsientos("DELETE FROM MV_ASIENTOS"), QStringList{QString()});
    EXPECT_EQ(BorradosDeAsientos("DELETE FROM MV_ASIENTOSCCOSTO WHERE 1=1"), QStringList());
}

// The text names reconciliation 7 with its dates, the closed one the fixture stores.
const QString kMensajeConciliacion = QStringLiteral(
    "La cuenta 11201 se encuentra en la Conciliación Nro 7 (01/01/2026 - 31/01/2026) la misma se encuentra "
    "finalizada, por lo que su acción será cancelada.  Para completarla deberá solicitar la apertura momentanea de "
    "dicha conciliación");

// The bank account 11201 is reconciled from 01/01/2026 to 31/01/2026.
class ConciliacionCerrada : public EntriesTest {
protected:
    void SetUp() override {
        EntriesTest::SetUp();
        Ejecuta("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, CERRADA) VALUES "
                "(7, '11201', '01/01/2026', '31/01/2026', 1), (8, '11201', '01/02/2026', '28/02/2026', 0)");
    }

    // The batch as the save builds it: counter statements, then rows.
    static ListaSentencias Lote(const std::vector<RenglonRemesa>& renglones) {
        // The control row for " 2" carries 00000001. lote[0] is this statement, lote[1] is empty
        // and lote[2] is the first row's INSERT, as the known-rows test relies on.
        ListaSentencias lote = {" UPDATE V_TA_CPTE SET X_ULTIMO_NRO =  2 WHERE CODIGO = 'RMCJ' AND TALONARIO=1" +
                                    SentenciaControl("RMCJ", "0001", " 2", "X"),
                                QString()};
        for (const auto& r : renglones) {
            lote.push_back(InsertRemesa(r));
            lote.emplace_back();
        }
        return lote;
    }
};

TEST_F(ConciliacionCerrada, RechazaLosDiasConciliadosDeLaCuenta) {
    struct Caso {
        const char* nombre;
        RenglonRemesa renglon;
        bool pasa;
    };
    // Both January bounds are inside the lock. February falls in the open reconciliation 8 and
    // passes, and another account is never locked.
    const Caso casos[] = {
        {"on the first day", {.fecha = "01/01/2026"}, false},
        {"on the last day", {.fecha = "31/01/2026"}, false},
        {"the day before", {.fecha = "31/12/2025"}, true},
        {"the day after, in a reconciliation still open", {.fecha = "01/02/2026"}, true},
        {"another account inside the range", {.fecha = "15/01/2026", .cuenta = "11101"}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int antes = dialogos.count();
        // An answer is queued only when a dialog is expected, so a dialog in a passing case would
        // show up in the count.
        if (!c.pasa) dialogos.answer(vbOK);
        EXPECT_EQ(ValidaCuentasConc(Lote({c.renglon}), true, false), c.pasa);
        if (c.pasa) {
            EXPECT_EQ(dialogos.count(), antes);
        } else {
            ASSERT_EQ(dialogos.count(), antes + 1);
            EXPECT_EQ(dialogos.lastPrompt(), kMensajeConciliacion);
            EXPECT_EQ(dialogos.shown().back().title, "Aviso al Usuario");
            EXPECT_EQ(dialogos.shown().back().buttons, vbInformation | vbOKOnly);
        }
    }
}

TEST_F(ConciliacionCerrada, SoloLaPrimeraFilaBloqueada) {
    // Nothing after the first locked row is read: the unreadable date of the
    // third row would otherwise be reported.
    dialogos.answer(vbOK);
    // The first row is of another account and passes. The second is locked and stops the check, so
    // the fourth row's bad date never raises a second dialog.
    EXPECT_FALSE(ValidaCuentasConc(Lote({{.fecha = "15/01/2026", .cuenta = "11101"},
                                         {.fecha = "15/01/2026"},
                                         {.fecha = "20/01/2026"},
                                         {.fecha = "no es fecha"}}),
                                   true, false));
    EXPECT_EQ(dialogos.count(), 1);
}

TEST_F(ConciliacionCerrada, UnConceptoConComaNoCorreLasColumnas) {
    // A concept before the account, holding a comma: a reader that cut at
    // every comma would take " caja 1" for the account.
    const ListaSentencias lote = {
        "INSERT INTO MV_ASIENTOS (Detalle,Cuenta,Fecha) VALUES ('Remesa, caja 1','11201','15/01/2026')"};
    dialogos.answer(vbOK);
    EXPECT_FALSE(ValidaCuentasConc(lote, true, false));
    EXPECT_EQ(dialogos.lastPrompt(), kMensajeConciliacion);
}

TEST_F(ConciliacionCerrada, LoQueNoEsUnAsientoNoSeConsulta) {
    // Without the view every query would fail: none may run.
    Ejecuta("DROP VIEW VT_CUENTAS_CONC");
    // None of these is read as an insert into MV_ASIENTOS with values: another table, a quoted
    // phrase, a row without Cuenta, an INSERT fed by a SELECT. With no query run, the missing view
    // does no harm.
    const ListaSentencias lote = {
        Lote({}).front(), QString(),
        "INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO,TIPO_REG,PERIODO,[NUMERO ASIENTO]) VALUES (1,'AS',6,1)",
        "INSERT INTO AUX_ERR (Proceso, sql) VALUES ('x', 'INSERT INTO MV_ASIENTOS (Cuenta,Fecha) VALUES (1,2)')",
        "INSERT INTO MV_ASIENTOS (Secuencia,Fecha) VALUES (1,'15/01/2026')",
        "INSERT INTO MV_ASIENTOS (Cuenta,Fecha) SELECT Cuenta, Fecha FROM MV_ASIENTOS"};
    EXPECT_TRUE(ValidaCuentasConc(lote, true, false));
    EXPECT_EQ(dialogos.count(), 0);
}

// When the check itself fails the batch does not run.
TEST_F(ConciliacionCerrada, UnControlQueFallaNoDejaGrabar) {
    Ejecuta("DROP VIEW VT_CUENTAS_CONC");
    // Abort, Ignore and Cancel on the check's dialog all refuse the batch.
    for (const int respuesta : {int(vbAbort), int(vbIgnore), int(vbCancel)}) {
        SCOPED_TRACE(respuesta);
        // The query's own dialog, then the check's.
        dialogos.answer(vbAbort).answer(respuesta);
        EXPECT_FALSE(ValidaCuentasConc(Lote({{.fecha = "15/03/2026", .cuenta = "11101"}}), true, false));
        EXPECT_TRUE(dialogos.shown().back().title.contains("ValidaCuentasConc"));
    }
}

// "Reintentar" runs the failing read again, as often as it is asked for.
TEST_F(ConciliacionCerrada, ReintentarVuelveALeer) {
    Ejecuta("DROP VIEW VT_CUENTAS_CONC");
    // Each time the query's own dialog, then the check's.
    dialogos.answer(vbAbort).answer(vbRetry).answer(vbAbort).answer(vbRetry).answer(vbAbort).answer(vbAbort);
    EXPECT_FALSE(ValidaCuentasConc(Lote({{.fecha = "15/03/2026", .cuenta = "11101"}}), true, false));
    EXPECT_EQ(dialogos.count(), 6);
    EXPECT_TRUE(dialogos.shown().back().title.contains("ValidaCuentasConc"));
}

// The save hands over the rows it built: the lock takes them for the
// statements the batch holds exactly as built, and reads any other.
TEST_F(ConciliacionCerrada, LosRenglonesConocidosValenSoloParaLaSentenciaTalCualSeEnvia) {
    const RenglonRemesa libre{.fecha = "15/01/2026", .cuenta = "11101"};
    const RenglonRemesa conciliado{.fecha = "15/01/2026", .cuenta = "11201"};
    // Builds known rows for one statement: an account, the date, amount 100 and side D.
    const auto conocidos = [](const QString& sentencia, const char* cuenta) {
        RenglonesConocidos conocidas;
        conocidas.Agrega(sentencia, {{QString::fromLatin1(cuenta), "15/01/2026", "100", "D"}});
        return conocidas;
    };
    // Known rows stand for their very statement: it is not read back.
    const ListaSentencias lote = Lote({libre});
    dialogos.answer(vbOK);
    // The statement itself holds account 11101, but the known rows say 11201. The refusal shows
    // that the known rows are used instead of reading the statement.
    EXPECT_FALSE(ValidaCuentasConc(lote, true, false, conocidos(lote[2], "11201")));
    EXPECT_EQ(dialogos.lastPrompt(), kMensajeConciliacion);
    const ListaSentencias otro = Lote({conciliado});
    // The reverse: a locked statement passes when its known rows name a free account.
    EXPECT_TRUE(ValidaCuentasConc(otro, true, false, conocidos(otro[2], "11101")));
    // Any other statement is read: one built alike (even to the same text),
    // or one put in the batch's place after the rows were recorded.
    for (const QString& registrada : {InsertRemesa(conciliado), InsertRemesa(libre)}) {
        const int antes = dialogos.count();
        dialogos.answer(vbOK);
        // The known rows belong to another string, so the batch's statement is read and its locked
        // account refused.
        EXPECT_FALSE(ValidaCuentasConc(Lote({conciliado}), true, false, conocidos(registrada, "11101")));
        EXPECT_EQ(dialogos.count(), antes + 1);
        EXPECT_EQ(dialogos.lastPrompt(), kMensajeConciliacion);
    }
}

TEST_F(ConciliacionCerrada, UnAsientoQueNoSePuedeLeerNoPasa) {
    // Rows without a Fecha column, with an impossible day, or without a column list cannot be
    // checked and are refused. A row without Cuenta, by contrast, is skipped.
    const ListaSentencias casos[] = {
        {"INSERT INTO MV_ASIENTOS (Cuenta,Secuencia) VALUES ('11101',1)"},
        {"INSERT INTO MV_ASIENTOS (Cuenta,Fecha) VALUES ('11101','32/01/2026')"},
        {"INSERT INTO MV_ASIENTOS VALUES ('15/01/2026','15/01/2026',1,1,'11201')"},
    };
    for (const auto& lote : casos) {
        SCOPED_TRACE(lote.front().toStdString());
        dialogos.answer(vbAbort);
        EXPECT_FALSE(ValidaCuentasConc(lote, true, false));
        EXPECT_TRUE(dialogos.lastPrompt().contains("No se puede verificar la conciliación"));
    }
}

// What the builder of a row knows is what the lock reads back from its
// statement, whatever the values hold.
TEST(RenglonDeCampos, EsLoQueSeLeeDeLaSentencia) {
    // Covers empty fields, an apostrophe, a negative amount, the text "null", a comma, a date
    // already quoted and an account with blanks.
    const RenglonRemesa casos[] = {
        {},
        {.cuenta = "11'201", .debeHaber = "H", .importe = "-40.5"},
        {.cuenta = "null", .detalle = "con, coma"},
        {.fecha = "'31/01/2026'", .cuenta = "  11201 "},
    };
    for (const RenglonRemesa& c : casos) {
        // CamposRemesa fills gCampos. The known row and the built statement both come from it, so
        // they must agree field by field.
        CamposRemesa(c);
        const auto conocido = RenglonDeCampos(gCampos);
        ListaSentencias armadas;
        ArmaSentencia(gCampos, armadas, "MV_ASIENTOS");
        const QString sentencia = armadas.front();
        ASSERT_TRUE(conocido);
        const auto leidos = InsertsDeAsientos(sentencia);
        ASSERT_EQ(leidos.size(), 1u);
        const InsertAsiento& i = leidos.front();
        SCOPED_TRACE(sentencia.toStdString());
        EXPECT_EQ(conocido->cuenta, i.filas[0][i.Columna("Cuenta")]);
        EXPECT_EQ(conocido->fecha, i.filas[0][i.Columna("Fecha")]);
        EXPECT_EQ(conocido->importe, i.filas[0][i.Columna("Importe")]);
        EXPECT_EQ(conocido->debeHaber, i.filas[0][i.Columna("DEBE-HABER")]);
    }
    // A field list with only Cuenta and Fecha yields no known row.
    EXPECT_FALSE(RenglonDeCampos({{"Cuenta", "'11201'"}, {"Fecha", "'15/01/2026'"}}));
}

// Replacing or removing entry rows: the modes no form of this program uses.
class ConciliacionAlReemplazar : public ConciliacionCerrada {
protected:
    void SetUp() override {
        ConciliacionCerrada::SetUp();
        // Stores entry 9 with two rows on 15/01/2026: a locked row of the default account and a
        // row of 11101 at sequence 2 on side H.
        for (const auto& r : {RenglonRemesa{.fecha = "15/01/2026", .asiento = 9},
                              RenglonRemesa{.fecha = "15/01/2026", .asiento = 9, .cuenta = "11101", .secuencia = 2,
                                            .debeHaber = "H"}})
            Ejecuta(InsertRemesa(r));
    }
    const QString borrado = QStringLiteral("DELETE FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 9");
};

TEST_F(ConciliacionAlReemplazar, BorrarFilasConciliadas) {
    dialogos.answer(vbOK);
    // Deleting entry 9 would remove its locked row, so it is refused. Entry 10 has no rows and
    // passes.
    EXPECT_FALSE(ValidaCuentasConc({borrado}, false, false));
    EXPECT_EQ(dialogos.lastPrompt(), kMensajeConciliacion);
    EXPECT_TRUE(ValidaCuentasConc({"DELETE FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 10"}, false, false));
    // A deletion without a condition is not examined.
    EXPECT_TRUE(ValidaCuentasConc({"DELETE FROM MV_ASIENTOS"}, false, false));
    EXPECT_EQ(dialogos.count(), 1);
}

TEST_F(ConciliacionAlReemplazar, ReemplazarSinCambiarLoConciliado) {
    const RenglonRemesa banco{.fecha = "15/01/2026", .asiento = 9};
    const RenglonRemesa caja{.fecha = "15/01/2026", .asiento = 9, .cuenta = "11101", .secuencia = 2, .debeHaber = "H"};
    struct Caso {
        const char* nombre;
        std::vector<RenglonRemesa> nuevos;
        bool pasa;
    };
    // A locked row may be deleted only if the batch writes it back with the same amount and side.
    // The other account's rows may change freely, and a new locked row is refused.
    const Caso casos[] = {
        {"written back unchanged", {banco, caja}, true},
        {"the other account may change", {banco, RenglonRemesa{.fecha = "20/01/2026", .cuenta = "11101", .importe = "7"}},
         true},
        {"another amount", {RenglonRemesa{.fecha = "15/01/2026", .asiento = 9, .importe = "100.5"}, caja}, false},
        {"another side", {RenglonRemesa{.fecha = "15/01/2026", .asiento = 9, .debeHaber = "H"}, caja}, false},
        {"not written back", {caja}, false},
        {"a new locked row of the account", {banco, caja, RenglonRemesa{.fecha = "16/01/2026", .secuencia = 3}}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ListaSentencias lote = {borrado};
        for (const auto& r : c.nuevos) lote.push_back(InsertRemesa(r));
        const int antes = dialogos.count();
        if (!c.pasa) dialogos.answer(vbOK);
        EXPECT_EQ(ValidaCuentasConc(lote, false, true), c.pasa);
        EXPECT_EQ(dialogos.count(), antes + (c.pasa ? 0 : 1));
    }
}

}  // namespace
}  // namespace qz
