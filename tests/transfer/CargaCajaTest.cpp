// The origin box's balances as the grid shows them, loaded from movements
// written for a box of its own; and a save whose voucher number stays taken.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "base/Text.h"
#include "controls/search/BusquedaCodigo.h"
#include "core/StatusBar.h"
#include "transfer/ConsultasSaldos.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>

#include <deque>
#include <string>
#include <vector>

namespace qz {
namespace {

// A box with no movements in the demo, loaded by the demo's central
// administrator, who may work with any box.
const QString kCaja = QStringLiteral("   5");

class CargaCajaLibro : public FormularioRemesa {
protected:
    QString Ingreso() const override { return QStringLiteral("@Usuario=ADMIN; @Password=admin; @Caja=5;"); }

    void PreparaBase() override { AgregaCaja(ruta, kCaja, QStringLiteral("CAJA DE PRUEBA")); }

    void SetUp() override {
        FormularioRemesa::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(VbTrim(Texto("CajaOrigen")), QStringLiteral("5"));
        const QDate hoy = QDate::currentDate();
        Campo("FechaDesde")->setText(Dmy(hoy.addDays(-30)));
        Campo("FechaHasta")->setText(Dmy(hoy));
        Campo("Fecha")->setText(Dmy(hoy));
    }

    CampoTexto* Campo(const char* nombre) { return form().Campo(QString::fromLatin1(nombre)); }
    static QString Dmy(const QDate& fecha) { return FechaDmy(fecha); }

    void EscribeLibro(const std::vector<Movimiento>& movimientos) { qz::EscribeLibro(ruta, kCaja, movimientos); }

    void Cargar() { QTest::mouseClick(form().CmdCargar, Qt::LeftButton); }

    // A header field given a text and confirmed with Enter.
    void Confirma(const char* campo, const QString& texto) {
        Campo(campo)->setFocus();
        Campo(campo)->setText(texto);
        Tecla(Qt::Key_Return);
    }

    // An amount typed over the first line's.
    void EscribeEnPrimeraLinea(const QString& importe) {
        FlexGrid* grilla = form().MSFlexGrid2;
        grilla->setFocus();
        grilla->setRow(1);
        grilla->setCol(kColImporte);
        Escribe(importe);
    }

    Currency Importe(int fila) { return form().ImporteCelda(form().MSFlexGrid2, fila, kColImporte); }
    Currency SaldoActual(int fila) { return form().ImporteCelda(form().MSFlexGrid2, fila, kColSaldoActual); }

    void ClickEnCelda(int fila, int columna) {
        FlexGrid* grilla = form().MSFlexGrid2;
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grilla->visualRect(grilla->model()->index(fila - 1, columna)).center());
    }

    int FilasDelNumero(const QString& numero) {
        return Cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = 'RMCJ' AND NUMERO = '%1'").arg(numero));
    }

