// The list lookup driven from the keyboard over a small database, through
// the engine and the per-table defaults the transfer form calls.
#include "tests/lookup/LookupFixture.h"
#include "tests/entries/LocaleArgentino.h"
#include "tests/support/OdbcDrivers.h"
#include "tests/support/Plazos.h"

#include "lookup/Def_QConsulta.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/ModeloConsulta.h"
#include "outside/components/DatosEquipo.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>

namespace qz {
namespace {

// Each test starts from the lookup fixture's database plus three boxes whose four-character codes
// are padded with leading blanks, so expectations compare codes such as "   2" with the padding
// kept. The descriptions are added out of alphabetical order, so a list sorted by description
// reads CAJA CHICA, CAJA PRINCIPAL, TESORERIA, which is codes 3, 1, 2.
class ListaConsulta : public LookupTest {
protected:
    // The base fixture's SetUp runs before any box is added. Every test in the suite then runs
    // with the same executable name.
    void SetUp() override {
        LookupTest::SetUp();
        AgregaCaja("   1", "CAJA PRINCIPAL");
        AgregaCaja("   2", "TESORERIA");
        AgregaCaja("   3", "CAJA CHICA");
        SetExecutableNameForTest(QStringLiteral("qzremes"));
    }

    // The box lookup as the transfer form asks for it.
    QString consultaCajas(Lib_ClsCons3& motor, QString* item = nullptr) {
        // ConsultaDefaultTabla fills desc, devuelto and extra through its reference parameters and
        // may also rewrite tabla, as the voucher test shows. Only the returned key and, when asked
        // for, the extra value leave this helper.
        QString tabla = QStringLiteral("V_Ta_Cajas"), desc, devuelto, extra, where;
        ConsultaDefaultTabla(motor, tabla, desc, devuelto, extra, true, where);
        // The caller's item is overwritten whenever a pointer is given, whatever the lookup ended
        // with.
        if (item) *item = extra;
        return devuelto;
    }

    // Reads the model row by row through texto, so the result is the order the list holds after
    // any sort or requery.
    static QStringList columna(const Lib_FrmCons3& d, int c) {
        QStringList textos;
        for (int f = 0; f < d.modelo().rowCount(); ++f) textos << d.modelo().texto(f, c);
        return textos;
    }

    // sectionViewportPosition gives the left edge of the section in header-viewport coordinates.
    // Adding 5 pixels, at a height of 5, lands the click inside that column's header rather than
    // on its border with the previous one.
    static void clickEncabezado(Lib_FrmCons3& d, int columna) {
        QHeaderView* h = d.ListView1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(columna) + 5, 5));
    }
};

// Typing in a search box selects the first row whose column starts with the typed text. Here "tes"
// picks TESORERIA, the third row of the sorted list (zero-based index 2). "tesx" matches nothing,
// and the selection is left where it was.
TEST_F(ListaConsulta, BoxLookupNarrowsByTypingAndReturnsTheKeyOnEnter) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        EXPECT_EQ(d.windowTitle(), "Consulta...");
        EXPECT_EQ(d.modelo().encabezados().join(u',').toUpper(), "DESCRIPCION,IDCAJAS");
        // No ORDER BY in the statement: the list sorts itself by its first column.
        EXPECT_EQ(columna(d, 0), (QStringList{"CAJA CHICA", "CAJA PRINCIPAL", "TESORERIA"}));
        EXPECT_EQ(d.TablaConsulta(), "V_Ta_Cajas");
        QTest::keyClicks(d.CmbSearch[0], "tes");
        EXPECT_EQ(d.filaSeleccionada(), 2);
        QTest::keyClicks(d.CmbSearch[0], "x");  // nothing starts so: the selection stays
        EXPECT_EQ(d.filaSeleccionada(), 2);
        // TESORERIA is already the last row, so Down cannot move the selection further. Return on
        // the list accepts that row, and the dialog closes.
        QTest::keyClick(d.CmbSearch[0], Qt::Key_Down);
        QTest::keyClick(d.ListView1, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    // AlMostrar registers the callback before the lookup runs, and the callback acts once the
    // dialog is shown. mostrados counts those showings, so a value of 1 means the lookup opened
    // exactly one dialog.
    EXPECT_EQ(consultaCajas(motor), "   2");
    EXPECT_EQ(mostrados, 1);
    // The engine empties CampoDevuelto when a lookup ends. Tests that call ConsultaSearch twice
    // therefore have to set it again.
    EXPECT_EQ(motor.CampoDevuelto, "");
}

// The voucher books are inserted into V_TA_CPTE. Box 1 searches CODIGO, the second column of the
// list.
TEST_F(ListaConsulta, VoucherTypeLookupReadsTheVoucherBooks) {
    for (const char* fila : {"'RM', 1, 'REMESA ENTRE CAJAS'", "'PG', 1, 'PAGO DE GASTOS'", "'FC', 1, 'FACTURA'"})
        Ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Descripcion) VALUES (%1)").arg(QLatin1String(fila)));
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        EXPECT_EQ(d.modelo().encabezados().join(u',').toUpper(), "DESCRIPCION,CODIGO");
        EXPECT_EQ(d.modelo().rowCount(), 3);
        QTest::keyClicks(d.CmbSearch[1], "pg");
        // Return in a search box triggers the dialog's default button, which accepts the row
        // selected by "pg".
        QTest::keyClick(d.CmbSearch[1], Qt::Key_Return);  // the default button
    });
    // tabla is an in/out argument: TA_COMPROBANTES goes in, and the view name VT_TA_Cpte comes
    // back.
    QString tabla = QStringLiteral("TA_COMPROBANTES"), desc, devuelto, item, where;
    ConsultaDefaultTabla(motor, tabla, desc, devuelto, item, true, where);
    EXPECT_EQ(tabla, "VT_TA_Cpte");
    EXPECT_EQ(devuelto, "PG");
}

