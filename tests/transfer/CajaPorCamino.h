// The transfer form as the administrator, from a box of its own (5,
// "TESORERIA DE PRUEBA") to box 4, on the embedded engine or over the SQLite
// ODBC driver (the test's parameter: true for the driver); the header holds
// the last thirty days and "Ambos" is selected.
#pragma once

#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "tests/support/OdbcDrivers.h"

#include <QRadioButton>

#include <map>
#include <string>

namespace qz {

class CajaPorCamino : public FormularioRemesa, public ::testing::WithParamInterface<bool> {
protected:
    bool PorOdbc() const { return GetParam(); }
    QString Ingreso() const override { return QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=5;"); }
    QString Conexion() const override {
        return (PorOdbc() ? QStringLiteral("@Server=QZODBC; @DbName=") : QStringLiteral("@Server=SQLITE; @DbName=")) + ruta +
               QStringLiteral("; ");
    }
    void PreparaBase() override {
        if (PorOdbc()) {
            const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
            ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
        }
        AgregaCaja(ruta, QStringLiteral("   5"), QStringLiteral("TESORERIA DE PRUEBA"));
    }
    void SetUp() override {
        FormularioRemesa::SetUp();
        if (HasFatalFailure()) return;
        const QDate hoy = QDate::currentDate();
        form().Campo(QStringLiteral("FechaDesde"))->setText(FechaDmy(hoy.addDays(-30)));
        form().Campo(QStringLiteral("FechaHasta"))->setText(FechaDmy(hoy));
        form().Campo(QStringLiteral("Fecha"))->setText(FechaDmy(hoy));
        form().Campo(QStringLiteral("Detalle"))->setText(QStringLiteral("Remesa de prueba"));
        form().OptProforma[2]->setChecked(true);
    }

    // The rows of a voucher, per account, on one side of the entry.
    std::map<std::string, Currency> Asentado(const QString& numero, const char* lado, const QString& caja) {
        std::map<std::string, Currency> filas;
        auto rs = Consulta(QStringLiteral("SELECT CUENTA, IMPORTE FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND NUMERO = '%1' "
                                          "AND [DEBE-HABER] = '%2' AND IdCajas = '%3'")
                               .arg(numero, QLatin1String(lado), caja));
        for (; !rs->EOF_(); rs->MoveNext()) filas[CStr(rs->Fields(0).Value()).toStdString()] += CCur(rs->Fields(1).Value());
        return filas;
    }
};

}  // namespace qz