    // The last of the load's reads: an account's credits up to the accounting date.
    static bool UltimaLectura(const QString& sql) {
        return sql.contains(QStringLiteral("ESRESUMEN")) && sql.contains(QStringLiteral("N'H'"));
    }
};

Currency Pesos(const char* texto) { return *Currency::parsePlain(QString::fromLatin1(texto)); }

// What one line of the grid must show.
struct Linea {
    const char* cuenta;
    const char* importe;
    const char* moneda;
    const char* cantidad;  // as the grid shows it; nullptr: a local currency's empty quantity
    const char* dh;
    const char* saldoActual;
};

struct Caso {
    const char* nombre;
    int opcion;  // OptProforma: 0 proforma, 1 no proforma, 2 both
    std::vector<Movimiento> movimientos;
    std::vector<Linea> lineas;
};

TEST_F(CargaCajaLibro, LinesAreTheNetPerAccountCurrencyAndRate) {
    const Caso casos[] = {
        {"debits above credits", 2, {{"11101", 'D', "150"}, {"11101", 'H', "100"}}, {{"11101", "50", "1", nullptr, "D", "50"}}},
        {"credits above debits", 2, {{"11101", 'D', "100"}, {"11101", 'H', "150"}}, {{"11101", "-50", "1", nullptr, "H", "-50"}}},
        {"debits equal to credits give no line", 2, {{"11101", 'D', "80"}, {"11101", 'H', "80"}}, {}},
        {"four decimals kept", 2, {{"11101", 'D', "100.0050"}}, {{"11101", "100.005", "1", nullptr, "D", "100.005"}}},
        {"only credits come after the lines with debits", 2,
         {{"11104", 'H', "25"}, {"11103", 'D', "40"}},
         {{"11103", "40", "1", nullptr, "D", "40"}, {"11104", "-25", "1", nullptr, "H", "-25"}}},
        {"two currencies of one account give two lines sharing the balance", 2,
         {{"11101", 'D', "100"}, {"11101", 'D', "2000", "2", "1000"}, {"11101", 'H', "500", "2", "1000"}},
         {{"11101", "100", "1", nullptr, "D", "1600"}, {"11101", "1500", "2", "1,50", "D", "1600"}}},
        {"two rates of one currency give two lines", 2,
         {{"11102", 'D', "1000", "2", "1000"}, {"11102", 'D', "1100", "2", "1100"}},
         {{"11102", "1000", "2", "1,00", "D", "2100"}, {"11102", "1100", "2", "1,00", "D", "2100"}}},
        {"a Null currency never nets", 2,
         {{"11101", 'D', "100", "NULL"}, {"11101", 'H', "30", "NULL"}},
         {{"11101", "100", "", nullptr, "D", "70"}, {"11101", "-30", "", nullptr, "H", "70"}}},
        {"a foreign line at rate 0 carries the amount as quantity", 2,
         {{"11102", 'D', "70", "2", "0"}, {"11102", 'H', "20", "2", "0"}, {"11106", 'H', "30", "2", "0"}},
         {{"11102", "50", "2", "50,00", "D", "50"}, {"11106", "-30", "2", "-30,00", "H", "-30"}}},
        {"accounts without a payment means of the box give no line", 2,
         {{"41101", 'D', "100"}, {"11301", 'D', "100"}, {"11105", 'D', "10"}},
         {{"11105", "10", "1", nullptr, "D", "10"}}},
        {"earlier movements count in the balance only, later ones nowhere", 2,
         {{"11101", 'D', "100"}, {"11101", 'D', "500", "1", "1", "RMCJ", -60}, {"11101", 'D', "7", "1", "1", "RMCJ", 1}},
         {{"11101", "100", "1", nullptr, "D", "600"}}},
        {"proforma counts CBFP and PGFP only", 0,
         {{"11101", 'D', "100", "1", "1", "CBFP"}, {"11101", 'D', "10", "1", "1", "PGFP"}, {"11101", 'D', "40"}},
         {{"11101", "110", "1", nullptr, "D", "110"}}},
        {"no proforma counts every other type", 1,
         {{"11101", 'D', "100", "1", "1", "CBFP"}, {"11101", 'D', "10", "1", "1", "PGFP"}, {"11101", 'D', "40"}},
         {{"11101", "40", "1", nullptr, "D", "40"}}},
        {"both counts every type", 2,
         {{"11101", 'D', "100", "1", "1", "CBFP"}, {"11101", 'D', "10", "1", "1", "PGFP"}, {"11101", 'D', "40"}},
         {{"11101", "150", "1", nullptr, "D", "150"}}},
    };
    FlexGrid* grilla = form().MSFlexGrid2;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EscribeLibro(caso.movimientos);
        form().OptProforma[caso.opcion]->setChecked(true);
        form().CargaCaja();
        EXPECT_EQ(dialogos.count(), 0);
        ASSERT_EQ(grilla->Rows(), static_cast<int>(caso.lineas.size()) + 1);
        for (std::size_t i = 0; i < caso.lineas.size(); ++i) {
            const Linea& l = caso.lineas[i];
            const int fila = static_cast<int>(i) + 1;
            SCOPED_TRACE(fila);
            EXPECT_EQ(grilla->TextMatrix(fila, kColCuenta), QString::fromLatin1(l.cuenta));
            EXPECT_EQ(form().ImporteCelda(grilla, fila, kColImporte), Pesos(l.importe));
            EXPECT_EQ(form().ImporteCelda(grilla, fila, kColImporteOriginal), Pesos(l.importe));
            EXPECT_EQ(VbTrim(grilla->TextMatrix(fila, kColMoneda)), QString::fromLatin1(l.moneda));
            EXPECT_EQ(grilla->TextMatrix(fila, kColCantidad), l.cantidad ? QString::fromLatin1(l.cantidad) : QString());
            EXPECT_EQ(grilla->TextMatrix(fila, kColDH), QString::fromLatin1(l.dh));
            EXPECT_EQ(form().ImporteCelda(grilla, fila, kColSaldoActual), Pesos(l.saldoActual));
            const QColor color = QString::fromLatin1(l.dh) == QLatin1String("D") ? QColor(0, 0, 255) : QColor(255, 0, 0);
            EXPECT_EQ(grilla->ForeColorMatrix(fila, kColCuenta), color);
            EXPECT_EQ(grilla->ForeColorMatrix(fila, kColImporte), color);
        }
    }
}

