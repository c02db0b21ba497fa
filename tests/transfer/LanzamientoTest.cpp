// The form as the suite's menu and the point-of-sale programs start it: the
// box they choose, the launch markers, and what a "Grabar" of each saves,
// stamps and ends with.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "controls/actionbar/UtilKit.h"
#include "core/StatusBar.h"

#include <QLabel>
#include <QRadioButton>

#include <optional>
#include <vector>

namespace qz {
namespace {

// The point of sale's box, whose movements each test writes.
const QString kCaja = QStringLiteral("   5");

// Cash in pesos, and card coupons of one account at three rates: two lines
// of debits and one of credits, which share what the account holds (2000).
const std::vector<Movimiento> kLibro = {
    {"11101", 'D', "500"},
    {"11104", 'D', "1000", "2", "1000"},
    {"11104", 'D', "1100", "2", "1100"},
    {"11104", 'H', "100", "2", "1200"},
};

QString Hoy() { return FechaDmy(QDate::currentDate()); }
QString HaceUnMes() { return FechaDmy(QDate::currentDate().addDays(-30)); }

class Lanzamiento : public FormularioRemesa {
protected:
    void PreparaBase() override {
        AgregaCaja(ruta, kCaja, QStringLiteral("CAJA DEL PUNTO DE VENTA"));
        // The box was closed today: the point of sale's vouchers carry the closing.
        EjecutaEnLibro(ruta, {QStringLiteral("INSERT INTO V_Mv_CierreCaja (IdCierre, idCaja, FechaOperativa, Usuario) "
                                             "VALUES (77, '%1', '%2', 'CAJERO')")
                                  .arg(kCaja, Hoy())});
    }

    // The cashier started with the point of sale's box, and what else the
    // parameter string carries.
    void IniciaCajero(const QString& adicional = QString()) {
        QString ingreso = QStringLiteral("@Usuario=CAJERO; @Password=cajero; @Caja=5;");
        if (!adicional.isEmpty()) ingreso += QStringLiteral(" @ParametroAdicional=") + adicional + QLatin1Char(';');
        Inicia(ingreso);
    }

    // What the destination box received of the entry of a voucher number,
    // per account: debits less credits, in cents.
    std::map<QString, qint64> Recibido(const QString& numero) {
        std::map<QString, qint64> netos = Asiento(numero, QStringLiteral("D"), QStringLiteral("   4"));
        for (const auto& [cuenta, importe] : Asiento(numero, QStringLiteral("H"), QStringLiteral("   4")))
            netos[cuenta] -= importe;
        return netos;
    }

    // The closing stamp of each of the box's ledger vouchers, in their order.
    std::vector<QString> Sellos() {
        std::vector<QString> sellos;
        auto rs = Consulta(QStringLiteral("SELECT COALESCE(OrdenDeCompra, '') FROM MV_ASIENTOS WHERE IdCajas = '%1' AND "
                                          "Tipo_Reg = 'PRUEBA' ORDER BY [numero asiento]")
                               .arg(kCaja));
        for (; !rs->EOF_(); rs->MoveNext()) sellos.push_back(CStr(rs->Fields(0).Value()));
        return sellos;
    }

    // The first line of an account whose amount has the given sign.
    int Linea(const char* cuenta, bool negativa) {
        for (int fila = 1; fila < form().MSFlexGrid2->Rows(); ++fila)
            if (form().MSFlexGrid2->TextMatrix(fila, kColCuenta) == QLatin1String(cuenta)
                && (form().ImporteCelda(form().MSFlexGrid2, fila, kColImporte) < Currency()) == negativa)
                return fila;
        return -1;
    }

