#include "tests/entries/RecorridoClaves.h"

#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FrmMvPagos.h"
#include "transfer/ReglaImporte.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace qz {
namespace {

// The transfer form's own save after the login roads, refused by the
// database: its batch text goes to AUX_ERR, its error to the user and to
// QZERR.LOG, and none of them may hold a password.
class ClavesAlGrabarRemesa : public RecorridoDeClaves {
protected:
    // Another program's rule refuses every entry row, as a server would
    // refuse a batch: the save reaches its batch and fails there.
    void LaBaseRechazaLosAsientos() {
        sqlite3* otra = nullptr;
        ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &otra), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(otra,
                               "CREATE TRIGGER RECHAZA_ASIENTOS BEFORE INSERT ON MV_ASIENTOS "
                               "BEGIN SELECT RAISE(ABORT, 'asiento rechazado'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(otra);
    }

    // Two lines from box 2 to box 1 on the demo's last day.
    static void CargaRemesa(FrmMvPagos& form) {
        const std::pair<const char*, QString> cabecera[] = {
            {"CajaOrigen", QStringLiteral("2")}, {"CajaDestino", QStringLiteral("1")},
            {"Fecha", QStringLiteral("14/03/2026")}, {"TC", QStringLiteral("RMCJ")},
            {"SUCURSAL", QStringLiteral("0001")}, {"NUMERO", QStringLiteral("00900001")},
            {"LETRA", QStringLiteral("X")}, {"Detalle", QStringLiteral("Remesas (2-1)")}};
        for (const auto& [campo, valor] : cabecera) form.Campo(QString::fromLatin1(campo))->setText(valor);
        form.LblUNOrigen->setText(QStringLiteral("   1    CASA CENTRAL"));
        form.LblUNDestino->setText(QStringLiteral("   1    CASA CENTRAL"));
        form.InicializaGrids();
        FlexGrid& grilla = *form.MSFlexGrid2;
        grilla.setRows(3);
        const Currency importe = Currency::fromRaw(1'000'000);  // 100
        for (int fila = 1; fila <= 2; ++fila) {
            grilla.setTextMatrix(fila, kColCuenta, QStringLiteral("11101"));
            form.EscribeImporte(&grilla, fila, kColImporte, importe, TextoNumeroSimple(importe));
            grilla.setTextMatrix(fila, kColMoneda, QStringLiteral("1"));
            grilla.setTextMatrix(fila, kColCotizacion, QStringLiteral("1"));
        }
    }
};

TEST_F(ClavesAlGrabarRemesa, AFailedSaveOfTheFormWritesNoPasswordInClear) {
    IniciaConLoginFallidoYRegistro();
    LaBaseRechazaLosAsientos();
    const int erroresAntes = Cuenta(QStringLiteral("AUX_ERR"));
    {
        FrmMvPagos form;
        CargaRemesa(form);
        const int cuadros = dialogos.count();
        dialogos.answer(vbOK);  // the database's refusal
        form.ActualizarDatos();
        EXPECT_TRUE(form.HuboError);
        EXPECT_TRUE(dialogos.allAnswersUsed());
        ASSERT_EQ(dialogos.count(), cuadros + 1) << "the failed save did not tell the user once";
        EXPECT_TRUE(dialogos.shown().back().prompt.contains(QStringLiteral("asiento rechazado")))
            << dialogos.shown().back().prompt.toStdString();
    }
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("NUMERO = '00900001'")), 0);
    EXPECT_GT(Cuenta(QStringLiteral("AUX_ERR")), erroresAntes);
    NingunaClaveEnClaro();
}

}  // namespace
}  // namespace qz