// A box that buys dollars every day keeps them at the rate of each purchase:
// one line per rate, in the order of the rates, each in the colour of its
// net and each showing the account's whole balance. That balance is one for
// all of the account's lines, and its two statements run once per load
// however many lines the account shows.
TEST_F(CargaCajaLibro, AnAccountAtManyRatesReadsItsBalanceOnce) {
    constexpr int kCotizaciones = 40;
    std::deque<std::string> textos;  // the movements point into it
    const auto texto = [&](int64_t valor) { return textos.emplace_back(std::to_string(valor)).c_str(); };
    std::vector<Movimiento> movimientos = {
        {"11101", 'D', "500"}, {"11101", 'H', "200"}, {"11101", 'D', "1000", "1", "1", "RMCJ", -60},
        {"11104", 'H', "25"},
    };
    int64_t saldoDolares = 0;
    for (int i = 0; i < kCotizaciones; ++i) {
        const int64_t cotizacion = 1001 + i;
        movimientos.push_back({"11102", 'D', texto(cotizacion * 10), "2", texto(cotizacion), "RMCJ", -i % 20});
        saldoDolares += cotizacion * 10;
    }
    // The first rate's dollars went out beyond what came in: a red line in a
    // blue balance; and a purchase after the accounting date counts nowhere.
    movimientos.push_back({"11102", 'H', "30030", "2", "1001"});
    movimientos.push_back({"11102", 'D', "7777", "2", "999", "RMCJ", 1});
    saldoDolares -= 30030;
    EscribeLibro(movimientos);

    struct Esperada {
        QString cuenta;
        int64_t importe;
        QString cotizacion;
        int64_t saldo;
    };
    std::vector<Esperada> esperadas = {{QStringLiteral("11101"), 300, QStringLiteral("1"), 1300},
                                       {QStringLiteral("11102"), 10010 - 30030, QStringLiteral("1001"), saldoDolares}};
    for (int i = 1; i < kCotizaciones; ++i)
        esperadas.push_back({QStringLiteral("11102"), (1001 + i) * 10, QString::number(1001 + i), saldoDolares});
    esperadas.push_back({QStringLiteral("11104"), -25, QStringLiteral("1"), -25});

    form().OptProforma[2]->setChecked(true);
    std::map<QString, int> lecturasDeSaldo;
    {
        const AlEnviarSentencia cuenta([&](const QString& sql) {
            if (sql.contains(QStringLiteral("ESRESUMEN"))) ++lecturasDeSaldo[sql];
        });
        form().CargaCaja();
    }

    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    FlexGrid* grilla = form().MSFlexGrid2;
    ASSERT_EQ(grilla->Rows(), static_cast<int>(esperadas.size()) + 1);
    const QColor azul(0, 0, 255);
    const QColor rojo(255, 0, 0);
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        const Esperada& e = esperadas[i];
        const int fila = static_cast<int>(i) + 1;
        SCOPED_TRACE(fila);
        EXPECT_EQ(grilla->TextMatrix(fila, kColCuenta), e.cuenta);
        EXPECT_EQ(VbTrim(grilla->TextMatrix(fila, kColCotizacion)), e.cotizacion);
        EXPECT_EQ(form().ImporteCelda(grilla, fila, kColImporte), Currency::fromInt(e.importe));
        EXPECT_EQ(grilla->TextMatrix(fila, kColDH), e.importe < 0 ? QStringLiteral("H") : QStringLiteral("D"));
        EXPECT_EQ(SaldoActual(fila), Currency::fromInt(e.saldo));
        EXPECT_EQ(grilla->ForeColorMatrix(fila, kColImporte), e.importe < 0 ? rojo : azul);
        EXPECT_EQ(grilla->ForeColorMatrix(fila, kColSaldoActual), e.saldo > 0 ? azul : rojo);
    }
    // Each account's debits and credits up to the accounting date, once each.
    EXPECT_EQ(lecturasDeSaldo.size(), 6u);
    for (const auto& [sql, veces] : lecturasDeSaldo) EXPECT_EQ(veces, 1) << sql.toStdString();
    for (const char* cuenta : {"11101", "11102", "11104"})
        for (const char* lado : {"N'D'", "N'H'"}) {
            const QString sql =
                ConsultaSaldoActual(FiltroProforma(2), kCaja, QString::fromLatin1(cuenta), Dmy(QDate::currentDate()), lado[2]);
            EXPECT_EQ(lecturasDeSaldo.count(sql), 1u) << cuenta << ' ' << lado;
        }
}