// Escape on the list and Escape in a search box both close the dialog and return an empty key.
// Valores stays without a value, which is how a cancel differs from accepting with no row selected
// (see AcceptWithoutARowChoosesNothing).
TEST_F(ListaConsulta, EscapeAndCancelReturnNothing) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) { QTest::keyClick(d.ListView1, Qt::Key_Escape); });
    QString item = QStringLiteral("x");
    EXPECT_EQ(consultaCajas(motor, &item), "");
    EXPECT_FALSE(motor.Valores.has_value());

    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        QTest::keyClicks(d.CmbSearch[0], "TES");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_Escape);
    });
    EXPECT_EQ(consultaCajas(motor), "");
}

// All header clicks toggle one shared direction, whatever the column. The list starts ascending by
// column 0. The first click on column 1 flips it to descending (3, 2, 1), the second flips it back
// (1, 2, 3), and a click on column 0 flips it again, giving TESORERIA first.
TEST_F(ListaConsulta, HeaderClicksSortTheRowsOneOrderForAllColumns) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        clickEncabezado(d, 1);
        EXPECT_EQ(columna(d, 1), (QStringList{"   3", "   2", "   1"}));
        clickEncabezado(d, 1);
        EXPECT_EQ(columna(d, 1), (QStringList{"   1", "   2", "   3"}));
        clickEncabezado(d, 0);
        EXPECT_EQ(columna(d, 0), (QStringList{"TESORERIA", "CAJA PRINCIPAL", "CAJA CHICA"}));
        // The selection follows its row, so Enter takes what the user sees selected.
        QTest::keyClicks(d.CmbSearch[0], "CAJA P");
        QTest::keyClick(d.ListView1, Qt::Key_Enter);
    });
    EXPECT_EQ(consultaCajas(motor), "   1");
}

// Text sorting puts ALFA before ZETA, but ZETA's row holds the earlier moment. A click on the date
// header therefore shows ZETA first. Unlike a text column, a second click does not reverse the
// order. OrdenarPorLwv stays false, and d.sql keeps the base statement with only a trailing blank
// added.
TEST_F(ListaConsulta, ADateColumnRequeriesInDateOrder) {
    Ejecuta("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES "
            "('05/01/2026 10:00:00', 'B', 'ALFA', 'X')");
    Ejecuta("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES "
            "('20/12/2025 10:00:00', 'A', 'ZETA', 'X')");
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        EXPECT_EQ(columna(d, 0), (QStringList{"ALFA", "ZETA"}));  // sorted by the list as text
        for (int vez = 0; vez < 2; ++vez) {
            clickEncabezado(d, 1);
            EXPECT_EQ(columna(d, 0), (QStringList{"ZETA", "ALFA"}));  // by the date, both times
            EXPECT_FALSE(d.OrdenarPorLwv);
            EXPECT_EQ(d.sql, "SELECT Descripcion, FechaHora FROM V_MV_FALTANTES ");
        }
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    QString busqueda, where;
    motor.CampoDevuelto = QStringLiteral("Descripcion");
    // The statement here has no ORDER BY, and that is the case where the dialog sorts by its first
    // column on load.
    motor.ConsultaSearch("SELECT Descripcion, FechaHora FROM V_MV_FALTANTES", nullptr, {}, busqueda, where);
    EXPECT_EQ(mostrados, 1);
}

// A typed quote is doubled inside the LIKE literal, so the text stays a pattern and zero rows
// match. Each keyClicks adds to what the box already holds. CmdNueva brings back all three rows. A
// "%" typed in box 1 is just a LIKE wildcard, so it still matches every row.
TEST_F(ListaConsulta, TypedQuotesAndSqlTextChangeNoStatement) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        QTest::keyClicks(d.CmbSearch[0], "X' OR '1'='1");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(d.modelo().rowCount(), 0);
        // The search box text becomes DESCRIPCION like '<text with each quote doubled>%'. For
        // example, X' OR '1'='1 becomes 'X'' OR ''1''=''1%'.
        EXPECT_TRUE(d.sql.contains("DESCRIPCION like 'X'' OR ''1''=''1%'", Qt::CaseInsensitive)) << d.sql.toStdString();
        QTest::keyClicks(d.CmbSearch[0], "'; DELETE FROM V_TA_Cajas --");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(d.modelo().rowCount(), 0);
        d.CmdNueva->click();
        EXPECT_EQ(d.modelo().rowCount(), 3);
        QTest::keyClicks(d.CmbSearch[1], "%");
        QTest::keyClick(d.CmbSearch[1], Qt::Key_F5);  // a wildcard is a pattern, not SQL
        EXPECT_EQ(d.modelo().rowCount(), 3);
        QTest::keyClicks(d.CmbSearch[0], "caja");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(columna(d, 0), (QStringList{"CAJA CHICA", "CAJA PRINCIPAL"}));
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    consultaCajas(motor);
    // The box table still has its three rows, so the typed DELETE text never ran as a statement,
    // and no message was shown along the way.
    EXPECT_EQ(Cuenta("V_TA_Cajas"), 3);
    EXPECT_EQ(dialogos.count(), 0);
}

