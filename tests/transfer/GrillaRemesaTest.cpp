// The amounts grid of the form on the demo cashier's box: which cells take
// an amount and by which keys, its lines removed and added, and what a
// cashier's slips (an amount too long, a key the focus runs away from)
// leave behind.
#include "tests/transfer/FormularioRemesa.h"
#include "tests/transfer/LibroCaja.h"

#include "base/Aplicacion.h"
#include "controls/search/BusquedaCodigo.h"
#include "core/AvisoAlOperador.h"
#include "core/StatusBar.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include <optional>

namespace qz {
namespace {

class GrillaRemesa : public FormularioRemesa {
protected:
    void SetUp() override {
        FormularioRemesa::SetUp();
        if (HasFatalFailure()) return;
        CargaCajaDestino();
    }

    FlexGrid& Grilla() { return *form().MSFlexGrid2; }

    // The first line of an account.
    int Linea(const char* cuenta) {
        for (int fila = 1; fila < Grilla().Rows(); ++fila)
            if (Grilla().TextMatrix(fila, kColCuenta) == QLatin1String(cuenta)) return fila;
        ADD_FAILURE() << "no line of " << cuenta;
        return 1;
    }

    Currency Importe(int fila) { return form().ImporteCelda(&Grilla(), fila, kColImporte); }

    // The grid with the focus on a cell.
    void EnCelda(int fila, int columna) {
        Grilla().setFocus();
        Grilla().setRow(fila);
        Grilla().setCol(columna);
    }

    QPoint CentroDe(int fila, int columna) {
        return Grilla().visualRect(Grilla().model()->index(fila - 1, columna)).center();
    }

    void ClickEn(int fila, int columna) {
        QTest::mouseClick(Grilla().viewport(), Qt::LeftButton, Qt::NoModifier, CentroDe(fila, columna));
    }