// The grid keeps the rate as the ledger has it: the save writes it back.
TEST_F(CargaCajaLibro, ForeignLineKeepsItsRateAndPaymentMeans) {
    EscribeLibro({{"11102", 'D', "2500", "2", "1250.5"}});
    form().CargaCaja();
    FlexGrid* grilla = form().MSFlexGrid2;
    ASSERT_EQ(grilla->Rows(), 2);
    EXPECT_EQ(grilla->TextMatrix(1, kColCotizacion), QStringLiteral("1250.5"));  // plain, as the save writes it
    EXPECT_EQ(VbTrim(grilla->TextMatrix(1, kColMedioDePago)), QStringLiteral("EF"));
    EXPECT_EQ(grilla->TextMatrix(1, kColDescripcion), QStringLiteral("Caja en dolares estadounidenses"));
}

// A foreign line's quantity reads the same whether the load wrote it or the
// amount typed over the line did.
TEST_F(CargaCajaLibro, LoadedAndTypedQuantitiesShareOneForm) {
    EscribeLibro({{"11102", 'D', "1388000", "2", "1000"}});
    form().CargaCaja();
    FlexGrid* grilla = form().MSFlexGrid2;
    ASSERT_EQ(grilla->Rows(), 2);
    EXPECT_EQ(grilla->TextMatrix(1, kColCantidad), QStringLiteral("1388,00"));
    EscribeImportePrimeraLinea(QStringLiteral("500.000,5"));
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_EQ(form().ImporteCelda(grilla, 1, kColImporte), Pesos("500000.5"));
    EXPECT_EQ(grilla->TextMatrix(1, kColCantidad), QStringLiteral("500,00"));
}

