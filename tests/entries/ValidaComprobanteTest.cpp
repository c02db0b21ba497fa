/*
 * Tests for the voucher checks: numbering ranges and letter, the operating-date window, duplicate
 * detection and the letter chosen from VAT conditions. Most cases run against the fixture
 * database, resetting the tables they read before each case. They queue dialog answers ahead of
 * time and check the prompts that were shown afterwards. Several checks report through in/out
 * arguments and the global gTalonario, so each case sets them before the call and compares them
 * after it.
 */
#include "tests/entries/EntriesFixture.h"

#include "entries/Talonarios.h"
#include "entries/ValidaComprobante.h"

namespace qz {
namespace {

// Suffix that the expected messages end with when a range or expiry check fails; the cases show it
// both appended after "previo" and ending a message that replaced it.
const QString kCierre = QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");

class NumeroDeComprobante : public EntriesTest {};

// Each case expects one of four things for Mensaje: kept ("previo"), appended to after "\r",
// replaced, or emptied.
TEST_F(NumeroDeComprobante, ExplicaPorQueNoSirve) {
    struct Caso {
        const char* nombre;
        std::vector<Libro> libros;
        QString tc;
        QString numero;
        QString letra;
        QString fecha;
        int talonarioPrevio;
        bool esperado;
        QString mensaje;   // what Mensaje holds afterwards; it starts as "previo"
        QString letraFinal;
        int talonario;
    };
    // One group from 100 to 200, last used 120, expiring 31/03/2026; most cases check numbers
    // against it.
    const Libro rango{.codigo = "RMCJ", .grupos = {{.ultimo = 120, .desde = 100, .hasta = 200, .vence = "31/03/2026"}},
                      .modifica = false};
    const Caso casos[] = {
        {"an empty letter is X", {rango}, "RMCJ", "00000150", "", "", 0, true, "", "X", 1},
        {"a letter outside the list", {rango}, "RMCJ", "00000150", "Z", "", 0, false,
         " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M", "Z", 0},
        {"number 0 fails without a reason of its own", {rango}, "RMCJ", "00000000", "X", "", 1, false, "previo" + kCierre,
         "X", 1},
        {"below the first number", {rango}, "RMCJ", "00000005", "X", "", 1, false,
         "previo\rEl Nomero de comprobante (5) no respeta el parametro NRO DESDE del comprobante (100) , Nro de "
         "Control: 1" + kCierre,
         "X", 1},
        {"above the upper number", {rango}, "RMCJ", "00000201", "X", "", 1, false,
         "previo\rEl Nomero de comprobante (201) no respeta el parametro NRO HASTA del comprobante (200) , Nro de "
         "Control: 1" + kCierre,
         "X", 1},
        {"expired the day before", {rango}, "RMCJ", "00000150", "X", "01/04/2026", 0, false,
         "El rango de numeracion del comprobante RMCJ Control nro: 1 se encuenta vencida...! Debe dar de alta un "
         "nuevo talonario para el comprobante RMCJ" + kCierre,
         "X", 1},
        {"the expiry day itself passes", {rango}, "RMCJ", "00000150", "X", "31/03/2026", 0, true, "", "X", 1},
        {"no book holds the number", {rango}, "RMCJ", "00000250", "X", "", 0, false,
         "Debe configurar la numeracioN de Comprobantes", "X", 0},
        {"no book at all", {}, "RMCJ", "00000150", "X", "", 3, false, "Debe configurar la numeracioN de Comprobantes",
         "X", 3},
        {"a free range takes any number",
         {Libro{.codigo = "RMCJ", .grupos = {{.ultimo = 0, .desde = 0, .hasta = 0}}}}, "RMCJ", "00987654", "X", "", 1,
         true, "", "X", 1},
        {"two books hold the number: the last one read",
         {Libro{.codigo = "RMCJ", .talonario = 1, .grupos = {{.desde = 1, .hasta = 500}}, .modifica = false},
          Libro{.codigo = "RMCJ", .talonario = 2, .grupos = {{.desde = 100, .hasta = 300}}, .modifica = false}},
         "RMCJ", "00000150", "X", "", 0, true, "", "X", 2},
        {"external FCC refuses R, keeping the caller's reason", {Libro{.codigo = " FCC", .externo = true}}, "FCC",
         "00000001", "R", "", 0, false, "previo", "R", 0},
        {"external FCC takes A", {Libro{.codigo = " FCC", .externo = true}}, "FCC", "00000001", "A", "", 0, true,
         "previo", "A", 0},
        {"external FC takes R", {Libro{.codigo = "  FC", .externo = true}}, "FC", "00000001", "R", "", 0, true,
         "previo", "R", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared on each pass so books from an earlier case cannot match this one.
        Ejecuta("DELETE FROM V_TA_CPTE");
        for (const Libro& l : c.libros) Inserta(l);
        // Set before the call: the cases show it kept on most failures (3 stays 3) and replaced by
        // the matching book's talonario on success (0 becomes 2).
        gTalonario = static_cast<int16_t>(c.talonarioPrevio);
        QString letra = c.letra;
        // Starts non-empty so a case can tell whether the check kept, appended to or overwrote the
        // caller's message.
        QString mensaje = "previo";
        EXPECT_EQ(ValidaNumeroComprobante(c.tc, "0001", c.numero, letra, mensaje, c.fecha), c.esperado);
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(letra, c.letraFinal);
        EXPECT_EQ(gTalonario, c.talonario);
    }
    // No case in the table expects a dialog.
    EXPECT_EQ(dialogos.count(), 0);
}

class VentanaOperativa : public EntriesTest {};

TEST_F(VentanaOperativa, AdmiteSoloFechasDentroDeLosLimites) {
    struct Caso {
        const char* nombre;
        // isNull, not isEmpty, tells a missing setting apart, so that case inserts no row at all.
        QString desde;  // null: the setting is missing
        QString hasta;
        QDate fecha;
        bool esperado;
        QStringList avisos;
    };
    const QString kAvisoDesde = QStringLiteral("Verifique la configuracion FECHA DESDE en Fechas Operativas Posibles");
    const QString kAvisoHasta = QStringLiteral("Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles");
    const Caso casos[] = {
        {"inside", "01/01/2026", "31/12/2026", QDate(2026, 6, 15), true, {}},
        {"on the lower bound", "01/01/2026", "31/12/2026", QDate(2026, 1, 1), true, {}},
        {"on the upper bound", "01/01/2026", "31/12/2026", QDate(2026, 12, 31), true, {}},
        {"a day before", "01/01/2026", "31/12/2026", QDate(2025, 12, 31), false, {}},
        {"a day after", "01/01/2026", "31/12/2026", QDate(2027, 1, 1), false, {}},
        {"no upper bound refuses every date", "01/01/2026", QString(), QDate(2026, 6, 15), false, {kAvisoHasta}},
        {"no lower bound admits every earlier date", QString(), "31/12/2026", QDate(1950, 1, 1), true, {kAvisoDesde}},
        {"a lower bound that is no date", "primero de enero", "31/12/2026", QDate(2026, 6, 15), true, {kAvisoDesde}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Cleared on each pass so one case's limits never carry into the next.
        Ejecuta("DELETE FROM TA_CONFIGURACION");
        if (!c.desde.isNull()) Configura("FECHAOPERDESDE", c.desde);
        if (!c.hasta.isNull()) Configura("FECHAOPERHASTA", c.hasta);
        const int antes = dialogos.count();
        // One OK is queued for each expected warning before the call, so every box that shows gets
        // an answer.
        for (int i = 0; i < c.avisos.size(); ++i) dialogos.answer(vbOK);
        EXPECT_EQ(FechaOperativaValida(c.fecha), c.esperado);
        // ASSERT, not EXPECT, so the indexed checks below never read past the dialogs that were
        // shown.
        ASSERT_EQ(dialogos.count(), antes + c.avisos.size());
        for (int i = 0; i < c.avisos.size(); ++i) {
            EXPECT_EQ(dialogos.shown()[antes + i].prompt, c.avisos[i]);
            EXPECT_EQ(dialogos.shown()[antes + i].title, "AVISO AL OPERADOR");
        }
    }
}

class ComprobanteDuplicado : public EntriesTest {
protected:
    // Maps RMCJ to subdiario VT and books 0001-00000123X in month 3, entry 17; the messages below
    // report "3-17" and "VT" from this entry.
    void SetUp() override {
        EntriesTest::SetUp();
        Ejecuta("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('RMCJ', 'VT')");
        Asiento("RMCJ", "0001", "00000123", "X", 3, 17, "VT");
    }
    // Fixes the type, branch, letter X and date, so the tests only vary the number and read back
    // the out values.
    bool Valida(QString& numero, QString& mensaje, QString& mes, QString& asiento) {
        return ValidaComprobanteDuplicado("RMCJ", "0001", numero, "X", mensaje, mes, asiento, "15/03/2026");
    }
};

TEST_F(ComprobanteDuplicado, NoRegistradoPasa) {
    Inserta(Libro{.codigo = "RMCJ", .modifica = false});
    QString numero = "00000124", mensaje, mes, asiento;
    EXPECT_TRUE(Valida(numero, mensaje, mes, asiento));
    EXPECT_EQ(numero, "00000124");
    EXPECT_EQ(dialogos.count(), 0);
}

// With a modifiable numbering no dialog is shown; the failure reports where the number is booked,
// both in the message and in mes and asiento.
TEST_F(ComprobanteDuplicado, NumeracionModificableDiceDondeEsta) {
    Inserta(Libro{.codigo = "RMCJ", .modifica = true});
    QString numero = "00000123", mensaje, mes, asiento;
    EXPECT_FALSE(Valida(numero, mensaje, mes, asiento));
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 3-17\r\n Para el subdiario: VT");
    EXPECT_EQ(mes, "3");
    EXPECT_EQ(asiento, "17");
    EXPECT_EQ(dialogos.count(), 0);
}

// With automatic numbering the check offers the next number in a Yes/No box. No refuses the
// voucher and leaves numero as it was.
TEST_F(ComprobanteDuplicado, NumeracionAutomaticaOfreceElSiguiente) {
    Inserta(Libro{.codigo = "RMCJ", .modifica = false});
    QString numero = "00000123", mensaje, mes, asiento;
    dialogos.answer(vbNo);
    EXPECT_FALSE(Valida(numero, mensaje, mes, asiento));
    EXPECT_EQ(numero, "00000123");
    EXPECT_EQ(mensaje, "Comprobante duplicado");
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), "El Comprobante Duplicado, el nuevo numero es: 0001-00000124X");
    EXPECT_EQ(dialogos.shown()[0].title, "Atencion");
    EXPECT_EQ(dialogos.shown()[0].buttons, vbExclamation | vbYesNo);

    // Cleared so the passing call can be seen to leave the message empty.
    mensaje.clear();
    dialogos.answer(vbYes);
    EXPECT_TRUE(Valida(numero, mensaje, mes, asiento));
    // The prompt showed 00000124, but an accepted number comes back as "124", without padding.
    EXPECT_EQ(numero, "124");
}

// The next number is checked as the entry rows store it, padded to eight digits.
TEST_F(ComprobanteDuplicado, ElSiguienteTambienSeVerifica) {
    Inserta(Libro{.codigo = "RMCJ", .modifica = false});
    // Books 124 as well, so the first offer is itself taken and a second offer, for 125, follows.
    Asiento("RMCJ", "0001", "00000124", "X", 3, 18, "VT");
    QString numero = "00000123", mensaje, mes, asiento;
    // Two answers, one for each offer shown.
    dialogos.answer(vbYes).answer(vbYes);
    EXPECT_TRUE(Valida(numero, mensaje, mes, asiento));
    EXPECT_EQ(numero, "125");
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.lastPrompt(), "El Comprobante Duplicado, el nuevo numero es: 0001-00000125X");