// A search text holding a control character (a NUL would end the statement)
// is refused in words; the list and its statement stay as they were.
TEST_F(ListaConsulta, ASearchWithControlCharactersIsRefusedInWords) {
    // Each refusal costs one message answered with vbOK, so the two characters give two messages
    // in total. The row count, the statement and the box text are all checked as unchanged after
    // each one.
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        const QString sql = d.sql;
        for (const QChar control : {QChar(0), QChar(0x1B)}) {
            // setText puts the character into the box directly, without going through key events.
            d.CmbSearch[0]->setText(QStringLiteral("caja") + control);
            dialogos.answer(vbOK);
            QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
            EXPECT_TRUE(dialogos.allAnswersUsed());
            EXPECT_TRUE(dialogos.lastPrompt().startsWith("La búsqueda tiene caracteres de control"));
            EXPECT_EQ(d.modelo().rowCount(), 3);
            EXPECT_EQ(d.sql, sql);
            EXPECT_EQ(d.CmbSearch[0]->text(), QStringLiteral("caja") + control);
        }
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    consultaCajas(motor);
    EXPECT_EQ(dialogos.count(), 2);
}

// Box 1 holds the codes, and the search matches "3" against "   3", so it reads past the leading
// blanks (compare Busqueda(1, "3") in FindAndColumnHelpers). Backspace on the list also edits that
// same box.
TEST_F(ListaConsulta, TypingOnTheListGoesOnInTheLastSearchBox) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        // processEvents lets the focus-in be handled, so the dialog records box 1 as the last
        // active box before focus moves to the list.
        d.CmbSearch[1]->setFocus();
        QApplication::processEvents();
        d.ListView1->setFocus();
        QTest::keyClicks(d.ListView1, "3");
        EXPECT_EQ(d.CmbSearch[1]->text(), "3");
        EXPECT_EQ(d.modelo().texto(d.filaSeleccionada(), 1), "   3");
        QTest::keyClick(d.ListView1, Qt::Key_Backspace);
        EXPECT_EQ(d.CmbSearch[1]->text(), "");
        // The first row of the description-sorted list is CAJA CHICA, so accepting with an empty
        // box returns its code "   3".
        QTest::keyClick(d.CmbSearch[1], Qt::Key_Return);  // an empty box selects the first row
    });
    EXPECT_EQ(consultaCajas(motor), "   3");
}

TEST_F(ListaConsulta, TheFocusedSearchBoxIsCyan) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        // The window must be active before setFocus takes effect, which the cyan background and
        // BusquedaActiva both depend on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, test::kPlazoMs));
        // Grabs the box as painted and reads the pixel at its centre, which is the background
        // colour away from the frame and text.
        const auto fondo = [](QLineEdit* caja) {
            return caja->grab().toImage().pixelColor(caja->width() / 2, caja->height() / 2);
        };
        d.CmbSearch[1]->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(d.BusquedaActiva(), 1);
        EXPECT_EQ(fondo(d.CmbSearch[1]), QColor(0, 255, 255));
        EXPECT_EQ(fondo(d.CmbSearch[0]), QColor(255, 255, 255));
        // The boxes stand over their columns.
        const int x1 = d.ListView1->horizontalHeader()->sectionViewportPosition(1);
        // The box's x position should match column 1's header position plus the list's frame
        // width, allowing 2 pixels of rounding.
        EXPECT_NEAR(d.CmbSearch[1]->x(), x1 + d.ListView1->frameWidth(), 2);
        // The window is as wide as its columns.
        const int columnas = d.ListView1->columnWidth(0) + d.ListView1->columnWidth(1);
        EXPECT_GE(d.width(), columnas);
        EXPECT_LE(d.width(), columnas + 80);
        QTest::keyClick(d.CmbSearch[1], Qt::Key_Escape);
    });
    consultaCajas(motor);
}

// Box 1 searches Descripcion, the second column of this statement, so "TES" selects TESORERIA
// before the accept.
TEST_F(ListaConsulta, ReturnedColumnsByHeaderAndUnknownOnesGiveNothing) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        QTest::keyClicks(d.CmbSearch[1], "TES");
        d.CmdAceptar->click();
    });
    motor.CampoDevuelto = QStringLiteral("NO_EXISTE");
    // CmpsDevueltos is matched against the headers ignoring case. An unknown name yields an empty
    // string in its slot. The list is cleared once the values are returned.
    motor.CmpsDevueltos << "descripcion" << "OTRA_QUE_NO" << "IdCajas";
    QString busqueda, where;
    motor.ConsultaSearch("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas", &motor.CmpsDevueltos, {},
                         busqueda, where);
    EXPECT_EQ(motor.ValorDevuelto, "");
    ASSERT_TRUE(motor.Valores);
    // IdCajas is the first column of this statement, so its blanks are trimmed and "2" is returned
    // instead of "   2". ValorDevuelto is empty because CampoDevuelto names no column. Cantidades
    // is set but empty.
    EXPECT_EQ(*motor.Valores, (QStringList{"TESORERIA", "", "2"}));
    EXPECT_TRUE(motor.CmpsDevueltos.isEmpty());
    EXPECT_EQ(motor.CampoDevuelto, "");
    ASSERT_TRUE(motor.Cantidades);
    EXPECT_TRUE(motor.Cantidades->isEmpty());
}