// A second load with other dates replaces every line.
TEST_F(CargaCajaLibro, ASecondLoadReplacesEveryLine) {
    EscribeLibro({{"11101", 'D', "100"}, {"11103", 'D', "50", "1", "1", "RMCJ", -10}});
    form().CargaCaja();
    ASSERT_EQ(form().MSFlexGrid2->Rows(), 3);
    Campo("FechaDesde")->setText(Dmy(QDate::currentDate().addDays(-5)));
    form().CargaCaja();
    ASSERT_EQ(form().MSFlexGrid2->Rows(), 2);
    EXPECT_EQ(form().MSFlexGrid2->TextMatrix(1, kColCuenta), QStringLiteral("11101"));
}

// "Cargar" with an amount still in the editor: the editor closes without
// writing it into the line that takes the old one's place, and the total is
// that of the lines loaded.
TEST_F(CargaCajaLibro, CargarDropsTheAmountBeingTyped) {
    EscribeLibro({{"11101", 'D', "100"}, {"11104", 'D', "250"}});
    Cargar();
    ASSERT_EQ(form().MSFlexGrid2->Rows(), 3);
    EscribeEnPrimeraLinea(QStringLiteral("7"));
    ASSERT_TRUE(form().txtEdit2->isVisible());

    Cargar();

    EXPECT_FALSE(form().txtEdit2->isVisible());
    EXPECT_EQ(form().TotalImporte, Pesos("350"));
    EXPECT_EQ(form().StatB->Panel(4)->text(), QStringLiteral("350"));
    QTest::mouseClick(form().MSFlexGrid2->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form().MSFlexGrid2->visualRect(form().MSFlexGrid2->model()->index(1, kColDescripcion)).center());
    EXPECT_EQ(Importe(1), Pesos("100"));
    EXPECT_EQ(Importe(2), Pesos("250"));
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

// An amount is bounded by the account's balance at the accounting date of
// the save. Once "Fecha contable" or "Hasta" changed after the load, the
// grid's balances are another day's: an amount is neither checked against
// them nor saved, and the cashier is told to load again; the line keeps the
// amount it accepted. Loaded again, the amount is checked against the new
// balance.
TEST_F(CargaCajaLibro, TheBoundIsTheBalanceAtTheDateSaved) {
    const QDate hoy = QDate::currentDate();
    EscribeLibro({{"11101", 'D', "1000", "1", "1", "RMCJ", -3}, {"11101", 'D', "500"}});
    Campo("FechaHasta")->setText(Dmy(hoy.addDays(-2)));
    Campo("Fecha")->setText(Dmy(hoy.addDays(-2)));
    Cargar();
    ASSERT_EQ(form().MSFlexGrid2->Rows(), 2);
    ASSERT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColSaldoActual), Pesos("1000"));
    Campo("Detalle")->setText(QStringLiteral("Remesa de prueba"));
    EscribeEnPrimeraLinea(QStringLiteral("800"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    const QString numero = Texto("NUMERO");
    const QString recargar =
        QStringLiteral("Los saldos de la grilla son los de la caja 5 del %1 al %2, con Fecha contable %2, y el "
                       "encabezado indica otra caja o fecha: presione \"Cargar\" para cargar los saldos de la nueva "
                       "fecha y vuelva a grabar.")
            .arg(Dmy(hoy.addDays(-30)), Dmy(hoy.addDays(-2)));

    // The accounting date moves on: 1200 is within today's balance, not within the grid's.
    Confirma("Fecha", Dmy(hoy));
    dialogos.answer(vbOK);
    EscribeEnPrimeraLinea(QStringLiteral("1200"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), recargar);

    // "Hasta" moves on with Enter, and the accounting date with it: "Grabar" saves nothing.
    Confirma("FechaHasta", Dmy(hoy));
    ASSERT_EQ(Texto("Fecha"), Dmy(hoy));
    dialogos.answer(vbOK);
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), recargar);
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = 'RMCJ' AND NUMERO = '%1'").arg(numero)), 0);
    EXPECT_EQ(Importe(1), Pesos("800"));

    // Loaded again: today's balance bounds the amount, and the save goes through.
    Cargar();
    ASSERT_EQ(form().ImporteCelda(form().MSFlexGrid2, 1, kColSaldoActual), Pesos("1500"));
    EscribeEnPrimeraLinea(QStringLiteral("1200"));
    Tecla(Qt::Key_Return);
    dialogos.answer(vbNo);  // no witness
    form().UtilKit1_click(QStringLiteral("GRABAR"));
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), kCaja), (std::map<QString, qint64>{{QStringLiteral("11101"), 120000}}));
}