    // Refusing the second offer refuses the voucher: 124 is taken too.
    numero = "00000123";
    dialogos.answer(vbYes).answer(vbNo);
    EXPECT_FALSE(Valida(numero, mensaje, mes, asiento));
    EXPECT_EQ(numero, "00000123");
    EXPECT_EQ(mensaje, "Comprobante duplicado");
}

TEST_F(ComprobanteDuplicado, UnErrorSeMuestraYNoAprueba) {
    // Dropping the table makes the duplicate query fail.
    Ejecuta("DROP TABLE MV_ASIENTOS");
    QString numero = "00000123", mensaje, mes, asiento;
    // The query's own error dialog, then the check's box.
    dialogos.answer(vbAbort).answer(vbOK);
    EXPECT_FALSE(Valida(numero, mensaje, mes, asiento));
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.shown()[1].buttons, vbOKOnly);
    EXPECT_EQ(numero, "00000123");
}

TEST(LetraDeComprobante, SegunLasCondicionesDeIva) {
    struct Caso {
        const char* emisor;
        const char* receptor;
        QDate fecha;
        const char* esperada;
    };
    // Receiver 5 gives B up to 30/06/2021 and A from 01/07/2021. An emitter "x" gives C like "2",
    // and " 1" with a leading blank still behaves as 1.
    const Caso casos[] = {
        {"2", "1", QDate(2026, 1, 1), "C"},         {"1", "1", QDate(2026, 1, 1), "A"},
        {"1", "5", QDate(2021, 6, 30), "B"},        {"1", "5", QDate(2021, 7, 1), "A"},
        {"1", "7", QDate(2026, 1, 1), "B"},         {"x", "1", QDate(2026, 1, 1), "C"},
        {" 1", "4", QDate(2026, 1, 1), "B"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.emisor) + "/" + c.receptor);
        EXPECT_EQ(LetraSegunCondiciones(c.emisor, c.receptor, c.fecha), c.esperada);
    }
}

class LetraConFechaDelServidor : public EntriesTest {};

TEST_F(LetraConFechaDelServidor, UsaLaFechaDelServidor) {
    // No date is passed here; "1"/"5" giving A matches the cases above for any date from
    // 01/07/2021 on.
    EXPECT_EQ(ObtieneLetraComprobante("1", "5"), "A");
    EXPECT_EQ(ObtieneLetraComprobante("0", "5"), "C");
}

}  // namespace
}  // namespace qz
