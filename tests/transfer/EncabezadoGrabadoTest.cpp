// What the header puts into the entry it saves: every form of a date the
// field accepts is written as dd/mm/yyyy, the branch and the number are the
// digits the counter's control row holds, and a text the database cannot
// keep as typed is refused at its field or kept whole.
#include "tests/transfer/FormularioRemesa.h"

#include "base/DateText.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <sqlite3.h>

namespace qz {
namespace {

class EncabezadoGrabado : public FormularioRemesa {
protected:
    // Every row of a query on the database file as the engine itself reads it
    // (no translation, no typing): each column as text, Null as "(null)".
    std::vector<QStringList> Crudo(const QString& sql) const {
        sqlite3* db = nullptr;
        std::vector<QStringList> filas;
        if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
            sqlite3_close(db);
            return filas;
        }
        sql::RegisterSqliteExtensions(db);  // the QZTEXT collation of the text columns
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList fila;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const void* texto = sqlite3_column_text16(st, c);
                fila << (texto ? QString(static_cast<const QChar*>(texto), sqlite3_column_bytes16(st, c) / 2)
                               : QStringLiteral("(null)"));
            }
            filas.push_back(fila);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return filas;
    }

    // A header field given a text and confirmed with Enter, as typed.
    void Confirma(const char* campo, const QString& texto) {
        CampoTexto* c = form().Campo(QString::fromLatin1(campo));
        c->setFocus();
        c->setText(texto);
        Tecla(Qt::Key_Return);
    }

    // The box loaded: what each account's lines were loaded with.
    std::map<QString, Currency> Carga() {
        CargaCajaDestino();
        std::map<QString, Currency> cargado;
        FlexGrid* grilla = form().MSFlexGrid2;
        for (int fila = 1; fila < grilla->Rows(); ++fila)
            cargado[grilla->TextMatrix(fila, kColCuenta)] += form().ImporteCelda(grilla, fila, kColImporteOriginal);
        return cargado;
    }

    // The box loaded, only the first line moving `importe` (the others would
    // propose their whole balance).
    std::map<QString, Currency> CargaYMueve(const QString& importe) {
        const std::map<QString, Currency> cargado = Carga();
        FlexGrid* grilla = form().MSFlexGrid2;
        for (int fila = 1; fila < grilla->Rows(); ++fila)
            form().EscribeImporte(grilla, fila, kColImporte, Currency(), QStringLiteral("0"));
        EscribeImportePrimeraLinea(importe);
        return cargado;
    }

    // "Cancelar" answered Yes: the form as for a new transfer.
    void Abandona() {
        dialogos.answer(vbYes);
        form().UtilKit1_click(QStringLiteral("CANCELAR"));
        ASSERT_TRUE(dialogos.allAnswersUsed());
    }

    // Saves with F2, answering No to the witness; true when it was asked.
    bool Graba() {
        dialogos.answer(vbNo);
        Tecla(Qt::Key_F2);
        return dialogos.allAnswersUsed() && dialogos.lastPrompt() == QStringLiteral("¿Desea visualizar un testigo de la Remesa?");
    }

    std::vector<QStringList> Comprobante(const QString& numero) const {
        return Crudo(QStringLiteral("SELECT DISTINCT Fecha, FechaSubDiario, Sucursal, Numero FROM MV_ASIENTOS "
                                    "WHERE TC = 'RMCJ' AND Numero = '%1'")
                         .arg(numero));
    }
};