// With no selection, the accept still closes the dialog. Valores then holds an empty list, which
// distinguishes this case from a cancel, where Valores has no value at all.
TEST_F(ListaConsulta, AcceptWithoutARowChoosesNothing) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        d.ListView1->clearSelection();
        d.CmdAceptar->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(consultaCajas(motor), "");
    ASSERT_TRUE(motor.Valores);
    EXPECT_TRUE(motor.Valores->isEmpty());
}

// "1;20" pre-ticks rows whose key equals a whole entry, so "1" ticks 1 but not 10. With an ORDER
// BY in the statement, the rows keep the statement's numeric order, not a text order. The first
// column shows trimmed codes. CmdTodos is shown only in check mode.
TEST_F(ListaConsulta, CheckModeTicksWholeKeysAndReturnsTheTickedRows) {
    AgregaCaja("  10", "CAJA DIEZ");
    AgregaCaja("  20", "CAJA VEINTE");
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        EXPECT_TRUE(d.CmdTodos->isVisible());
        std::vector<bool> marcas;
        for (int f = 0; f < d.modelo().rowCount(); ++f) marcas.push_back(d.modelo().marcada(f));
        EXPECT_EQ(columna(d, 0), (QStringList{"1", "2", "3", "10", "20"}));
        EXPECT_EQ(marcas, (std::vector<bool>{true, false, false, false, true}));
        QTest::keyClicks(d.CmbSearch[0], "10");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_Down);
        // Space toggles the tick of the selected row. Rows are returned in list order: 1, 10 and
        // 20.
        QTest::keyClick(d.ListView1, Qt::Key_Space);  // ticks 10
        QTest::keyClick(d.ListView1, Qt::Key_Return);
    });
    // Checks is read when ConsultaSearch runs, after the callback was registered.
    motor.Checks = true;
    motor.CampoDevuelto = QStringLiteral("IdCajas");
    QString busqueda, where;
    motor.ConsultaSearch("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas", nullptr, {}, busqueda, where,
                         {}, false, "1;20");
    EXPECT_EQ(motor.ValorDevuelto, "");
    ASSERT_TRUE(motor.Valores);
    EXPECT_EQ(*motor.Valores, (QStringList{"1", "10", "20"}));
    // The engine clears Checks after a search, so the second run has to set it again.
    EXPECT_FALSE(motor.Checks);

    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        // Inverting the pre-ticked 1 and 20 leaves 2, 3 and 10 ticked. CampoDevuelto was cleared
        // by the first run, so the values come from the first column.
        d.CmdTodos->click();  // inverts every tick
        d.CmdAceptar->click();
    });
    motor.Checks = true;
    motor.ConsultaSearch("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas", nullptr, {}, busqueda, where,
                         {}, false, "1;20");
    EXPECT_EQ(*motor.Valores, (QStringList{"2", "3", "10"}));  // no returned column: the first
}

// Only an article list answers F12. On a selected row it asks a Yes/No question, and on Yes it
// writes one shortage row. The dialog stays open afterwards. The second F12 has no row selected,
// so it asks nothing, leaving exactly one message.
TEST_F(ListaConsulta, ShortageReportOfAnArticleWritesTheMomentAsADate) {
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock) VALUES ('YERBA1KG', 'YERBA 1 KG', 10, 2)");
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock) VALUES ('AZUCAR', 'AZUCAR O''NEIL', 0, 5)");
    Lib_ClsCons3 motor;
    dialogos.answer(vbYes);
    // The stored moment must fall between one second before the dialog opened and one second after
    // it closed.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        EXPECT_TRUE(d.EsListaArticulos());
        QTest::keyClicks(d.CmbSearch[0], "AZ");
        QTest::keyClick(d.ListView1, Qt::Key_F12);
        EXPECT_TRUE(d.isVisible());
        d.ListView1->clearSelection();
        QTest::keyClick(d.ListView1, Qt::Key_F12);  // no row: nothing to report
        QTest::keyClick(d.CmbSearch[0], Qt::Key_Escape);
    });
    QString busqueda, where;
    motor.ConsultaSearch("SELECT IDARTICULO, DESCRIPCION FROM V_MA_ARTICULOS", nullptr, {}, busqueda, where);
    ASSERT_EQ(dialogos.count(), 1);
    // The prompt joins the article code and its description with a blank, then breaks the line
    // before the question. The apostrophe is shown single, although the insert above doubled it
    // inside the SQL literal.
    EXPECT_EQ(dialogos.lastPrompt(), "Desea informar el articulo AZUCAR AZUCAR O'NEIL\ncomo un faltante de stock?");
    EXPECT_EQ(dialogos.shown()[0].title, "Atención!");
    EXPECT_EQ(dialogos.shown()[0].buttons, vbQuestion | vbYesNo);
    auto rs = Consulta("SELECT FechaHora, IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES");
    ASSERT_FALSE(rs->EOF_());
    const Variant fecha = rs->Fields(0).Value();
    ASSERT_EQ(fecha.type(), VarType::Date);
    EXPECT_GE(fecha.asDate(), antes);
    EXPECT_LE(fecha.asDate(), QDateTime::currentDateTime().addSecs(1));
    // The article code is stored padded with leading blanks to 25 characters: 19 blanks plus the 6
    // letters of AZUCAR.
    EXPECT_EQ(CStr(rs->Fields(1).Value()), QString(19, u' ') + "AZUCAR");
    EXPECT_EQ(CStr(rs->Fields(2).Value()), "AZUCAR O'NEIL");
    EXPECT_EQ(CStr(rs->Fields(3).Value()), "CAJERO1");
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
}

