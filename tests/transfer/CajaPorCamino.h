// The transfer form as the administrator, from a box of its own (5,
// "TESORERIA DE PRUEBA") to box 4, on the embedded engine or over the SQLite
// ODBC driver (the test's parameter: true for the driver); the header holds
// the last thirty days and "Ambos" is selected.
#pragma once

#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "tests/support/OdbcDrivers.h"

#include <QRadioButton>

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
};

}  // namespace qz