    bool EditorAbierto() { return form().txtEdit2->isVisible(); }
};

// Only the amount of a line that is not made of third-party cheques takes a
// typed amount: a digit starts it anew, Enter, the space and a double click
// open it on the amount the line holds; a letter opens nothing.
TEST_F(GrillaRemesa, OnlyTheAmountOfAMovableLineOpensTheEditor) {
    enum Accion { Digito, Letra, Espacio, Enter, DobleClick };
    struct Caso {
        const char* nombre;
        const char* cuenta;
        int columna;
        Accion accion;
        bool abre;
        bool conSuImporte;  // the editor shows the line's amount (else the digit typed)
    };
    const Caso casos[] = {
        {"a digit on a cash amount", "11101", kColImporte, Digito, true, false},
        {"the space on a cash amount", "11101", kColImporte, Espacio, true, true},
        {"Enter on a cash amount", "11101", kColImporte, Enter, true, true},
        {"a double click on a cash amount", "11101", kColImporte, DobleClick, true, true},
        {"a letter on a cash amount", "11101", kColImporte, Letra, false, false},
        {"a digit on the account", "11101", kColCuenta, Digito, false, false},
        {"the space on the description", "11101", kColDescripcion, Espacio, false, false},
        {"a double click on the currency", "11101", kColMoneda, DobleClick, false, false},
        {"a digit on the balance", "11101", kColSaldoActual, Digito, false, false},
        {"a digit on third-party cheques", "11103", kColImporte, Digito, false, false},
        {"a double click on third-party cheques", "11103", kColImporte, DobleClick, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int fila = Linea(c.cuenta);
        EnCelda(fila, c.columna);
        switch (c.accion) {
        case Digito: Escribe(QStringLiteral("7")); break;
        case Letra: Escribe(QStringLiteral("a")); break;
        case Espacio: Tecla(Qt::Key_Space); break;
        case Enter: Tecla(Qt::Key_Return); break;
        case DobleClick:
            QTest::mouseDClick(Grilla().viewport(), Qt::LeftButton, Qt::NoModifier, CentroDe(fila, c.columna));
            break;
        }
        EXPECT_EQ(EditorAbierto(), c.abre);
        if (c.abre) {
            EXPECT_EQ(QApplication::focusWidget(), form().txtEdit2);
            const QString esperado = c.conSuImporte ? TextoNumeroSimple(Importe(fila)) : QStringLiteral("7");
            EXPECT_EQ(form().txtEdit2->text(), esperado);
            EXPECT_EQ(form().txtEdit2->cursorPosition(), esperado.size());
            EXPECT_EQ(form().txtEdit2->geometry().topLeft(), Grilla().geometry().topLeft()
                                                                 + Grilla().viewport()->geometry().topLeft()
                                                                 + Grilla().visualRect(Grilla().model()->index(fila - 1, c.columna)).topLeft());
            form().txtEdit2->hide();
        }
        EXPECT_EQ(dialogos.count(), 0);
    }
}

// Delete takes a line away and the total with it; Insert opens an empty
// line below the current one; the last line is blanked, not removed.
TEST_F(GrillaRemesa, DeleteAndInsertChangeTheLines) {
    const int lineas = Grilla().Rows() - 1;
    ASSERT_GE(lineas, 2);
    const Currency total = form().TotalImporte;
    const QString cuenta = Grilla().TextMatrix(2, kColCuenta);
    const Currency quitado = Importe(2);

    EnCelda(2, kColCuenta);
    Tecla(Qt::Key_Delete);
    EXPECT_EQ(Grilla().Rows() - 1, lineas - 1);
    EXPECT_NE(Grilla().TextMatrix(2, kColCuenta), cuenta);
    EXPECT_EQ(form().TotalImporte, total - quitado);
    EXPECT_EQ(form().StatB->Panel(4)->text(), TextoNumeroSimple(total - quitado));

    EnCelda(1, kColCuenta);
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(Grilla().Rows() - 1, lineas);
    for (int c = 0; c < kColumnasGrilla; ++c) EXPECT_EQ(Grilla().TextMatrix(2, c), QString()) << c;
    EXPECT_EQ(form().TotalImporte, total - quitado);

    while (Grilla().Rows() > 2) {
        EnCelda(1, kColCuenta);
        Tecla(Qt::Key_Delete);
    }
    EnCelda(1, kColCuenta);
    Tecla(Qt::Key_Delete);
    EXPECT_EQ(Grilla().Rows(), 2);
    EXPECT_EQ(Grilla().TextMatrix(1, kColCuenta), QString());
    EXPECT_EQ(Importe(1), Currency());
    EXPECT_EQ(form().TotalImporte, Currency());
    EXPECT_EQ(dialogos.count(), 0);
}

// An amount of sixteen digits no amount can hold. Taken back by a click on
// the grid it is refused with the amount rule's message, and the line keeps
// its amount: the form goes on with the transfer.
TEST_F(GrillaRemesa, AnAmountTooLongIsRefusedWhenTheGridTakesItBack) {
    const int fila = Linea("11101");
    const Currency antes = Importe(fila);
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    EnCelda(fila, kColImporte);
    Escribe(QStringLiteral("1234567890123456"));
    ASSERT_TRUE(EditorAbierto());

    dialogos.answer(vbOK);
    ClickEn(Linea("11104"), kColDescripcion);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("Campo Importe: el importe ingresado es demasiado grande"));
    EXPECT_FALSE(EditorAbierto());
    EXPECT_EQ(Importe(fila), antes);
    EXPECT_EQ(ImportesGrilla(), moviendo);
    EXPECT_TRUE(form().isVisible());
}

// Two amounts that each fit, on lines loaded with positive amounts (where a
// negative amount has no bound), but whose total no amount can hold: the
// second is refused by the amount rule, confirmed with Enter or taken back
// by a click, with its own message. The line keeps its amount and the
// totals go on.
TEST_F(GrillaRemesa, AnAmountThatTakesTheTotalBeyondWhatAnAmountHoldsIsRefused) {
    const QString mensaje = QStringLiteral("Campo Importe: con este importe el total de la remesa es demasiado grande");
    const int primera = Linea("11101");
    const int segunda = Linea("11104");
    EnCelda(primera, kColImporte);
    Escribe(QStringLiteral("-900000000000000"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    const Currency antes = Importe(segunda);
    EnCelda(segunda, kColImporte);
    Escribe(QStringLiteral("-900000000000000"));

    dialogos.answer(vbOK);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), mensaje);
    EXPECT_TRUE(EditorAbierto());

    dialogos.answer(vbOK);
    ClickEn(primera, kColDescripcion);
    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.count(), 2);
    EXPECT_EQ(dialogos.lastPrompt(), mensaje);
    EXPECT_FALSE(EditorAbierto());
    EXPECT_EQ(Importe(segunda), antes);
    Currency total;
    for (int fila = 1; fila < Grilla().Rows(); ++fila) total += Importe(fila);
    EXPECT_EQ(form().TotalImporte, total);
    EXPECT_EQ(Importe(primera), Currency::fromInt(-900000000000000));
}

// The demo cashier's box also holding dollars: 2.776 of them at 1.000 pesos.
class GrillaConDolares : public GrillaRemesa {
protected:
    void PreparaBase() override {
        EjecutaEnLibro(ruta, InsertaMovimientos(QStringLiteral("   2"), {{"11102", 'D', "2776000", "2", "1000", "FC"}}));
    }
};

// Typed into the amount editor, an amount is read as an Argentine cashier
// writes it: a point groups thousands, a comma starts the decimals. One with
// two decimal signs or a separator out of place is refused with the amount
// rule's message, confirmed with Enter or taken back by a click, and the
// line keeps its amount. A dollar line's quantity follows its amount, and
// the save moves what the grid shows.
TEST_F(GrillaConDolares, AmountsAreReadAsTheCashierWritesThem) {
    struct Caso {
        const char* tecleado;
        const char* cuenta;
        const char* importe;   // plain; nullptr: refused
        const char* mostrado;  // the cell afterwards
        const char* cantidad;  // the quantity afterwards; nullptr: a peso line
    };
    const Caso casos[] = {
        {"250.000", "11101", "250000", "250000,00", nullptr},
        {"1.500,25", "11101", "1500.25", "1500,25", nullptr},
        {"12,5,3", "11101", nullptr, "1500,25", nullptr},
        {"1,2,3", "11101", nullptr, "1500,25", nullptr},
        {"1234.5", "11101", nullptr, "1500,25", nullptr},
        {"1.50.000", "11101", nullptr, "1500,25", nullptr},
        {"250000", "11101", "250000", "250000,00", nullptr},
        {"105.000", "11102", "105000", "105000,00", "105,00"},
        {"12,5,3", "11102", nullptr, "105000,00", "105,00"},
        {"2.000", "11102", "2000", "2000,00", "2,00"},
    };
    const QString rechazo = QStringLiteral("Campo Importe: Se requiere un valor numerico");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + " on " + c.cuenta);
        const int fila = Linea(c.cuenta);
        const Currency antes = Importe(fila);
        const int avisos = dialogos.count();
        EnCelda(fila, kColImporte);
        Escribe(QString::fromLatin1(c.tecleado));
        ASSERT_TRUE(EditorAbierto());
        if (c.importe) {
            Tecla(Qt::Key_Return);
            EXPECT_EQ(dialogos.count(), avisos) << dialogos.lastPrompt().toStdString();
            EXPECT_EQ(Importe(fila), *Currency::parsePlain(QString::fromLatin1(c.importe)));
        } else {
            dialogos.answer(vbOK).answer(vbOK);
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(EditorAbierto());
            ClickEn(Linea("11104"), kColDescripcion);
            EXPECT_TRUE(dialogos.allAnswersUsed());
            ASSERT_EQ(dialogos.count(), avisos + 2);
            EXPECT_EQ(dialogos.shown()[static_cast<size_t>(avisos)].prompt, rechazo);
            EXPECT_EQ(dialogos.lastPrompt(), rechazo);
            EXPECT_FALSE(EditorAbierto());
            EXPECT_EQ(Importe(fila), antes);
        }
        EXPECT_EQ(Grilla().TextMatrix(fila, kColImporte), QString::fromLatin1(c.mostrado));
        if (c.cantidad) {
            EXPECT_EQ(Grilla().TextMatrix(fila, kColCantidad), QString::fromLatin1(c.cantidad));
        }
    }

    const std::map<QString, qint64> moviendo = ImportesGrilla();
    EXPECT_EQ(moviendo.at(QStringLiteral("11101")), 25000000);  // in cents
    EXPECT_EQ(moviendo.at(QStringLiteral("11102")), 200000);
    GrabaSinTestigo(Texto("NUMERO"), moviendo);
}