// F12 on a non-article list gets no shortage handling: no message is shown and no shortage row is
// written.
TEST_F(ListaConsulta, F12OutsideArticleListsIsLeftToTheFocusedControl) {
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        QTest::keyClick(d.ListView1, Qt::Key_F12);
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    consultaCajas(motor);
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_EQ(Cuenta("V_MV_FALTANTES"), 0);
}

// Under the Argentine locale, quantities are typed and shown with a comma separator. The quantity
// column is the one aliased [**Cantidad**], which is column 2 here.
TEST_F(ListaConsulta, QuantityKeysReadTheSeparatorTheyShow) {
    const LocaleArgentino argentino;
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('YERBA1KG', 'YERBA 1 KG')");
    Lib_ClsCons3 motor;
    motor.UsaCantidades = true;
    // The answers are used in order: the first Shift+Insert receives "2,5", and the later one is
    // cancelled.
    dialogos.answerInput(QStringLiteral("2,5")).answerInput(std::nullopt);
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        const auto cantidad = [&] { return d.modelo().texto(0, 2); };
        QTest::keyClick(d.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(dialogos.shown().back().prompt, "Ingrese la Cantidad del Articulo...");
        EXPECT_EQ(dialogos.shown().back().title, "Carga de Datos");
        EXPECT_EQ(cantidad(), "2,50");
        EXPECT_TRUE(d.modelo().marcada(0));
        QTest::keyClick(d.ListView1, Qt::Key_Insert);
        // Insert adds 1 (2,5 to 3,5), and each Delete subtracts 1. After 3,5 less 2 gives 1,5, two
        // more Deletes go 0,5 and then 0,00 rather than a negative amount, and reaching zero
        // removes the tick.
        EXPECT_EQ(cantidad(), "3,5");
        QTest::keyClick(d.ListView1, Qt::Key_Delete);
        QTest::keyClick(d.ListView1, Qt::Key_Delete);
        EXPECT_EQ(cantidad(), "1,5");
        EXPECT_TRUE(d.modelo().marcada(0));
        QTest::keyClick(d.ListView1, Qt::Key_Delete);
        QTest::keyClick(d.ListView1, Qt::Key_Delete);
        EXPECT_EQ(cantidad(), "0,00");
        EXPECT_FALSE(d.modelo().marcada(0));
        // A cancelled quantity entry sets the quantity to zero but still ticks the row.
        QTest::keyClick(d.ListView1, Qt::Key_Insert, Qt::ShiftModifier);  // cancelled: zero, ticked
        EXPECT_EQ(cantidad(), "0,00");
        EXPECT_TRUE(d.modelo().marcada(0));
        QTest::keyClick(d.ListView1, Qt::Key_Return);
    });
    QString busqueda, where;
    motor.CampoDevuelto = QStringLiteral("IDARTICULO");
    motor.ConsultaSearch("SELECT IDARTICULO, DESCRIPCION, 0 AS [**Cantidad**] FROM MA_ARTICULOS", nullptr, {}, busqueda,
                         where);
    EXPECT_EQ(motor.ValorDevuelto, "YERBA1KG");
    ASSERT_TRUE(motor.Cantidades);
    // The key of the selected row is returned, and Cantidades is left set but empty after this
    // sequence.
    EXPECT_TRUE(motor.Cantidades->isEmpty());
}

// The box statement has no [**Cantidad**] column, so Insert raises a message naming that column.
// The message is answered with vbIgnore.
TEST_F(ListaConsulta, QuantityKeysWithoutAQuantityColumnAreReported) {
    Lib_ClsCons3 motor;
    motor.UsaCantidades = true;
    dialogos.answer(vbIgnore);
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        QTest::keyClick(d.ListView1, Qt::Key_Insert);
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    consultaCajas(motor);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().contains("**Cantidad**"));
}