    // An amount typed over a line's and confirmed.
    void EscribeImporte(int fila, const QString& importe) {
        ASSERT_GT(fila, 0);
        form().MSFlexGrid2->setFocus();
        form().MSFlexGrid2->setRow(fila);
        form().MSFlexGrid2->setCol(kColImporte);
        Escribe(importe);
        Tecla(Qt::Key_Return);
    }

};

// A point-of-sale launch loads the box's lines with their own nets in the
// balance column: an account at several rates moves all of them, bounded by
// the sum of its nets; the suite's menu bounds the same account by its
// balance at the accounting date. "Ambos" ends a launched run with the save.
TEST_F(Lanzamiento, EachModeSavesWhatTheAccountHoldsAndEndsAsTheLaunchSays) {
    const QString cptes = ClaveMovimiento(kLibro[1], 2) + QLatin1Char('@') + ClaveMovimiento(kLibro[2], 3)
                          + QLatin1Char('@') + ClaveMovimiento(kLibro[3], 4);
    struct Caso {
        const char* nombre;
        QString marca;                           // empty: started by the menu
        bool dejaCreditoSinMover;                // the line of the account's credits typed down to 0
        std::map<QString, qint64> recibido;      // per account, in cents; empty: nothing saved
        std::vector<QString> sellos;             // the ledger vouchers' closing stamps
        std::optional<int> salida;               // the exit status when the run ends
        const char* rechazo;                     // the refusal shown, if any
    };
    const std::vector<QString> sinSello(4);
    const Caso casos[] = {
        {"menu", QString(), false, {{"11101", 50000}, {"11104", 200000}}, sinSello, std::nullopt, nullptr},
        {"menu, the account's balance bounds its lines", QString(), true, {}, sinSello, std::nullopt,
         "Importe incorrecto, la suma de los importes de la cuenta 11104 no puede superar los 2000 (Saldo a la "
         "Fecha contable indicada)"},
        {"point of sale: cash starts at 0, each line moves its net",
         QStringLiteral("@DESDEPDV|5|%1|%2|").arg(HaceUnMes(), Hoy()), false, {{"11104", 200000}}, sinSello, 0, nullptr},
        {"command: its vouchers only, stamped with the day's closing",
         QStringLiteral("@DESDECOMANDA|5|%1|%2|%3").arg(HaceUnMes(), Hoy(), cptes), false, {{"11104", 200000}},
         {QString(), QStringLiteral("77"), QStringLiteral("77"), QStringLiteral("77")}, 0, nullptr},
        {"point of sale: the sum of the account's nets bounds its lines",
         QStringLiteral("@DESDEPDV|5|%1|%2|").arg(HaceUnMes(), Hoy()), true, {}, sinSello, 2,
         "Importe incorrecto, la suma de los importes de la cuenta 11104 no puede superar los 2000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribeLibro(ruta, kCaja, kLibro);
        IniciaCajero(c.marca);
        if (HasFatalFailure()) return;
        if (c.marca.isEmpty()) CargaCajaDestino();
        if (c.dejaCreditoSinMover) EscribeImporte(Linea("11104", true), QStringLiteral("0"));
        ASSERT_TRUE(dialogos.allAnswersUsed());
        const int cuadros = dialogos.count();
        const QString numero = Texto("NUMERO");

        if (c.rechazo) dialogos.answer(vbOK);
        else dialogos.answer(vbNo);  // no witness
        const std::optional<int> salida = ComandoPorTecla(Qt::Key_F2);

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count(), cuadros + 1);
        EXPECT_EQ(dialogos.lastPrompt(), c.rechazo ? QString::fromUtf8(c.rechazo)
                                                   : QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
        EXPECT_EQ(Recibido(numero), c.recibido);
        EXPECT_EQ(Sellos(), c.sellos);
        EXPECT_EQ(salida, c.salida);
    }
}

// Each marker fills the header with the point of sale's box and dates, loads
// the box and sets what the cashier may change; without one the form waits
// in the header with the menu's box.
TEST_F(Lanzamiento, TheMarkersFillTheHeaderAndLoadTheBox) {
    const QString cptes = ClaveMovimiento(kLibro[0], 1);
    struct Caso {
        const char* nombre;
        QString marca;
        QString hasta;
        QString fecha;
        bool cargada;         // detail entry, after the box's load
        bool lineas;          // the load found lines (none up to an empty end date)
        bool blanqueaEfectivo;
        const char* cptesPdv;
        int opcion;           // OptProforma selected
        bool desdeHabilitado, hastaHabilitado, destinoHabilitado;
    };
    const QString desde = HaceUnMes();
    const Caso casos[] = {
        {"no marker", QString(), Hoy(), Hoy(), false, false, false, "", 2, true, true, true},
        {"point of sale, any case", QStringLiteral("@desdepdv|5|%1|%2|").arg(desde, Hoy()), Hoy(), Hoy(), true, true, true,
         "", 2, true, false, false},
        {"command", QStringLiteral("@DESDECOMANDA|5|%1|%2|%3").arg(desde, Hoy(), cptes), Hoy(), Hoy(), true, true, false,
         "list", 2, false, false, true},
        {"proforma point of sale", QStringLiteral("@DESDECOMPROF|5|%1").arg(desde), Hoy(), QString(), true, false, false, "",
         1, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribeLibro(ruta, kCaja, kLibro);
        IniciaCajero(c.marca);
        if (HasFatalFailure()) return;
        EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
        FrmMvPagos& f = form();
        const bool lanzado = !c.marca.isEmpty();
        EXPECT_EQ(f.DesdePDV, lanzado);
        EXPECT_EQ(f.BlanqueaEfectivo, c.blanqueaEfectivo);
        EXPECT_EQ(f.CptesPDV, QString::fromLatin1(c.cptesPdv) == QLatin1String("list") ? cptes : QString());
        EXPECT_EQ(VbTrim(Texto("CajaOrigen")), QStringLiteral("5"));
        EXPECT_FALSE(f.Campo(QStringLiteral("CajaOrigen"))->isEnabled());  // a cashier never changes it
        EXPECT_EQ(Texto("FechaDesde"), lanzado ? desde : QString());
        EXPECT_EQ(Texto("FechaHasta"), c.hasta);
        EXPECT_EQ(Texto("Fecha"), c.fecha);
        EXPECT_EQ(f.Campo(QStringLiteral("FechaDesde"))->isEnabled(), c.desdeHabilitado);
        EXPECT_EQ(f.Campo(QStringLiteral("FechaHasta"))->isEnabled(), c.hastaHabilitado);
        EXPECT_EQ(f.Campo(QStringLiteral("CajaDestino"))->isEnabled(), c.destinoHabilitado);
        EXPECT_TRUE(f.OptProforma[c.opcion]->isChecked());
        EXPECT_EQ(f.UtilKit1->ItemEnabled(QStringLiteral("GRABAR")), c.cargada);
        EXPECT_EQ(f.UtilKit1->ItemEnabled(QStringLiteral("CERRAR")), !c.cargada);
        EXPECT_EQ(Texto("Detalle"), c.cargada ? QStringLiteral("Remesas (5-4)") : QString());
        EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, kColCuenta).isEmpty(), !c.lineas);
        const int efectivo = Linea("11101", false);
        if (c.lineas && efectivo > 0) {
            EXPECT_EQ(f.ImporteCelda(f.MSFlexGrid2, efectivo, kColImporte),
                      c.blanqueaEfectivo ? Currency() : Currency::fromInt(500));
        }
        // The total is that of the lines the load left.
        Currency suma;
        for (int fila = 1; fila < f.MSFlexGrid2->Rows(); ++fila) suma += f.ImporteCelda(f.MSFlexGrid2, fila, kColImporte);
        EXPECT_EQ(f.TotalImporte, suma);
        EXPECT_EQ(f.StatB->Panel(4)->text(), TextoNumeroSimple(suma));
    }
}

// Whoever starts the program, and however, the keys go to the first field
// the user may type in: the first of the header's walk order that is
// enabled ("Saldos Desde", or "a Caja" for a command, whose dates are the
// point of sale's), never to an option button.
TEST_F(Lanzamiento, TheFirstFieldToTypeInHasTheFocus) {
    struct Caso {
        const char* nombre;
        QString ingreso;
        const char* campo;
    };
    const QString cajero = QStringLiteral("@Usuario=CAJERO; @Password=cajero; @Caja=5;");
    const Caso casos[] = {
        {"a cashier", cajero, "FechaDesde"},
        {"a central administrator", QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=5;"), "FechaDesde"},
        {"a point of sale", cajero + QStringLiteral(" @ParametroAdicional=@DESDEPDV|5|%1|%2|;").arg(HaceUnMes(), Hoy()),
         "FechaDesde"},
        {"a command", cajero + QStringLiteral(" @ParametroAdicional=@DESDECOMANDA|5|%1|%2|;").arg(HaceUnMes(), Hoy()),
         "CajaDestino"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribeLibro(ruta, kCaja, kLibro);
        Inicia(c.ingreso);
        if (HasFatalFailure()) return;
        EXPECT_EQ(QApplication::focusWidget(), form().Campo(QString::fromLatin1(c.campo)));
    }
}

// The suite's menu and the point of sale choose the box the transfer leaves
// from; the user's own box is kept apart, for the rest of the run.
TEST_F(Lanzamiento, TheOriginIsTheBoxTheMenuChose) {
    struct Caso {
        const char* nombre;
        const char* ingreso;
        const char* cajaUsuario;
        bool origenHabilitado;
    };
    const Caso casos[] = {
        {"a cashier", "@Usuario=CAJERO; @Password=cajero; @Caja=3;", "2", false},
        {"a central administrator", "@Usuario=ADMIN; @Password=admin; @Caja=3;", "1", true},
    };
    const QString descripcion = CStr(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_Cajas WHERE IdCajas = '   3'")));
    ASSERT_FALSE(descripcion.isEmpty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Inicia(QString::fromLatin1(c.ingreso));
        if (HasFatalFailure()) return;
        EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
        EXPECT_EQ(Texto("CajaOrigen"), QStringLiteral("3"));
        EXPECT_EQ(form().LblDescCaja1->text(), descripcion);
        EXPECT_EQ(form().Campo(QStringLiteral("CajaOrigen"))->isEnabled(), c.origenHabilitado);
        EXPECT_EQ(VbTrim(gCaja), QString::fromLatin1(c.cajaUsuario));
    }
}

}  // namespace
}  // namespace qz