// Restores the program without a last guard, as the other tests run.
struct ConUltimaGuardia {
    ConUltimaGuardia() { InstalaUltimaGuardia(); }
    ~ConUltimaGuardia() { Aplicacion::FijaUltimaGuardia({}); }
};

// Two amounts whose sum no amount can hold, put in their cells as no typed
// amount can now bring them (the amount rule bounds the total): the totals
// fail inside the grid's own event, which traps nothing. The error is shown
// and logged, and the program and the transfer go on.
TEST_F(GrillaRemesa, AnErrorNoProcedureTrapsIsShownLoggedAndTheProgramGoesOn) {
    const ConUltimaGuardia guardia;
    const int primera = Linea("11101");
    const int segunda = Linea("11104");
    EnCelda(segunda, kColImporte);
    for (const int fila : {primera, Linea("11103")})
        form().EscribeImporte(&Grilla(), fila, kColImporte, Currency::fromInt(-500000000000000),
                              QStringLiteral("-500000000000000"));
    Escribe(QStringLiteral("1"));

    dialogos.answer(vbOK);
    ClickEn(primera, kColDescripcion);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("Ha ocurrido el Siguiente Error (6) Desbordamiento"));
    EXPECT_EQ(dialogos.shown().back().title, QStringLiteral(" - MSFlexGrid2 Aviso al operador!!! - 2 "));
    QFile log(carpeta.filePath(QStringLiteral("QZERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("MSFlexGrid2"));
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(Importe(primera), Currency::fromInt(-500000000000000));
    EXPECT_EQ(Grilla().TextMatrix(1, kColCuenta).isEmpty(), false);
}

// F2 with an amount the line cannot move still in the editor: the save is
// refused once, and nothing is saved, however the focus moved meanwhile.
TEST_F(GrillaRemesa, OneKeyRunsOneCommand) {
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
    EnCelda(Linea("11101"), kColImporte);
    Escribe(QStringLiteral("999999999"));
    ASSERT_TRUE(EditorAbierto());
    const CuadrosQueSeLlevanElFoco foco(&dialogos);
    dialogos.answer(vbOK).answer(vbOK);

    Tecla(Qt::Key_F2);

    int rechazos = 0;
    for (const ShownDialog& d : dialogos.shown())
        if (d.prompt.startsWith(QStringLiteral("Importe incorrecto"))) ++rechazos;
    EXPECT_EQ(rechazos, 1);
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
    EXPECT_FALSE(form().Grabando);
}

// F2 with an amount still in the editor: the editor closes and leaves the
// keys with the grid (not with "Saldos Desde", where F2's release opened the
// date search and the search took every later F2). The amount refused, the
// cashier types another over it and F2 saves.
TEST_F(GrillaRemesa, EveryF2AfterAnAmountReachesGrabar) {
    const QString numero = Texto("NUMERO");
    const int fila = Linea("11101");
    EnCelda(fila, kColImporte);
    Escribe(QStringLiteral("999999999"));
    ASSERT_TRUE(EditorAbierto());
    dialogos.answer(vbOK);

    Tecla(Qt::Key_F2);

    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("Importe incorrecto"))) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), &Grilla());
    EXPECT_FALSE(form().BusquedaCodigo1->isVisible());

    Escribe(QStringLiteral("1000"));
    ASSERT_TRUE(EditorAbierto());
    dialogos.answer(vbNo);  // no witness
    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_EQ(Asiento(numero, QStringLiteral("H"), QStringLiteral("   2"))[QStringLiteral("11101")], 100000);
}

