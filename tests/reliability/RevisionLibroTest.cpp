// The checks the crash and concurrency tests rely on see each kind of
// damage they are there to catch.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/RevisionLibro.h"

#include <gtest/gtest.h>

namespace qz::test {
namespace {

// The demo's last transfer: its voucher and its entry.
const char* const kUltimaRemesa =
    "(SELECT MAX(Numero) FROM MV_ASIENTOS WHERE TC = 'RMCJ')";

// One kind of damage: its statements use %1 for the subquery text of kUltimaRemesa, so the engine
// itself finds the demo's last transfer and each case hits that voucher without the test knowing
// its number.
struct Dano {
    const char* nombre;
    const char* sentencias;  // run on a fresh copy of the demo database
    const char* falta;       // the start of what the check must say
};

// The template is checked clean first, so any fault found later comes from the damage statements
// alone; each case then works on its own copy of that template, so no case sees another's damage.
TEST(RevisionLibro, SeesEveryKindOfDamage) {
    const CarpetaDemo plantilla;
    ASSERT_TRUE(RevisaLibro(plantilla.base()).isEmpty()) << RevisaLibro(plantilla.base()).join(u'\n').toStdString();
    const QString ultima = QString::fromLatin1(kUltimaRemesa);
    const Dano danos[] = {
        {"a row of an entry lost", "DELETE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND Numero = %1 AND Secuencia = 2",
         "asiento desbalanceado"},
        {"an amount off by a ten-thousandth",
         "UPDATE MV_ASIENTOS SET Importe = Importe + 0.0001 WHERE TC = 'RMCJ' AND Numero = %1 AND Secuencia = 1",
         "asiento desbalanceado"},
        {"a voucher saved twice",
         "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], Cuenta, Secuencia, [DEBE-HABER], Importe, "
         "Periodo, TC, Sucursal, Numero, letra, Tipo_Reg, Cpte_Origen) SELECT Fecha, MES_OPERATIVO, 9999, Cuenta, "
         "Secuencia, [DEBE-HABER], Importe, Periodo, TC, Sucursal, Numero, letra, Tipo_Reg, Cpte_Origen FROM MV_ASIENTOS "
         "WHERE TC = 'RMCJ' AND Numero = %1",
         "comprobante en más de un asiento"},
        {"a control row taken away", "DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'RMCJ' AND NUMERO = %1",
         "remesa sin renglón de control"},
        {"a control row without its entry", "DELETE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND Numero = %1",
         "renglón de control sin renglones de asiento"},
        {"the counter moved without a voucher", "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = X_ULTIMO_NRO + 1 WHERE CODIGO = 'RMCJ'",
         "contador del talonario"},
    };
    for (const Dano& d : danos) {
        SCOPED_TRACE(d.nombre);
        const CarpetaDemo carpeta(plantilla);
        // The subquery is put into the statement as text, not as a value: the DELETE or UPDATE
        // reads MAX(Numero) as it runs.
        BaseCruda(carpeta.base()).ejecuta(QString::fromUtf8(d.sentencias).arg(ultima));
        const QStringList faltas = RevisaLibro(carpeta.base());
        ASSERT_FALSE(faltas.isEmpty());
        // The expected text is searched for in all the faults joined together, so it only has to
        // appear inside one of them, and other faults the same damage causes do not fail the case.
        EXPECT_TRUE(faltas.join(u'\n').contains(QString::fromUtf8(d.falta))) << faltas.join(u'\n').toStdString();
    }
}

// Builds a report line from what the database holds and checks that it passes; then copies of it,
// each changed in one way, must be refused.
TEST(RevisionLibro, AReportedSaveMustBeThereAsReported) {
    const CarpetaDemo carpeta;
    // The columns follow the order of a reported save's fields after "GRABADA": voucher key,
    // month, period, record type, entry, row count, then the debit total in ten-thousandths (an
    // Importe of 12.3456 adds 123456). front() takes the first group only.
    const QStringList ultima = BaseCruda(carpeta.base()).filas(
        QStringLiteral("SELECT TC, Sucursal, Numero, letra, MES_OPERATIVO, Periodo, Tipo_Reg, [NUMERO ASIENTO], COUNT(*), "
                       "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN CAST(ROUND(Importe * 10000) AS INTEGER) ELSE 0 END) "
                       "FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND Numero = %1 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8")
            .arg(QString::fromLatin1(kUltimaRemesa)))
                                   .front();
    const QStringList linea = QStringList{QStringLiteral("GRABADA")} + ultima;
    const std::vector<GrabadaInformada> asi = LeeGrabadas({linea.join(u' ')});
    ASSERT_EQ(asi.size(), 1u);
    EXPECT_TRUE(RevisaGrabadas(carpeta.base(), asi).isEmpty());

    struct Caso {
        const char* nombre;
        std::vector<GrabadaInformada> informadas;
    };
    // Each copy differs from the true report in a single field, so a refusal can come only from
    // that field.
    GrabadaInformada otroTotal = asi.front();
    otroTotal.total += 1;
    GrabadaInformada otroAsiento = asi.front();
    otroAsiento.asiento = QStringLiteral("99999");
    GrabadaInformada otroNumero = asi.front();
    otroNumero.numero = QStringLiteral("99999999");
    const Caso casos[] = {
        {"another total", {otroTotal}},
        {"another entry", {otroAsiento}},
        {"a voucher that is not there", {otroNumero}},
        {"the same save reported twice", {asi.front(), asi.front()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(RevisaGrabadas(carpeta.base(), c.informadas).isEmpty());
    }
}

}  // namespace
}  // namespace qz::test
