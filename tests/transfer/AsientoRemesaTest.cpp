/*
 * Checks how AgregaFilasAsiento turns a transfer header and its lines into MV_ASIENTOS inserts
 * appended to a statement batch. Each counted line gives a pair of rows, one per box, and each row
 * repeats the signed total from TotalAsiento as CABImporte. The last test parses each insert back
 * with InsertsDeAsientos and matches it against what the call recorded in RenglonesConocidos.
 */
#include "transfer/AsientoRemesa.h"

#include "entries/LecturaAsientos.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// Dereferences parsePlain's result directly, so each literal given here must parse.
Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromUtf8(texto)); }

// The origin box and unit ('   2', '   1') are the destination's values swapped, so a row's
// IdCajas and UNegocio show which side it is.
CabeceraAsiento Cabecera() {
    CabeceraAsiento c;
    c.fecha = QStringLiteral("05/03/2024");
    c.mes = QStringLiteral("3");
    c.numeroAsiento = QStringLiteral("17");
    c.periodo = QStringLiteral("2");
    c.tc = QStringLiteral("RMCJ");
    c.sucursal = QStringLiteral("0001");
    c.numero = QStringLiteral("00000123");
    c.letra = QStringLiteral("X");
    c.tipoReg = QStringLiteral("RS");
    c.detalle = QStringLiteral("Remesas (2-1) d'hoy");
    c.cajaOrigen = QStringLiteral("   2");
    c.cajaDestino = QStringLiteral("   1");
    c.unOrigen = QStringLiteral("   1");
    c.unDestino = QStringLiteral("   2");
    c.usuario = QStringLiteral("CAJERO");
    c.fechaHoraGrabacion = QStringLiteral("05/03/2024 10:15:00");
    return c;
}

TEST(AsientoRemesa, OneLineIsTwoInsertsOfTheExactShape) {
    // The batch starts with one empty entry. After the call it holds five: each insert sits at an
    // odd index and is followed by an empty entry. The call returns the number of inserts.
    ListaSentencias lote{QString()};
    EXPECT_EQ(AgregaFilasAsiento(Cabecera(), {{QStringLiteral("011101"), Pesos("100.005"), QStringLiteral("1"),
                                               QStringLiteral("1")}},
                                 lote),
              2);
    ASSERT_EQ(lote.size(), 5u);
    // The debit row has sequence 1 and the destination box and unit, with 100.005 as both
    // CABImporte and Importe. The detail's apostrophe is absent.
    EXPECT_EQ(lote[1],
              QStringLiteral("INSERT INTO MV_ASIENTOS (Fecha,FechaSubDiario,MES_OPERATIVO,[numero asiento],Cuenta,"
                             "Secuencia,CABImporte,[DEBE-HABER],Importe,Periodo,TC,Sucursal,Numero,letra,Tipo_Reg,"
                             "Detalle,Moneda,Cotizacion,IdCajas,UNegocio,USUARIO_LOGEADO,Fechahora_Grabacion,"
                             "Cpte_Origen) VALUES ('05/03/2024','05/03/2024','3',17,'011101',1,100.005,'D',100.005,"
                             "'2','RMCJ','0001','00000123','X','RS','Remesas (2-1) dhoy','1',1,'   1','   2','CAJERO',"
                             "'05/03/2024 10:15:00','REMESA:')"));
    EXPECT_TRUE(lote[2].isEmpty());
    // The credit row has sequence 2.
    EXPECT_TRUE(lote[3].contains(QStringLiteral("'011101',2,100.005,'H',100.005")));
    EXPECT_TRUE(lote[3].contains(QStringLiteral("'   2','   1','CAJERO'")));
}

TEST(AsientoRemesa, ANegativeLineMovesBackAndTheTotalIsSigned) {
    ListaSentencias lote;
    lote.emplace_back();
    const std::vector<LineaAsiento> lineas{
        {QStringLiteral("11101"), Pesos("100"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("11201"), Pesos("0"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("  "), Pesos("5"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("11301"), Pesos("-40"), QStringLiteral("1"), QStringLiteral("1")}};
    // 100 + 0 + 5 − 40 = 65, so the zero line and the blank-account line still count in the total.
    EXPECT_EQ(TotalAsiento(lineas), Pesos("65"));
    // The zero line and the blank-account line give no rows, which leaves four inserts, at indexes
    // 1, 3, 5 and 7.
    EXPECT_EQ(AgregaFilasAsiento(Cabecera(), lineas, lote), 4);
    // A negative line writes its absolute amount, credit before debit, while CABImporte stays the
    // signed 65.
    const char* esperadas[] = {"'11101',1,65,'D',100,", "'11101',2,65,'H',100,", "'11301',3,65,'H',40,",
                               "'11301',4,65,'D',40,"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lote[1 + 2 * i].contains(QString::fromUtf8(esperadas[i]))) << lote[1 + 2 * i].toStdString();
    }
    EXPECT_TRUE(lote[5].contains(QStringLiteral("'   1','   2','CAJERO'")));  // the destination row first
}

// The rows the save hands the reconciliation lock are its inserts' rows.
TEST(AsientoRemesa, EachInsertsRowIsKnownAsTheLockReadsIt) {
    ListaSentencias lote{QString()};
    RenglonesConocidos conocidos;
    const std::vector<LineaAsiento> lineas{
        {QStringLiteral("11'101"), Pesos("100.5"), QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("11301"), Pesos("-40"), QStringLiteral("1"), QStringLiteral("1")}};
    // With a RenglonesConocidos given, the call records the rows of each insert, keyed by the
    // statement text.
    ASSERT_EQ(AgregaFilasAsiento(Cabecera(), lineas, lote, &conocidos), 4);
    EXPECT_EQ(conocidos.size(), 4u);
    for (const QString& sentencia : lote) {
        if (sentencia.isEmpty()) continue;
        SCOPED_TRACE(sentencia.toStdString());
        const auto leidos = InsertsDeAsientos(sentencia);
        ASSERT_EQ(leidos.size(), 1u);
        const InsertAsiento& i = leidos.front();
        const auto* renglones = conocidos.De(sentencia);
        ASSERT_NE(renglones, nullptr);
        ASSERT_EQ(renglones->size(), 1u);
        const RenglonConocido& r = renglones->front();
        // The quote inside the account must read back the same as it was recorded.
        EXPECT_EQ(r.cuenta, i.filas[0][i.Columna("Cuenta")]);
        EXPECT_EQ(r.fecha, i.filas[0][i.Columna("Fecha")]);
        EXPECT_EQ(r.importe, i.filas[0][i.Columna("Importe")]);
        EXPECT_EQ(r.debeHaber, i.filas[0][i.Columna("DEBE-HABER")]);
    }
}

}  // namespace
}  // namespace qz