// A date typed into the search of "Fecha contable" and F2 at once: the
// search closes with the date in its field, and "Grabar" saves.
TEST_F(GrillaRemesa, F2ReachesGrabarWithTheDateSearchOpen) {
    const QString numero = Texto("NUMERO");
    const std::map<QString, qint64> moviendo = ImportesGrilla();
    const QString fecha = Texto("Fecha");
    form().Campo(QStringLiteral("Fecha"))->setFocus();
    Escribe(fecha);
    ASSERT_TRUE(form().BusquedaCodigo1->isVisible());
    dialogos.answer(vbNo);  // no witness

    Tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos.allAnswersUsed());
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("¿Desea visualizar un testigo de la Remesa?"));
    EXPECT_EQ(Asiento(numero, QStringLiteral("D"), QStringLiteral("   4")), moviendo);
    EXPECT_FALSE(form().BusquedaCodigo1->isVisible());
}

// Two keys alike, one after the other (synthetic keys built in the same
// place, without a time stamp): the second is a key of its own, previewed
// even when its first receiver is a parent of the first one's.
TEST_F(GrillaRemesa, TwoIdenticalKeysInARowAreTwoKeys) {
    QSignalSpy ordenes(form().UtilKit1, &UtilKit::click);
    CampoTexto* concepto = form().Campo(QStringLiteral("Detalle"));
    concepto->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), concepto);
    std::optional<QKeyEvent> tecla;
    const auto envia = [&](QWidget* destino) {
        tecla.emplace(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(destino, &*tecla);
        tecla.reset();
    };
    envia(concepto);
    concepto->clearFocus();  // the form itself receives the next key
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    envia(&form());
    ASSERT_EQ(ordenes.count(), 2);
    EXPECT_EQ(ordenes.at(0).at(0).toString(), QStringLiteral("CONSULTAR"));
    EXPECT_EQ(ordenes.at(1).at(0).toString(), QStringLiteral("CONSULTAR"));
    EXPECT_EQ(dialogos.count(), 0);
}

// Text selected in the amount editor, by Ctrl+A or Shift+Home, is replaced
// by what is typed, as in any text box.
TEST_F(GrillaRemesa, TypingReplacesTheSelectionInTheAmountEditor) {
    struct Caso {
        const char* nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
    };
    const Caso casos[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
        {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EnCelda(Linea("11101"), kColImporte);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EditorAbierto());
        ASSERT_FALSE(form().txtEdit2->text().isEmpty());
        Tecla(c.tecla, c.modificadores);
        ASSERT_TRUE(form().txtEdit2->hasSelectedText());

        Escribe(QStringLiteral("1,84"));

        EXPECT_EQ(form().txtEdit2->text(), QStringLiteral("1,84"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Importe(Linea("11101")), *Currency::parsePlain(QStringLiteral("1.84")));
    }
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

}  // namespace
}  // namespace qz