// Stock colouring is on, with colours configured for levels 1 and 3 and a blank for level 4. Row A
// has stock above its order point, B is below it, and C equals it. Only C ends up with no
// foreground colour (an invalid QVariant), and column 0 is drawn in bold.
TEST_F(ListaConsulta, StockLevelsColourArticleRows) {
    Configura("MostrarStockenConsultas", "SI");
    Configura("Stk_Nivel1", "65280");  // green
    Configura("Stk_Nivel3", "255");    // red
    Configura("Stk_Nivel4", " ");      // no colour
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock) VALUES ('A', 'CON STOCK', 0, 5)");
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock) VALUES ('B', 'BAJO', 10, 9)");
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock) VALUES ('C', 'JUSTO', 10, 10)");
    Lib_ClsCons3 motor;
    std::vector<QVariant> colores;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        for (int f = 0; f < 3; ++f) colores.push_back(d.modelo().data(d.modelo().index(f, 1), Qt::ForegroundRole));
        EXPECT_TRUE(d.modelo().data(d.modelo().index(0, 0), Qt::FontRole).value<QFont>().bold());
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    QString busqueda, where;
    motor.ConsultaSearch("SELECT IDARTICULO, DESCRIPCION, PUNTOPEDIDO, Stock FROM V_MA_ARTICULOS ORDER BY IDARTICULO",
                         nullptr, {}, busqueda, where);
    ASSERT_EQ(colores.size(), 3u);
    EXPECT_EQ(colores[0].value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(colores[1].value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(colores[2].isValid());
}

TEST_F(ListaConsulta, NuevoStartsTheTablesScreenAndStaysOpen) {
    QStringList lanzado;
    // The starter records the program and arguments that DatosEquipo would launch, and returns 77
    // as the process id.
    DatosEquipo::SetStarterForTest([&](const QString& programa, const QStringList& argumentos, const QString&) {
        lanzado = QStringList{programa} + argumentos;
        return qint64(77);
    });
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        d.CmdNuevo->click();
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    consultaCajas(motor);
    // Restoring the default starter here keeps later tests from reaching this lambda, which
    // captures a local variable.
    DatosEquipo::SetStarterForTest({});
    ASSERT_EQ(lanzado.size(), 2);
    EXPECT_TRUE(lanzado[0].endsWith("V_TA_TABLAS")) << lanzado[0].toStdString();
    // The single argument carries the lookup's table, V_Ta_Cajas, under @ParametroAdicional.
    EXPECT_TRUE(lanzado[1].contains("@ParametroAdicional=V_Ta_Cajas;"));
}

TEST_F(ListaConsulta, SavedColumnWidthsAreApplied) {
    // Each line of the width file holds a quoted table name and quoted widths separated by "|".
    // The name matches ignoring case, and lines for other tables are passed over. Stored widths
    // are 15 times the pixel width: 3000 becomes 200 and 1500 becomes 100.
    escribe("CONSULTASLEN.QZD", "\"OTRA\",\"15|\"\r\n\"v_ta_cajas\",\"3000|1500|\"\r\n");
    Lib_ClsCons3 motor;
    std::vector<int> anchos;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        anchos = {d.ListView1->columnWidth(0), d.ListView1->columnWidth(1)};
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    consultaCajas(motor);
    EXPECT_EQ(anchos, (std::vector<int>{200, 100}));
}

// The width file is read again by every load of the dialog: its first
// load, each F5, "Nueva Busqueda" and a date sort. A damaged line ends the
// reading without a word to the cashier; the widths read before it stand and
// the error log says it once.
TEST_F(ListaConsulta, ADamagedWidthFileStopsTheReadingQuietlyAcrossReloads) {
    // The first line fails on "mucho", so the second line, valid and for the same view, is never
    // reached. The 3000 read before the failure still gives column 0 its width of 200.
    Ejecuta("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES "
            "('05/01/2026 10:00:00', 'B', 'ALFA', 'X')");
    escribe("CONSULTASLEN.QZD", "\"V_MV_FALTANTES\",\"3000|mucho|\"\r\n\"V_MV_FALTANTES\",\"1500|1500|\"\r\n");
    Lib_ClsCons3 motor;
    std::vector<int> primeraColumna;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        primeraColumna.push_back(d.ListView1->columnWidth(0));
        QTest::keyClicks(d.CmbSearch[0], "AL");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
        primeraColumna.push_back(d.ListView1->columnWidth(0));
        d.CmdNueva->click();
        primeraColumna.push_back(d.ListView1->columnWidth(0));
        clickEncabezado(d, 1);
        primeraColumna.push_back(d.ListView1->columnWidth(0));
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    QString busqueda, where;
    motor.ConsultaSearch("SELECT Descripcion, FechaHora FROM V_MV_FALTANTES", nullptr, {}, busqueda, where);
    EXPECT_EQ(dialogos.count(), 0);
    // All four loads (first load, F5, CmdNueva and the date sort) leave column 0 at 200, and none
    // of them shows a message.
    EXPECT_EQ(primeraColumna, (std::vector<int>{200, 200, 200, 200}));
    QFile log(gDB().RutaLogErrores());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromLatin1(log.readAll());
    // The file is read four times but named only once in the error log.
    EXPECT_EQ(lineas.count(QStringLiteral("CONSULTASLEN.QZD")), 1) << lineas.toStdString();
    EXPECT_TRUE(lineas.contains(QString::fromUtf8("la línea 1 está dañada"))) << lineas.toStdString();
}

// Sorting by a date column orders the statement itself; F5 then narrows that
// statement, its ORDER BY kept at the end.
TEST_F(ListaConsulta, F5AfterADateSortNarrowsInDateOrder) {
    // Ordered by moment, the rows are ZETA, ALMENDRA, BETA, ALFA, which is neither their text
    // order nor their insertion order.
    for (const char* fila : {"'05/01/2026 10:00:00', 'B', 'ALFA'", "'20/12/2025 10:00:00', 'A', 'ZETA'",
                             "'01/01/2026 10:00:00', 'C', 'ALMENDRA'", "'02/01/2026 10:00:00', 'D', 'BETA'"})
        Ejecuta(QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES (%1, 'X')")
                    .arg(QLatin1String(fila)));
    Lib_ClsCons3 motor;
    AlMostrar<Lib_FrmCons3>([&](Lib_FrmCons3& d) {
        clickEncabezado(d, 1);
        EXPECT_EQ(columna(d, 0), (QStringList{"ZETA", "ALMENDRA", "BETA", "ALFA"}));
        QTest::keyClicks(d.CmbSearch[0], "AL");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(columna(d, 0), (QStringList{"ALMENDRA", "ALFA"}));
        // The search condition goes before the ORDER BY taken from the date sort, so narrowing
        // keeps the date order: ALMENDRA before ALFA.
        EXPECT_TRUE(d.sql.contains("where Descripcion like 'AL%' order by FechaHora")) << d.sql.toStdString();
        QTest::keyClicks(d.CmbSearch[0], "ALF");
        QTest::keyClick(d.CmbSearch[0], Qt::Key_F5);
        EXPECT_EQ(columna(d, 0), (QStringList{"ALFA"}));
        QTest::keyClick(d.ListView1, Qt::Key_Escape);
    });
    QString busqueda, where;
    motor.CampoDevuelto = QStringLiteral("Descripcion");
    motor.ConsultaSearch("SELECT Descripcion, FechaHora FROM V_MV_FALTANTES", nullptr, {}, busqueda, where);
    EXPECT_EQ(dialogos.count(), 0) << dialogos.lastPrompt().toStdString();
}

// Without a width file the dialog's table stays the statement's own, and
// "Nuevo" opens that table's screen.
TEST_F(ListaConsulta, WithoutAWidthFileTheTableIsTheStatementsOwn) {
    QStringList lanzado;
    DatosEquipo::SetStarterForTest([&](const QString& programa, const QStringList& argumentos, const QString&) {
        lanzado = QStringList{programa} + argumentos;
        return qint64(77);
    });
    // The dialog is loaded and unloaded directly, without being shown, so the checks run without
    // AlMostrar.
    Lib_FrmCons3 d;
    d.sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM Stk_ma_articulos");
    d.Form_Load();
    // The table name is taken from the statement's FROM clause with its case kept as written.
    EXPECT_EQ(d.TablaConsulta(), "Stk_ma_articulos");
    d.CmdNuevo->click();
    DatosEquipo::SetStarterForTest({});
    ASSERT_EQ(lanzado.size(), 2);
    EXPECT_TRUE(lanzado[0].endsWith("V_TA_TABLAS")) << lanzado[0].toStdString();
    EXPECT_TRUE(lanzado[1].contains("@ParametroAdicional=Stk_ma_articulos;")) << lanzado[1].toStdString();
    d.Form_Unload();
}

// A pre-existing line for another table shows that saving keeps the lines already in the file.
TEST_F(ListaConsulta, WidthsAreSavedOnlyWhenAskedTo) {
    escribe("CONSULTASLEN.QZD", "\"OTRA\",\"15|\"\r\n");
    for (const bool graba : {false, true}) {
        Lib_FrmCons3 d;
        d.GrabarCfg = graba;
        d.sql = QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas");
        d.Form_Load();
        d.ListView1->setColumnWidth(0, 40);
        d.ListView1->setColumnWidth(1, 300);
        // Unloading saves the current widths times 15 only when GrabarCfg is set: 40 becomes 600
        // and 300 becomes 4500. The table is written as the statement spells it. The model is
        // emptied in both passes.
        d.Form_Unload();
        EXPECT_EQ(d.modelo().rowCount(), 0);
    }
    QFile f(archivo("CONSULTASLEN.QZD"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"OTRA\",\"15|\"\r\n\"V_TA_Cajas\",\"600|4500|\"\r\n");
}

TEST_F(ListaConsulta, AStatementThatIsNotOneSelectIsNotRun) {
    Lib_FrmCons3 d;
    // Two statements joined by a semicolon are refused as a whole, so neither runs and the box
    // table still counts 3.
    d.sql = QStringLiteral("SELECT IdCajas FROM V_TA_Cajas; DELETE FROM V_TA_Cajas");
    dialogos.answer(vbOK);
    d.Form_Load();
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith("La consulta no es una única sentencia SELECT"));
    EXPECT_EQ(d.modelo().rowCount(), 0);
    EXPECT_EQ(Cuenta("V_TA_Cajas"), 3);
}

TEST_F(ListaConsulta, ColumnWidthsFollowTheFieldSizes) {
    Configura("NOM_PCLASE1", "MAYORISTA");
    // Builds a dialog, loads the statement with the given ValoresDefault, and returns the first
    // two column widths. When asked, it also returns the headers.
    const auto anchos = [](const QString& sql, const QString& valoresDefault, QStringList* titulos = nullptr) {
        Lib_FrmCons3 d;
        d.sql = sql;
        d.ValoresDefault = valoresDefault;
        d.Form_Load();
        if (titulos) *titulos = d.modelo().encabezados();
        return std::vector<int>{d.ListView1->columnWidth(0), d.ListView1->columnWidth(1)};
    };
    // Widths are compared as letter advances in the list's own font, so the checks hold whatever
    // font the platform uses.
    const QFontMetrics letra(Lib_FrmCons3().ListView1->font());
    const auto x = [&](int n) { return letra.horizontalAdvance(QString(n, u'X')); };
    // DESCRIPCION is VARCHAR(100): 60 letters; PRECIO1 is money: 12.
    const std::vector<int> base = anchos("SELECT DESCRIPCION, PRECIO1 FROM MA_ARTICULOS", {});
    const std::vector<int> anchas = anchos("SELECT DESCRIPCION, PRECIO1 FROM MA_ARTICULOS", "@10");
    // "@10" widens each column by the advance of 10 letters: 60 to 70 for DESCRIPCION, and 12 to
    // 22 for PRECIO1. Comparing differences cancels any fixed padding in base.
    EXPECT_EQ(anchas[0] - base[0], x(70) - x(60));
    EXPECT_EQ(anchas[1] - base[1], x(22) - x(12));
    // An article statement keeps its widths and names its price lists.
    QStringList titulos;
    // On V_MA_ARTICULOS, "@10" leaves the widths as in base, and PRECIO1 is titled with the
    // NOM_PCLASE1 setting.
    EXPECT_EQ(anchos("SELECT DESCRIPCION, PRECIO1 FROM V_MA_ARTICULOS", "@10", &titulos), base);
    EXPECT_EQ(titulos, (QStringList{"DESCRIPCION", "MAYORISTA"}));
    anchos("SELECT DESCRIPCION, PRECIO1 FROM MA_ARTICULOS", {}, &titulos);
    EXPECT_EQ(titulos, (QStringList{"DESCRIPCION", "PRECIO1"}));
}

// The columns are as wide over SQLite's ODBC driver as over the embedded
// engine: each from the width its table declares (a box's code of four
// characters, a description of up to 60).
TEST_F(ListaConsulta, ColumnWidthsAreTheSameOnBothRoads) {
    // The widths are measured first on the embedded engine. The database object is then reset and
    // reopened through the QZODBC server on the same lookup.db file, and the widths are measured
    // again.
    if (!test::SqliteOdbcDriverInstalled()) GTEST_SKIP() << "no SQLite ODBC driver";
    const auto anchos = [] {
        Lib_FrmCons3 d;
        // The column alias and table alias check that the widths still come from the declared
        // sizes of the underlying table.
        d.sql = QStringLiteral("SELECT c.IdCajas AS Caja, c.Descripcion FROM V_TA_Cajas c");
        d.Form_Load();
        return std::vector<int>{d.ListView1->columnWidth(0), d.ListView1->columnWidth(1)};
    };
    const std::vector<int> porMotor = anchos();
    const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    test::ResetDatabaseObject(gDB());
    gDB().gServidor = QStringLiteral("QZODBC");
    gDB().gDBName = archivo(QStringLiteral("lookup.db"));
    gDB().OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(gDB().gOpenFlag);
    gDB().gEsAdmin = true;
    EXPECT_EQ(anchos(), porMotor);
    EXPECT_EQ(dialogos.count(), 0);
}

// A Null reads as an empty cell in any column; only the first column's
// blanks are trimmed.
TEST_F(ListaConsulta, NullsReadAsEmptyCellsAndOnlyTheFirstColumnIsTrimmed) {
    // A trailing blank in IDARTICULO and blanks on both sides of DESCRIPCION show which column
    // gets trimmed. The second row puts a Null in a text column and in a number column.
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO) VALUES ('A1 ', '  YERBA  ', 10)");
    Ejecuta("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, PUNTOPEDIDO) VALUES ('A2', NULL, NULL)");
    Lib_FrmCons3 d;
    d.sql = QStringLiteral("SELECT DESCRIPCION, PUNTOPEDIDO, IDARTICULO FROM MA_ARTICULOS");
    d.Form_Load();
    ASSERT_EQ(d.modelo().rowCount(), 2);
    QMap<QString, QStringList> filas;
    // The rows are keyed by IDARTICULO, so the checks do not depend on the order in which the list
    // loads them.
    for (int f = 0; f < 2; ++f)
        filas[d.modelo().texto(f, 2)] = QStringList{d.modelo().texto(f, 0), d.modelo().texto(f, 1)};
    EXPECT_EQ(filas.value("A1 "), (QStringList{"YERBA", "10"}));
    EXPECT_EQ(filas.value("A2"), (QStringList{"", ""}));
}