// While the box loads, no command runs: F2, or the bar's "Grabar", among
// its reads is dropped. A save run there moved the money the grid then
// showed again, and the next F2 moved it twice.
TEST_F(CargaCajaLibro, NoCommandRunsWhileTheBoxLoads) {
    EscribeLibro({{"11101", 'D', "1000"}});
    Cargar();
    ASSERT_EQ(Importe(1), Pesos("1000"));
    Campo("Detalle")->setText(QStringLiteral("Remesa de prueba"));
    const QString numero = Texto("NUMERO");
    int lecturas = 0;
    {
        const AlEnviarSentencia comandos([&](const QString& sql) {
            if (!UltimaLectura(sql)) return;
            ++lecturas;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            form().UtilKit1_click(QStringLiteral("GRABAR"));
        });
        Cargar();
    }
    ASSERT_EQ(lecturas, 1);
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(FilasDelNumero(numero), 0);
    EXPECT_EQ(Importe(1), Pesos("1000"));
    EXPECT_EQ(SaldoActual(1), Pesos("1000"));

    dialogos.answer(vbNo);  // no witness
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), kCaja), (std::map<QString, qint64>{{QStringLiteral("11101"), 100000}}));
    Cargar();
    EXPECT_EQ(form().MSFlexGrid2->Rows(), 1);  // the box holds nothing more
}

// A key pressed while the box loads is dropped whole: its release, after
// the load, in the field the load leaves the focus in, is no key typed
// there. F2's opened the date picker over "Fecha contable".
TEST_F(CargaCajaLibro, AKeyPressedWhileTheBoxLoadsIsDroppedWithItsRelease) {
    EscribeLibro({{"11101", 'D', "1000"}});
    Campo("Detalle")->setText(QStringLiteral("Remesa de prueba"));
    const QString numero = Texto("NUMERO");
    bool pulsada = false;
    {
        const AlEnviarSentencia durante([&](const QString& sql) {
            if (pulsada || !UltimaLectura(sql)) return;
            pulsada = true;
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_F2);
        });
        Confirma("CajaDestino", QStringLiteral("4"));
    }
    ASSERT_TRUE(pulsada);
    ASSERT_EQ(Importe(1), Pesos("1000"));
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_TRUE(form().BusquedaCodigo1->isHidden());
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(FilasDelNumero(numero), 0);

    // The next F2 is the cashier's: it saves.
    dialogos.answer(vbNo);  // no witness
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), kCaja), (std::map<QString, qint64>{{QStringLiteral("11101"), 100000}}));
}