// "15/12/26", "15.12.2026", "15-12-2026" and "15/12/2026" are one day: each
// is shown back as dd/mm/yyyy, the entry stores what it stores for that form,
// and the next load of the box no longer holds what was moved.
TEST_F(EncabezadoGrabado, EveryFormOfTheAccountingDateIsSavedAsTheSameDay) {
    const QDate hoy = QDate::currentDate();
    const char* const formas[] = {"dd/MM/yyyy", "dd/MM/yy", "dd.MM.yyyy", "dd-MM-yyyy", "d/M/yyyy", "d-M-yy"};
    QString referencia;  // what the dd/mm/yyyy form stored
    for (const char* forma : formas) {
        const QString escrita = hoy.toString(QString::fromLatin1(forma));
        SCOPED_TRACE(escrita.toStdString());
        Confirma("Fecha", escrita);
        EXPECT_EQ(Texto("Fecha"), FormatDmy(hoy));
        const QString numero = Texto("NUMERO");
        const std::map<QString, Currency> antes = CargaYMueve(QStringLiteral("1,5"));
        const QString cuenta = form().MSFlexGrid2->TextMatrix(1, kColCuenta);
        ASSERT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();

        const auto guardado = Comprobante(numero);
        ASSERT_EQ(guardado.size(), 1u) << "one date on every row of the entry";
        EXPECT_EQ(guardado[0].value(0), guardado[0].value(1));
        if (referencia.isEmpty()) referencia = guardado[0].value(0);
        EXPECT_EQ(guardado[0].value(0), referencia);

        const std::map<QString, Currency> despues = Carga();
        EXPECT_EQ(despues.at(cuenta), antes.at(cuenta) - Currency::parsePlain(QStringLiteral("1.5")).value());
        Abandona();
    }
}

// The balance range takes the same single form, so its reads find the day.
TEST_F(EncabezadoGrabado, TheBalanceRangeShowsItsDatesAsDdMmYyyy) {
    const QDate hoy = QDate::currentDate();
    for (const char* campo : {"FechaDesde", "FechaHasta"}) {
        SCOPED_TRACE(campo);
        form().Campo(QString::fromLatin1(campo))->setEnabled(true);
        Confirma(campo, hoy.addDays(-1).toString(QStringLiteral("d.M.yy")));
        EXPECT_EQ(Texto(campo), FormatDmy(hoy.addDays(-1)));
        EXPECT_FALSE(form().HuboError);
    }
}

// The branch and the number reach the entry rows as typed and the counter's
// control row as numbers: only whole numbers of their digits are taken, and
// then the two hold the same key.
TEST_F(EncabezadoGrabado, TheEntryCarriesTheBranchAndNumberOfItsControlRow) {
    struct Caso {
        const char* campo;
        const char* escrito;
        bool grabado;
    };
    const Caso casos[] = {
        {"SUCURSAL", "1/1/", false}, {"SUCURSAL", "1x", false},   {"SUCURSAL", "1 A", false},
        {"SUCURSAL", "1' A", false}, {"SUCURSAL", "-1", false},   {"SUCURSAL", " 01", true},
        {"SUCURSAL", "1", true},     {"NUMERO", "50.5", false},   {"NUMERO", "5e1", false},
        {"NUMERO", "5,0", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.escrito);
        const QString numero = Texto("NUMERO");
        CargaYMueve(QStringLiteral("1"));
        const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
        form().Campo(QString::fromLatin1(c.campo))->setText(QString::fromUtf8(c.escrito));
        if (c.grabado) {
            ASSERT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();
            const auto claves = Crudo(QStringLiteral(
                "SELECT DISTINCT a.Sucursal, a.Numero, c.SUCURSAL, c.NUMERO FROM MV_ASIENTOS a LEFT JOIN V_MV_CTROL_CPTE c "
                "ON c.TC = a.TC AND c.LETRA = a.letra AND c.SUCURSAL = a.Sucursal AND c.NUMERO = a.Numero "
                "WHERE a.TC = 'RMCJ' AND CAST(a.Numero AS INTEGER) = %1")
                                          .arg(numero.toInt()));
            ASSERT_EQ(claves.size(), 1u);
            EXPECT_EQ(claves[0], (QStringList{QStringLiteral("0001"), numero, QStringLiteral("0001"), numero}));
        } else {
            dialogos.answer(vbOK);
            Tecla(Qt::Key_F2);
            EXPECT_TRUE(dialogos.allAnswersUsed());
            EXPECT_EQ(dialogos.lastPrompt(),
                      QStringLiteral("El Campo %1 debe ser un número entero de hasta %2 cifras, sin letras, signos ni "
                                     "decimales.")
                          .arg(QString::fromLatin1(c.campo))
                          .arg(QString::fromLatin1(c.campo) == QLatin1String("SUCURSAL") ? 4 : 8));
            EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
            Abandona();
        }
    }
}