TEST_F(ListaConsulta, FindAndColumnHelpers) {
    Lib_FrmCons3 d;
    // With an ORDER BY, the rows keep the statement's order: CAJA PRINCIPAL, TESORERIA, CAJA
    // CHICA. "caja c" therefore selects zero-based row 2.
    d.sql = QStringLiteral("SELECT Descripcion, IdCajas FROM V_TA_Cajas ORDER BY IdCajas");
    d.FiltroInicial = QStringLiteral("caja c");
    d.Form_Load();
    EXPECT_EQ(d.filaSeleccionada(), 2);  // the initial filter positions the list
    // IndiceColumna is one-based, trims the name and ignores case. It gives 0 for an unknown
    // column.
    EXPECT_EQ(d.IndiceColumna(" descripcion "), 1);
    EXPECT_EQ(d.IndiceColumna("IDCAJAS"), 2);
    EXPECT_EQ(d.IndiceColumna("NADA"), 0);
    // Busqueda takes a zero-based column and returns a one-based row, or 0 when nothing matches.
    // An empty text matches the first row, and "teso" finds TESORERIA at row 2.
    EXPECT_EQ(d.Busqueda(0, "teso"), 2);
    EXPECT_EQ(d.Busqueda(1, "3"), 3);
    EXPECT_EQ(d.Busqueda(0, ""), 1);
    EXPECT_EQ(d.Busqueda(1, "9"), 0);
    // After loading, SqlInicial still matches the statement the dialog was given.
    EXPECT_EQ(d.SqlInicial(), d.sql);
}

}  // namespace
}  // namespace qz