// The load reads its header once, before its first read, and its balances
// are those of that header: "Fecha contable" changed among its reads makes
// the grid another day's, which no amount is checked against nor saved.
TEST_F(CargaCajaLibro, TheLoadReadsItsHeaderOnce) {
    const QDate hoy = QDate::currentDate();
    EscribeLibro({{"11101", 'D', "200", "1", "1", "RMCJ", -3}, {"11101", 'D', "700"}});
    Campo("FechaHasta")->setText(Dmy(hoy.addDays(-3)));
    Campo("Detalle")->setText(QStringLiteral("Remesa de prueba"));
    bool cambiada = false;
    {
        const AlEnviarSentencia otraFecha([&](const QString& sql) {
            if (cambiada || !sql.contains(QStringLiteral("ESRESUMEN"))) return;
            cambiada = true;
            Campo("Fecha")->setText(Dmy(hoy.addDays(-2)));  // the box held 200 that day
        });
        Cargar();
    }
    ASSERT_TRUE(cambiada);
    ASSERT_EQ(Importe(1), Pesos("200"));
    EXPECT_EQ(SaldoActual(1), Pesos("900"));  // the balance today, the date read
    const QString numero = Texto("NUMERO");

    EscribeEnPrimeraLinea(QStringLiteral("900"));
    dialogos.answer(vbOK).answer(vbOK);
    Tecla(Qt::Key_Return);
    form().UtilKit1_click(QStringLiteral("GRABAR"));

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 2);
    for (const ShownDialog& visto : dialogos.shown())
        EXPECT_TRUE(visto.prompt.contains(QStringLiteral("con Fecha contable ") + Dmy(hoy))) << visto.prompt.toStdString();
    EXPECT_EQ(FilasDelNumero(numero), 0);
}

// A line shows only an amount the rule accepted: after a refusal, whichever
// way the editor is left, the line keeps its amount and the total is the sum
// of what the lines hold. The rule's message is told each time.
TEST_F(CargaCajaLibro, ARefusedAmountNeverBecomesTheLines) {
    enum Salida { EnterYF2, EnterYClick, SoloF2, SoloClick };
    struct Caso {
        const char* nombre;
        bool lineaEnBlanco;  // typed on a line added with Insert, which holds nothing
        const char* tecleado;
        Salida salida;
        int avisos;
    };
    const Caso casos[] = {
        {"above the balance, Enter then F2", false, "99.999.999", EnterYF2, 2},
        {"above the balance, Enter then a click", false, "99.999.999", EnterYClick, 2},
        {"above the balance, F2", false, "1.001", SoloF2, 1},
        {"above the balance, a click", false, "1.001", SoloClick, 1},
        {"on a blank line, Enter then F2", true, "2", EnterYF2, 2},
        {"on a blank line, a click", true, "2", SoloClick, 1},
        {"no number, a click", false, "12,5,3", SoloClick, 1},
    };
    EscribeLibro({{"11101", 'D', "1000"}, {"11104", 'D', "250"}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Cargar();
        ASSERT_EQ(form().MSFlexGrid2->Rows(), 3);
        Campo("Detalle")->setText(QStringLiteral("Remesa de prueba"));
        int fila = 1;
        if (c.lineaEnBlanco) {
            form().MSFlexGrid2->setFocus();
            form().MSFlexGrid2->setRow(2);
            Tecla(Qt::Key_Insert);
            fila = 3;
        }
        FlexGrid* grilla = form().MSFlexGrid2;
        grilla->setFocus();
        grilla->setRow(fila);
        grilla->setCol(kColImporte);
        const Currency antes = Importe(fila);
        Escribe(QString::fromUtf8(c.tecleado));
        const int vistos = dialogos.count();
        for (int i = 0; i < c.avisos; ++i) dialogos.answer(vbOK);

        if (c.salida == EnterYF2 || c.salida == EnterYClick) Tecla(Qt::Key_Return);
        if (c.salida == EnterYF2 || c.salida == SoloF2) Tecla(Qt::Key_F2);
        if (c.salida == EnterYClick || c.salida == SoloClick) ClickEnCelda(fila == 1 ? 2 : 1, kColDescripcion);

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count() - vistos, c.avisos);
        EXPECT_FALSE(form().txtEdit2->isVisible());
        EXPECT_EQ(Importe(fila), antes);
        EXPECT_EQ(form().TotalImporte, Pesos("1250"));
        EXPECT_EQ(form().StatB->Panel(4)->text(), QStringLiteral("1250"));
    }
}