// The voucher letter typed in lower case is checked as its capital, and
// stored so: the entry, its control row and the next check of the key all
// hold "X", as every other voucher does.
TEST_F(EncabezadoGrabado, TheVoucherLetterIsSavedInCapitals) {
    const QString numero = Texto("NUMERO");
    CargaYMueve(QStringLiteral("1"));
    CampoTexto* letra = form().Campo(QStringLiteral("LETRA"));
    letra->setFocus();
    letra->selectAll();
    Escribe(QStringLiteral("x"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Texto("LETRA"), QStringLiteral("X"));
    letra->setText(QStringLiteral("x"));  // and as the save finds it, unchecked
    ASSERT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();

    const auto clave = QStringLiteral("TC = 'RMCJ' AND Sucursal = '0001' AND Numero = '%1'").arg(numero);
    EXPECT_EQ(Crudo(QStringLiteral("SELECT DISTINCT letra FROM MV_ASIENTOS WHERE ") + clave),
              (std::vector<QStringList>{{QStringLiteral("X")}}));
    EXPECT_EQ(Crudo(QStringLiteral("SELECT LETRA FROM V_MV_CTROL_CPTE WHERE ") + clave),
              (std::vector<QStringList>{{QStringLiteral("X")}}));
}

// Control characters (but tabs and line breaks) are refused at the field,
// before anything is built: NUL would cut the statement short. What is kept
// comes back as typed, a lone surrogate (no character at all) as U+FFFD.
TEST_F(EncabezadoGrabado, AConceptTheDatabaseCannotKeepAsTypedIsRefusedAtItsField) {
    const QChar nul(u'\0');
    const QString rechazados[] = {QStringLiteral("Remesa ") + nul + QStringLiteral("x"), QStringLiteral("Remesa \x1b[2J"),
                                  QStringLiteral("Remesa\x07"), QStringLiteral("Remesa \x7f"),
                                  QStringLiteral("Remesa ") + QChar(0x85)};
    CargaYMueve(QStringLiteral("1"));
    const int filas = Cuenta(QStringLiteral("MV_ASIENTOS"));
    const QString mensaje = QStringLiteral(
        "El Campo Detalle tiene caracteres de control, que no se pueden grabar: bórrelos y escriba el texto nuevamente.");
    for (const QString& texto : rechazados) {
        SCOPED_TRACE(texto.toStdU16String().size());
        form().Campo(QStringLiteral("Detalle"))->setFocus();
        form().Campo(QStringLiteral("Detalle"))->setText(texto);
        dialogos.answer(vbOK);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.lastPrompt(), mensaje);
        EXPECT_EQ(QApplication::focusWidget(), form().Campo(QStringLiteral("Detalle")));
        dialogos.answer(vbOK);
        Tecla(Qt::Key_F2);
        EXPECT_TRUE(dialogos.allAnswersUsed());
        EXPECT_EQ(dialogos.lastPrompt(), mensaje);
        EXPECT_EQ(Cuenta(QStringLiteral("MV_ASIENTOS")), filas);
    }

    struct Guardado {
        QString escrito;
        QString guardado;
    };
    const Guardado guardados[] = {
        {QStringLiteral("Remesa\tcaja\r\nuno"), QStringLiteral("Remesa\tcaja\r\nuno")},
        {QStringLiteral("Remesa ") + QChar(0xD800) + QStringLiteral("z"), QStringLiteral("Remesa \uFFFDz")},
    };
    bool cargada = true;
    for (const Guardado& g : guardados) {
        const QString numero = Texto("NUMERO");
        if (!cargada) CargaYMueve(QStringLiteral("1"));
        cargada = false;
        form().Campo(QStringLiteral("Detalle"))->setText(g.escrito);
        ASSERT_TRUE(Graba()) << dialogos.lastPrompt().toStdString();
        const auto detalle =
            Crudo(QStringLiteral("SELECT DISTINCT Detalle FROM MV_ASIENTOS WHERE TC = 'RMCJ' AND Numero = '%1'").arg(numero));
        ASSERT_EQ(detalle.size(), 1u);
        EXPECT_EQ(detalle[0].value(0), g.guardado);
    }
}

}  // namespace
}  // namespace qz
