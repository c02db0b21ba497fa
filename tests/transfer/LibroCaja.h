#pragma once

// A cash box of the test's own and the movements the test writes for it,
// read by the balance load as any box's ledger.
#include "base/Text.h"
#include "outside/data/ado/Connection.h"
#include "outside/demo/DemoDatabase.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace qz {

// One movement: amounts and rate as plain decimals, currency as a literal
// ("NULL" for none), date in days from today.
struct Movimiento {
    const char* cuenta;
    char lado;
    const char* importe;
    const char* moneda = "1";
    const char* cotizacion = "1";
    const char* tc = "RMCJ";
    int dias = 0;
};

// The voucher of the n-th movement written (counted from 1), as a point of
// sale lists the vouchers it closes: type, "-", branch, number and letter.
inline QString ClaveMovimiento(const Movimiento& m, int n) {
    return QString::fromLatin1(m.tc) + QStringLiteral("-0001%1X").arg(n, 8, 10, QLatin1Char('0'));
}

// Statements on the database file, on a connection of their own.
inline void EjecutaEnLibro(const QString& ruta, const QStringList& sentencias) {
    auto conexion = std::make_shared<ado::Connection>();
    conexion->Open(demo::EmbeddedConnectionString(ruta));
    for (const QString& sql : sentencias) conexion->Execute(sql);
    conexion->Close();
}

inline QString FechaDmy(const QDate& fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

inline void AgregaCaja(const QString& ruta, const QString& caja, const QString& descripcion) {
    EjecutaEnLibro(ruta, {QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion, UnidadNegocio) "
                                         "VALUES ('%1', '%2', '   1')")
                              .arg(caja, descripcion)});
}

// These movements added to the box, each the entry of its own voucher.
inline QStringList InsertaMovimientos(const QString& caja, const std::vector<Movimiento>& movimientos) {
    QStringList sentencias;
    int asiento = 0;
    for (const Movimiento& m : movimientos) {
        const QDate fecha = QDate::currentDate().addDays(m.dias);
        ++asiento;
        sentencias << QStringLiteral(
                          "INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,Secuencia,"
                          "CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,Detalle,Moneda,"
                          "Cotizacion,IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,Cpte_Origen,ESRESUMEN) "
                          "VALUES ('%1','%1','%2',%3,'%4',1,%5,N'%6',%5,'%7','%8','0001','%9','X','PRUEBA','Prueba',%10,"
                          "%11,'%12','   1','ADMIN','%1 10:00:00','',0)")
                          .arg(FechaDmy(fecha), QString::number(fecha.month()), QString::number(asiento),
                               QString::fromLatin1(m.cuenta), QString::fromLatin1(m.importe),
                               QString(QLatin1Char(m.lado)), QString::number(fecha.year() - 2020),
                               QString::fromLatin1(m.tc), QStringLiteral("%1").arg(asiento, 8, 10, QLatin1Char('0')),
                               QString::fromLatin1(m.moneda), QString::fromLatin1(m.cotizacion), caja);
    }
    return sentencias;
}

// Every movement of the box replaced by these.
inline void EscribeLibro(const QString& ruta, const QString& caja, const std::vector<Movimiento>& movimientos) {
    EjecutaEnLibro(ruta, QStringList{QStringLiteral("DELETE FROM MV_ASIENTOS WHERE IdCajas = '%1'").arg(caja)}
                             + InsertaMovimientos(caja, movimientos));
}

}  // namespace qz