// A date typed in "Hasta" and confirmed with Enter, then one click on
// "Cargar": the field the focus reached is checked as the click moves the
// focus away, and its reads let the click's release through before the
// press had reached the button. One click loads.
TEST_F(CargaCajaLibro, OneClickOnCargarLoads) {
    const QDate hoy = QDate::currentDate();
    EscribeLibro({{"11101", 'D', "300", "1", "1", "RMCJ", -3}, {"11101", 'D', "700"}});
    Campo("FechaHasta")->setText(Dmy(hoy.addDays(-3)));
    Cargar();
    ASSERT_EQ(Importe(1), Pesos("300"));

    Confirma("FechaHasta", Dmy(hoy));
    ASSERT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    auto* cargar = static_cast<QAbstractButton*>(form().CmdCargar);
    bool soltado = false;
    {
        const AlEnviarSentencia suelta([&](const QString&) {
            if (soltado) return;
            soltado = true;
            // The release waits in the window system's queue while the
            // press is still being handled; a read's pump is due.
            QTest::qWait(kEventPumpIntervalMs + 1);
            const QPoint centro = cargar->rect().center();
            QCoreApplication::postEvent(cargar, new QMouseEvent(QEvent::MouseButtonRelease, centro,
                                                                cargar->mapToGlobal(centro), Qt::LeftButton,
                                                                Qt::NoButton, Qt::NoModifier));
        });
        QTest::mousePress(cargar, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_TRUE(soltado);
    EXPECT_FALSE(cargar->isDown());
    EXPECT_EQ(Importe(1), Pesos("1000"));
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

// After a save the form is as after a start, wherever the focus was when F2
// came: the boxes enabled, the destination box with the focus, "Grabar" and
// "Cancelar" off, and the field left behind is not checked again (the letter
// put the cleared form back in detail mode).
TEST_F(CargaCajaLibro, AfterASaveTheFormIsAsAfterAStart) {
    const char* const campos[] = {"LETRA", "NUMERO", "TC", "Fecha", "Detalle"};
    EscribeLibro({{"11101", 'D', "1000"}});
    for (const char* nombre : campos) {
        SCOPED_TRACE(nombre);
        const int vistos = dialogos.count();
        Cargar();
        Campo("Detalle")->setText(QStringLiteral("Remesa de prueba"));
        EscribeEnPrimeraLinea(QStringLiteral("10"));
        Tecla(Qt::Key_Return);
        ASSERT_EQ(dialogos.count(), vistos) << dialogos.lastPrompt().toStdString();
        QTest::mouseClick(Campo(nombre), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), Campo(nombre));
        if (QLatin1String(nombre) == QLatin1String("LETRA")) Escribe(QStringLiteral("x"));

        dialogos.answer(vbNo);  // no witness
        {
            // The witness question's box takes the activation, and the key's
            // release; the window system gives the form its activation back
            // while the reset reads, and the field left its focus.
            const CuadrosQueSeLlevanElFoco foco(&dialogos);
            const AlEnviarSentencia vuelve([&](const QString&) {
                if (!QApplication::activeWindow()) QApplication::setActiveWindow(&form());
            });
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_F2);
        }
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(&form());

        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.count(), vistos + 1) << dialogos.lastPrompt().toStdString();
        EXPECT_TRUE(Campo("CajaOrigen")->isEnabled());
        EXPECT_TRUE(Campo("CajaDestino")->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), Campo("CajaDestino"));
        EXPECT_FALSE(form().UtilKit1->ItemEnabled(QStringLiteral("GRABAR")));
        EXPECT_FALSE(form().UtilKit1->ItemEnabled(QStringLiteral("CANCELAR")));
        EXPECT_TRUE(form().UtilKit1->ItemEnabled(QStringLiteral("CERRAR")));
    }
}

}  // namespace
}  // namespace qz
