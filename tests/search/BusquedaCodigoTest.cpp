/*
 * Tests BusquedaCodigo, the control that opens over a host form's field when a key is typed there.
 * Each change of its box runs one query and fills the list, and arrows, Enter, clicks and its
 * images hand a code back to the host, while Esc hands back an empty one. Further groups cover the
 * offer to create a missing record, the date picker that replaces the list on date fields, and the
 * handling of a lost or unreachable connection (retry pacing, reopening, and the failure label).
 * The last test covers reading the database name out of a connection text. FormularioAnfitrion
 * supplies the field, the control, a second field, and the list of codes handed back, while
 * SearchDatabaseTest supplies the database, settings and scripted dialog answers.
 */
#include "controls/search/BusquedaCodigo.h"

#include "base/StepRunner.h"
#include "controls/search/CalendarioBusqueda.h"
#include "controls/search/ConexionBusqueda.h"
#include "controls/search/ImagenBusqueda.h"
#include "tests/search/FormularioAnfitrion.h"
#include "tests/search/SearchFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <vector>

namespace qz {
namespace {

using test::FormularioAnfitrion;

class BusquedaEnFormulario : public test::SearchDatabaseTest {
protected:
    // Four boxes are seeded, three of them starting with CAJA, so a "c" search lists three. The
    // list is ordered by description, not by code: CENTRAL ("   1"), DE AHORRO ("  12"), MOSTRADOR
    // ("   2").
    void SetUp() override {
        SearchDatabaseTest::SetUp();
        Caja(QStringLiteral("   1"), QStringLiteral("CAJA CENTRAL"));
        Caja(QStringLiteral("   2"), QStringLiteral("CAJA MOSTRADOR"));
        Caja(QStringLiteral("  12"), QStringLiteral("CAJA DE AHORRO"));
        Caja(QStringLiteral("   3"), QStringLiteral("TESORERIA"));
    }

    // The field of a fresh form, typed into as a cashier does.
    std::unique_ptr<FormularioAnfitrion> Formulario(const QString& tag = QStringLiteral("V_Ta_Cajas")) {
        // The tag names the table the field searches. Each call builds a fresh host with its own
        // control on the fixture's connection text.
        return std::make_unique<FormularioAnfitrion>(TextoConexion(), tag);
    }
};

// The key typed in the field becomes the first character of both the box and the field. The box
// takes the focus, the list is ten field heights tall, and the failure label stays hidden when
// results come back.
TEST_F(BusquedaEnFormulario, UnaLetraAbreLaListaSobreElCampo) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_TRUE(ctl.isVisible());
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("c"));
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA CENTRAL", "CAJA DE AHORRO", "CAJA MOSTRADOR"}));
    EXPECT_EQ(ctl.pos(), QPoint(40 + 10, 60 + 20 - 1));
    EXPECT_EQ(ctl.height(), 10 * f->campo->height());
    EXPECT_EQ(f->campo->text(), QStringLiteral("c"));
    EXPECT_TRUE(ctl.TxtBusqueda->hasFocus());
    EXPECT_FALSE(ctl.LblFalla->isVisible());
}

// Typing five more characters sends exactly five queries, one per change of the box.
// TextoIngresado holds the whole typed text, and Buscar is left empty.
TEST_F(BusquedaEnFormulario, CadaCambioDeLaCajaBuscaUnaVezYEstrecha) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    BusquedaCodigo& ctl = *f->ctl;
    const int alAbrir = ctl.ConsultasEnviadas();
    QTest::keyClicks(ctl.TxtBusqueda, QStringLiteral("aja m"));
    EXPECT_EQ(ctl.ConsultasEnviadas(), alAbrir + 5);
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA MOSTRADOR"}));
    EXPECT_EQ(ctl.TextoIngresado, QStringLiteral("caja m"));
    EXPECT_TRUE(ctl.Buscar.isEmpty());
}

// Words match in the order typed: "caj cen" finds CAJA CENTRAL, while "cen caj" finds nothing.
TEST_F(BusquedaEnFormulario, DosPalabrasBuscanLaSegundaDespuesDeLaPrimera) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    f->ctl->TxtBusqueda->setText(QStringLiteral("caj cen"));
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA CENTRAL"}));
    f->ctl->TxtBusqueda->setText(QStringLiteral("cen caj"));
    EXPECT_TRUE(f->Lineas().isEmpty());
}

// Down moves the focus into the list and copies the current line into the box. A second Down moves
// to the next line, neither step sends a query, and Return hands back "  12" trimmed to "12"
// before hiding.
TEST_F(BusquedaEnFormulario, FlechaAbajoYEnterDevuelvenElCodigoDeLaLinea) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    BusquedaCodigo& ctl = *f->ctl;
    const int antes = ctl.ConsultasEnviadas();
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_Down);
    EXPECT_TRUE(ctl.LstBusqueda->hasFocus());
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("CAJA CENTRAL"));
    QTest::keyClick(ctl.LstBusqueda, Qt::Key_Down);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("CAJA DE AHORRO"));
    EXPECT_EQ(ctl.ConsultasEnviadas(), antes);  // moving through the list sends nothing
    QTest::keyClick(ctl.LstBusqueda, Qt::Key_Return);
    EXPECT_EQ(f->codigos, QStringList({"12"}));
    EXPECT_EQ(f->campo->text(), QStringLiteral("12"));
    EXPECT_FALSE(ctl.isVisible());
}

// The list given the focus by the keyboard keeps what the cashier typed;
// only a choice (an arrow key, a click, Enter) takes a line.
TEST_F(BusquedaEnFormulario, LaListaConFocoPorTecladoNoEligeUnaLinea) {
    // Tipea types into whatever has the focus, so the field's first key opens the control and the
    // rest goes to its box. Each focus reason is tried in turn from the box.
    auto f = Formulario();
    FormularioAnfitrion::Tipea(QStringLiteral("caja ce"));
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_EQ(f->Lineas(), QStringList({"CAJA CENTRAL"}));
    for (const Qt::FocusReason razon : {Qt::TabFocusReason, Qt::OtherFocusReason}) {
        ctl.TxtBusqueda->setFocus();
        ctl.LstBusqueda->setFocus(razon);
        ASSERT_TRUE(ctl.LstBusqueda->hasFocus());
        EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("caja ce"));
        EXPECT_TRUE(ctl.LstBusqueda->selectedItems().isEmpty());
        EXPECT_TRUE(f->codigos.isEmpty());
    }
    QTest::keyClick(ctl.LstBusqueda, Qt::Key_Down);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("CAJA CENTRAL"));
    QTest::keyClick(ctl.LstBusqueda, Qt::Key_Return);
    EXPECT_EQ(f->codigos, QStringList({"1"}));
}

// Clicking the third line copies it into the box without a query. Backspace then removes the last
// letter, sending one query for "CAJA MOSTRADO", which still matches only that line.
TEST_F(BusquedaEnFormulario, UnClicEnLaListaNoConsultaYLaTeclaSiguienteSi) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    BusquedaCodigo& ctl = *f->ctl;
    const int antes = ctl.ConsultasEnviadas();
    QListWidgetItem* item = ctl.LstBusqueda->item(2);
    QTest::mouseClick(ctl.LstBusqueda->viewport(), Qt::LeftButton, {},
                      ctl.LstBusqueda->visualItemRect(item).center());
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("CAJA MOSTRADOR"));
    EXPECT_EQ(ctl.ConsultasEnviadas(), antes);
    // A second click on the same line changes nothing, and does not swallow the next key.
    QTest::mouseClick(ctl.LstBusqueda->viewport(), Qt::LeftButton, {},
                      ctl.LstBusqueda->visualItemRect(item).center());
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_Backspace);
    EXPECT_EQ(ctl.ConsultasEnviadas(), antes + 1);
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA MOSTRADOR"}));
}

// "tesx" finds nothing. Backspace pressed in the list shortens the box to "tes" and searches again
// from there.
TEST_F(BusquedaEnFormulario, RetrocesoEnLaListaAcortaLaBusqueda) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_T);
    BusquedaCodigo& ctl = *f->ctl;
    QTest::keyClicks(ctl.TxtBusqueda, QStringLiteral("esx"));
    EXPECT_TRUE(f->Lineas().isEmpty());
    ctl.LstBusqueda->setFocus();
    QTest::keyClick(ctl.LstBusqueda, Qt::Key_Backspace);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("tes"));
    EXPECT_EQ(f->Lineas(), QStringList({"TESORERIA"}));
}

// Esc hands an empty code to the host, empties the field and hides the control.
TEST_F(BusquedaEnFormulario, EscDevuelveUnCodigoVacioYElCampoSeVacia) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_Escape);
    EXPECT_EQ(f->codigos, QStringList({""}));
    EXPECT_TRUE(f->campo->text().isEmpty());
    EXPECT_FALSE(f->ctl->isVisible());
}

// With no user, the create image stays hidden and Return hands back the typed text as the code,
// with no dialog shown.
TEST_F(BusquedaEnFormulario, EnterSinAltaPosibleDevuelveLoTipeado) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_2);
    EXPECT_TRUE(f->ctl->imgMas->isHidden());  // nobody logged in
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_Return);
    EXPECT_EQ(f->codigos, QStringList({"2"}));
    EXPECT_EQ(dialogos.count(), 0);
}

// IMGOK hands back the current line's code. F5 in the field opens the control again, and ImgX then
// hands back an empty code.
TEST_F(BusquedaEnFormulario, LasImagenesConfirmanOLimpian) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    BusquedaCodigo& ctl = *f->ctl;
    ctl.LstBusqueda->setCurrentRow(0);
    emit ctl.IMGOK->clicked();
    EXPECT_EQ(f->codigos, QStringList({"1"}));
    QTest::keyClick(f->campo, Qt::Key_F5);
    emit ctl.ImgX->clicked();
    EXPECT_EQ(f->codigos, QStringList({"1", ""}));
}

// Moving the focus to another widget of the form hides the control.
TEST_F(BusquedaEnFormulario, ElFocoFueraDelControlLoCierra) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    ASSERT_TRUE(f->ctl->isVisible());
    f->otro->setFocus();
    EXPECT_FALSE(f->ctl->isVisible());
}

// The list line and the code that travels with it.
TEST_F(BusquedaEnFormulario, ElCodigoEsElDeLaLineaTalCualSinBlancosAlrededor) {
    // One code fills its 25 characters and another is empty. Both are handed back exactly as
    // stored: a full code is not cut, and an empty one stays empty.
    Ejecuta(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES "
                           "('ABCDEFGHIJKLMNOPQRSTUVWXY', 'FILTRO DE ACEITE')"));
    Ejecuta(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('', 'FILTRO SIN CODIGO')"));
    auto f = Formulario(QStringLiteral("V_MA_MANTENIMIENTOS"));
    QTest::keyClick(f->campo, Qt::Key_F);
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_EQ(f->Lineas(), QStringList({"FILTRO DE ACEITE", "FILTRO SIN CODIGO"}));
    // ObtieneCodigo hides the control, so it is shown again before each row is taken.
    for (int fila : {0, 1}) {
        ctl.show();
        ctl.LstBusqueda->setCurrentRow(fila);
        ctl.ObtieneCodigo(false);
    }
    EXPECT_EQ(f->codigos, QStringList({"ABCDEFGHIJKLMNOPQRSTUVWXY", ""}));
}

// Texts full of quotes and comment marks find nothing, show no failure, and leave the four rows in
// place. The typed text reaches the query only as a LIKE pattern.
TEST_F(BusquedaEnFormulario, LoTipeadoNuncaCambiaLaConsulta) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_X);
    BusquedaCodigo& ctl = *f->ctl;
    for (const char* tipeado : {"x' OR '1'='1", "'; DROP TABLE V_TA_Cajas; --", "\") OR 1=1 --", "caja'"}) {
        SCOPED_TRACE(tipeado);
        ctl.TxtBusqueda->setText(QString::fromLatin1(tipeado));
        EXPECT_TRUE(f->Lineas().isEmpty());
        EXPECT_FALSE(ctl.LblFalla->isVisible());
    }
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 4);
    // The pattern characters only widen the match.
    ctl.TxtBusqueda->setText(QStringLiteral("%"));
    EXPECT_EQ(f->Lineas().size(), 4);
    ctl.TxtBusqueda->setText(QStringLiteral("c_ja de"));
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA DE AHORRO"}));
}

// With the general setting on, the key in the field neither shows the control nor sends a query,
// and the flag for all searches is set.
TEST_F(BusquedaEnFormulario, ElInterruptorGeneralApagaLaBusqueda) {
    Ajuste(QStringLiteral("DeshabilitaBusquedaCodigo"), QStringLiteral("si"));
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    EXPECT_FALSE(f->ctl->isVisible());
    EXPECT_TRUE(f->ctl->DeshabilitarBCTodos);
    EXPECT_EQ(f->ctl->ConsultasEnviadas(), 0);
}

// The articles setting turns off searches for the articles table only; the boxes table remains
// available.
TEST_F(BusquedaEnFormulario, ElInterruptorDeArticulosSoloApagaArticulos) {
    Ajuste(QStringLiteral("DeshabilitaBusquedaCodigoArt"), QStringLiteral("SI"));
    BusquedaCodigo ctl;
    ctl.gConnString = TextoConexion();
    QString articulos = QStringLiteral("V_MA_ARTICULOS");
    EXPECT_FALSE(ctl.BusquedaDisponible(articulos));
    EXPECT_TRUE(ctl.DeshabilitarBCArticulos);
    EXPECT_FALSE(ctl.DeshabilitarBCTodos);
    QString cajas = QStringLiteral("V_Ta_Cajas");
    EXPECT_TRUE(ctl.BusquedaDisponible(cajas));
}

// VALOR is empty, so sp_Cfg returns ValorAux and also puts it in the out parameter. A missing key
// returns a single blank and empties the out parameter.
TEST_F(BusquedaEnFormulario, LosAjustesDeMensajeCaenEnValorAux) {
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, ValorAux) VALUES "
                           "('Mensaje_Bienvenida', 'DATOS', '', 'Hola')"));
    BusquedaCodigo ctl;
    ctl.gConnString = TextoConexion();
    ctl.AbrirConexion();
    ASSERT_TRUE(ctl.Conectado());
    QString aux;
    EXPECT_EQ(ctl.sp_Cfg(QStringLiteral("Mensaje_Bienvenida"), aux), QStringLiteral("Hola"));
    EXPECT_EQ(aux, QStringLiteral("Hola"));
    EXPECT_EQ(ctl.sp_Cfg(QStringLiteral("NoExiste"), aux), QStringLiteral(" "));
    EXPECT_TRUE(aux.isEmpty());
}

// Opening a database file that does not exist raises the error dialog with Abort, Retry and Ignore
// and a critical icon. Three Ignore answers are queued for however many times it is shown.
TEST_F(BusquedaEnFormulario, UnaConexionQueNoAbrePreguntaComoSiempre) {
    BusquedaCodigo ctl;
    ctl.gConnString = demo::EmbeddedConnectionString(ruta + QStringLiteral(".no"));
    dialogos.answer(vbIgnore).answer(vbIgnore).answer(vbIgnore);
    QString cajas = QStringLiteral("V_Ta_Cajas");
    ctl.BusquedaDisponible(cajas);
    ASSERT_GE(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    EXPECT_TRUE(dialogos.shown()[0].title.endsWith(QStringLiteral(" Aviso al operador!!! ")));
    EXPECT_EQ(dialogos.shown()[0].buttons, vbAbortRetryIgnore | vbCritical);
}

// The main connection holds an open transaction with an uncommitted box. The search still lists
// the three committed ones without failing, and after the commit, "caj" finds four.
TEST_F(BusquedaEnFormulario, LaBusquedaNoBloqueaLaTransaccionPrincipal) {
    auto f = Formulario();
    cn->BeginTrans();
    Caja(QStringLiteral("  20"), QStringLiteral("CAJA SIN CONFIRMAR"));
    QTest::keyClick(f->campo, Qt::Key_C);
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA CENTRAL", "CAJA DE AHORRO", "CAJA MOSTRADOR"}));
    EXPECT_FALSE(f->ctl->LblFalla->isVisible());
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_A);
    cn->CommitTrans();
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 5);
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_J);
    EXPECT_EQ(f->Lineas().size(), 4);
}

// After its connection is closed under it, the next key reopens it once, gets the three results,
// and leaves it open with no failure shown.
TEST_F(BusquedaEnFormulario, TrasPerderLaConexionLaReabreUnaVez) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    f->ctl->CnnBusqueda()->Close();
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_A);
    EXPECT_EQ(f->Lineas().size(), 3);
    EXPECT_FALSE(f->ctl->LblFalla->isVisible());
    EXPECT_EQ(f->ctl->CnnBusqueda()->State(), ado::adStateOpen);
}

// With the database out of reach, typing does not try to reopen the
// connection on every key (each try may wait for the connect time-out): only
// a search asked for after a pause, or the next field, tries again, and the
// failure stays shown meanwhile.
TEST_F(BusquedaEnFormulario, SinConexionNoReintentaEnCadaTecla) {
    // The second field gets the boxes tag so that typing there opens a search on the same control.
    auto f = Formulario();
    f->otro->setProperty("Tag", QStringLiteral("V_Ta_Cajas"));
    BusquedaCodigo& ctl = *f->ctl;
    qint64 ahora = 0;
    // The control reads this variable as its clock, so each simulated key advances 150
    // milliseconds with no real waiting.
    ctl.setRelojDeReintento([&ahora] { return ahora; });
    const auto tecla = [&](QWidget* donde, char c) {
        ahora += 150;
        QTest::keyClick(donde, c);
    };
    tecla(f->campo, 'c');
    ASSERT_EQ(f->Lineas().size(), 3);
    ASSERT_EQ(ctl.ReaperturasIntentadas(), 0);

    // The database goes away.
    ctl.CnnBusqueda()->Close();
    ASSERT_TRUE(QFile::rename(ruta, ruta + QStringLiteral(".fuera")));
    // Three keys while the file is away make a single reopen attempt. The failure label names the
    // table.
    for (const char c : {'a', 'j', 'a'}) tecla(ctl.TxtBusqueda, c);
    EXPECT_EQ(ctl.ReaperturasIntentadas(), 1);
    EXPECT_TRUE(ctl.LblFalla->isVisible());
    EXPECT_TRUE(ctl.LblFalla->text().startsWith(QStringLiteral("No se pudo buscar en V_Ta_Cajas")));

    ahora += ReintentoConexion::kPausaMs;  // the cashier stops, then types again
    tecla(ctl.TxtBusqueda, ' ');
    // After the pause, one key tries again, and the key right after it does not.
    EXPECT_EQ(ctl.ReaperturasIntentadas(), 2);
    tecla(ctl.TxtBusqueda, 'm');
    EXPECT_EQ(ctl.ReaperturasIntentadas(), 2);
    EXPECT_TRUE(ctl.LblFalla->isVisible());

    // The next field: one try when its search opens.
    f->otro->setFocus();
    ASSERT_TRUE(ctl.isHidden());
    tecla(f->otro, 't');
    tecla(ctl.TxtBusqueda, 'e');
    // Moving to the next field and opening its search makes exactly one attempt, with no dialog
    // shown.
    EXPECT_EQ(ctl.ReaperturasIntentadas(), 3);
    EXPECT_TRUE(ctl.LblFalla->isVisible());
    EXPECT_EQ(dialogos.count(), 0);

    // Back: the search after a pause finds it again.
    ASSERT_TRUE(QFile::rename(ruta + QStringLiteral(".fuera"), ruta));
    ahora += ReintentoConexion::kPausaMs;
    tecla(ctl.TxtBusqueda, 's');
    // With the file back and a pause passed, the reopen succeeds, the label hides, and "tes" finds
    // TESORERIA.
    EXPECT_EQ(ctl.ReaperturasIntentadas(), 4);
    EXPECT_FALSE(ctl.LblFalla->isVisible());
    EXPECT_EQ(f->Lineas(), QStringList({"TESORERIA"}));
}

// The control reads gConnString at its next query. Pointing it to another database, which holds
// only MOSTRADOR, changes the results on the next key.
TEST_F(BusquedaEnFormulario, SigueAlTextoDeConexionCuandoElHostSeReconectaAOtraBase) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    const QString otra = Archivo(QStringLiteral("OTRA.db"));
    CreaBase(otra)->Execute(QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('   2', "
                                           "'CAJA MOSTRADOR')"));
    f->ctl->gConnString = demo::EmbeddedConnectionString(otra);
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_A);
    EXPECT_EQ(f->Lineas(), QStringList({"CAJA MOSTRADOR"}));
}

// A search with no match shows no failure, while a broken connection shows the failure label and
// an empty list. Both leave the list empty, and only the label tells them apart.
TEST_F(BusquedaEnFormulario, UnaFallaQuePersisteSeMuestraYNoSeConfundeConNoHallar) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_Z);
    BusquedaCodigo& ctl = *f->ctl;
    EXPECT_TRUE(f->Lineas().isEmpty());
    EXPECT_FALSE(ctl.LblFalla->isVisible());  // no match
    ctl.gConnString = demo::EmbeddedConnectionString(ruta + QStringLiteral(".perdida"));
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_Backspace);
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_C);
    EXPECT_TRUE(f->Lineas().isEmpty());
    EXPECT_TRUE(ctl.LblFalla->isVisible());  // broken
    EXPECT_TRUE(ctl.LblFalla->text().startsWith(QStringLiteral("No se pudo buscar en V_Ta_Cajas")));
    // The host's next key opens the control again on the same failure, without asking.
    f->textoConexion_ = ctl.gConnString;
    ctl.hide();
    QTest::keyClick(f->campo, Qt::Key_C);
    EXPECT_TRUE(ctl.isVisible());
    EXPECT_TRUE(ctl.LblFalla->isVisible());
    EXPECT_EQ(dialogos.count(), 0);
    // With both texts restored, the next key clears the label and "ca" finds three boxes again.
    f->textoConexion_ = TextoConexion();
    ctl.gConnString = TextoConexion();
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_A);
    EXPECT_FALSE(ctl.LblFalla->isVisible());
    EXPECT_EQ(f->Lineas().size(), 3);
}

// The user is tied to seller "   3". FiltroExtra adds that seller and excludes dropped clients.
// Without a user, both active clients are listed, and the dropped one still stays out.
TEST_F(BusquedaEnFormulario, UnVendedorVeSoloSusClientes) {
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, IdVendedor) VALUES ('ANA', '   3')"));
    Ejecuta(QStringLiteral("INSERT INTO VT_CLIENTES (Codigo, Razon_Social, IDVENDEDOR) VALUES ('000001', "
                           "'ALMACEN NORTE', '   3')"));
    Ejecuta(QStringLiteral("INSERT INTO VT_CLIENTES (Codigo, Razon_Social, IDVENDEDOR) VALUES ('000002', "
                           "'ALMACEN SUR', '   4')"));
    Ejecuta(QStringLiteral("INSERT INTO VT_CLIENTES (Codigo, Razon_Social, IDVENDEDOR, Dada_De_Baja) VALUES "
                           "('000003', 'ALMACEN CERRADO', '   3', 1)"));
    auto f = Formulario(QStringLiteral("VT_CLIENTES"));
    f->ctl->Usuario = QStringLiteral("ANA");
    QTest::keyClick(f->campo, Qt::Key_A);
    EXPECT_EQ(f->ctl->FiltroExtra(), QStringLiteral("and Dada_De_Baja = 0 and IDVENDEDOR = '   3'"));
    EXPECT_EQ(f->Lineas(), QStringList({"ALMACEN NORTE"}));
    f->ctl->hide();
    f->ctl->Usuario.clear();
    QTest::keyClick(f->campo, Qt::Key_L);
    EXPECT_EQ(f->Lineas(), QStringList({"ALMACEN NORTE", "ALMACEN SUR"}));
}

// The list id is given unpadded, as "1", yet it matches the price row stored as "   1". TORNILLO
// is outside that list and is not offered.
TEST_F(BusquedaEnFormulario, LaListaDePreciosBuscaArticulosDeEsaLista) {
    Ejecuta(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1', 'TORNILLO')"));
    Ejecuta(QStringLiteral("INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A2', 'TUERCA')"));
    Ejecuta(QStringLiteral("INSERT INTO v_ma_precios (idarticulo, idlista) VALUES ('A2', '   1')"));
    auto f = Formulario(QStringLiteral("V_MA_ARTICULOS"));
    f->ctl->idLista = QStringLiteral("1");
    QTest::keyClick(f->campo, Qt::Key_T);
    EXPECT_EQ(f->Lineas(), QStringList({"TUERCA"}));
}

// The field's tag is Vt_TA_Cpte, but the control searches V_TA_Cpte, and the field's own tag is
// left unchanged.
TEST_F(BusquedaEnFormulario, UnCampoDeNombreVtTaCpteBuscaEnVTaCpteYConservaSuTag) {
    auto f = Formulario(QStringLiteral("Vt_TA_Cpte"));
    Ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Descripcion) VALUES ('RMCJ', 1, 'REMESA')"));
    QTest::keyClick(f->campo, Qt::Key_R);
    EXPECT_EQ(f->ctl->Tabla, QStringLiteral("V_TA_Cpte"));
    EXPECT_EQ(f->Lineas(), QStringList({"REMESA"}));
    EXPECT_EQ(f->campo->property("Tag").toString(), QStringLiteral("Vt_TA_Cpte"));
}

// The control is moved to the corner first, so any relocation shows. A letter while the control is
// open only searches from Buscar. Key code 116 brings it back to the position it opens at from the
// field.
TEST_F(BusquedaEnFormulario, F5ReubicaYUnaLetraSoloVuelveABuscar) {
    auto f = Formulario();
    QTest::keyClick(f->campo, Qt::Key_C);
    BusquedaCodigo& ctl = *f->ctl;
    ctl.move(0, 0);
    f->campo->setText(QStringLiteral("te"));
    ctl.Buscar = QStringLiteral("te");
    // A letter released in the field while the control is open only searches.
    ActivarBusquedaCodigo(ctl, *f->campo, 'E', QStringLiteral("0"));
    EXPECT_EQ(ctl.pos(), QPoint(0, 0));
    EXPECT_EQ(f->Lineas(), QStringList({"TESORERIA"}));
    ActivarBusquedaCodigo(ctl, *f->campo, 116, QStringLiteral("0"));
    EXPECT_EQ(ctl.pos(), QPoint(50, 79));
}

// ---------------------------------------------------------------- the offer

class OfertaDeAlta : public BusquedaEnFormulario {
protected:
    // This user gets only the boxes task, so the offer is tested on V_Ta_Cajas.
    void SetUp() override {
        BusquedaEnFormulario::SetUp();
        Tarea(QStringLiteral("ANA"), QStringLiteral("D010301"));
    }
    std::unique_ptr<FormularioAnfitrion> FormularioDe(const QString& usuario) {
        auto f = Formulario();
        f->ctl->Usuario = usuario;
        return f;
    }
};

// With the task, the create image shows. No match and a Yes answer create the box as the next code
// "  13" (12 plus one). The host receives "13" trimmed, the box shows the padded code, and the
// description is stored as typed, in lowercase.
TEST_F(OfertaDeAlta, CincoLetrasSinCoincidenciaOfrecenElAltaYSiLaCrea) {
    auto f = FormularioDe(QStringLiteral("ANA"));
    QTest::keyClick(f->campo, Qt::Key_B);
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_FALSE(ctl.imgMas->isHidden());
    QTest::keyClicks(ctl.TxtBusqueda, QStringLiteral("oveda"));
    ASSERT_TRUE(f->Lineas().isEmpty());
    dialogos.answer(vbYes);
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_EQ(dialogos.shown()[0].prompt, QStringLiteral("Cajas\r\nDesea dar de alta un registro nuevo?"));
    EXPECT_EQ(dialogos.shown()[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(dialogos.shown()[0].buttons, vbYesNo);
    EXPECT_EQ(f->codigos, QStringList({"13"}));
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("  13"));
    EXPECT_EQ(CStr(Valor(QStringLiteral("SELECT RTRIM(Descripcion) FROM V_TA_Cajas WHERE IdCajas = '  13'"))),
              QStringLiteral("boveda"));
}

// Every code of four digits taken: the cashier is told why and nothing is
// created nor handed to the host.
TEST_F(OfertaDeAlta, SinLugarParaOtroCodigoSeDiceYNadaSeCrea) {
    // The extra "9999" row makes 10000 the next code, too wide for four characters. A second
    // dialog gives the reason, the table keeps its five rows, and the box keeps the typed text.
    Caja(QStringLiteral("9999"), QStringLiteral("CAJA 9999"));
    auto f = FormularioDe(QStringLiteral("ANA"));
    QTest::keyClick(f->campo, Qt::Key_B);
    BusquedaCodigo& ctl = *f->ctl;
    QTest::keyClicks(ctl.TxtBusqueda, QStringLiteral("oveda"));
    dialogos.answer(vbYes).answer(vbOK);
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_Return);
    ASSERT_EQ(dialogos.count(), 2);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(
        QString::fromUtf8("No se dio de alta el registro en Cajas: el código siguiente (10000) no cabe")))
        << dialogos.lastPrompt().toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 5);
    EXPECT_TRUE(f->codigos.isEmpty());
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("boveda"));
}

// A No answer hands back the typed text itself as the code and creates nothing.
TEST_F(OfertaDeAlta, ConNoLoTipeadoEsElCodigo) {
    auto f = FormularioDe(QStringLiteral("ANA"));
    QTest::keyClick(f->campo, Qt::Key_B);
    QTest::keyClicks(f->ctl->TxtBusqueda, QStringLiteral("oveda"));
    dialogos.answer(vbNo);
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_Return);
    EXPECT_EQ(f->codigos, QStringList({"boveda"}));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 4);
}

// A shorter text never raises the offer: Return hands it back as typed.
TEST_F(OfertaDeAlta, CuatroLetrasNuncaOfrecen) {
    auto f = FormularioDe(QStringLiteral("ANA"));
    QTest::keyClick(f->campo, Qt::Key_B);
    QTest::keyClicks(f->ctl->TxtBusqueda, QStringLiteral("ove"));
    QTest::keyClick(f->ctl->TxtBusqueda, Qt::Key_Return);
    EXPECT_EQ(dialogos.count(), 0);
    EXPECT_EQ(f->codigos, QStringList({"bove"}));
}

// Without the task the image is hidden. Calling its click handler anyway shows the refusal and
// creates nothing.
TEST_F(OfertaDeAlta, SinElDerechoNoSeOfreceNiSeCrea) {
    auto f = FormularioDe(QStringLiteral("LUIS"));
    QTest::keyClick(f->campo, Qt::Key_B);
    EXPECT_TRUE(f->ctl->imgMas->isHidden());
    f->ctl->TxtBusqueda->setText(QStringLiteral("boveda"));
    dialogos.answer(vbOK);
    f->ctl->imgMas_Click();
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("No tiene autorización para dar de alta registros de Cajas."));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 4);
    EXPECT_TRUE(f->codigos.isEmpty());
}

// The task is removed after the image was shown. The click checks again, shows one dialog, and
// adds no row.
TEST_F(OfertaDeAlta, ElDerechoSeVuelveAMirarAlCrear) {
    auto f = FormularioDe(QStringLiteral("ANA"));
    QTest::keyClick(f->campo, Qt::Key_B);
    ASSERT_FALSE(f->ctl->imgMas->isHidden());
    Ejecuta(QStringLiteral("DELETE FROM TA_TAREAS"));
    f->ctl->TxtBusqueda->setText(QStringLiteral("boveda"));
    dialogos.answer(vbOK);
    emit f->ctl->imgMas->clicked();
    EXPECT_EQ(dialogos.count(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 4);
}

// The stored description is changed to match the typed text once commas and blanks are cleaned.
// The click then reports the existing detail instead of creating a new one.
TEST_F(OfertaDeAlta, UnDetalleExistenteSeElige) {
    auto f = FormularioDe(QStringLiteral("ANA"));
    QTest::keyClick(f->campo, Qt::Key_T);
    f->ctl->TxtBusqueda->setText(QStringLiteral("TESO, RERIA"));
    Ejecuta(QStringLiteral("UPDATE V_TA_Cajas SET Descripcion = 'TESO RERIA  ' WHERE IdCajas = '   3'"));
    dialogos.answer(vbOK);
    f->ctl->imgMas_Click();
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"));
    EXPECT_EQ(Cuenta(QStringLiteral("V_TA_Cajas")), 4);
}

// ---------------------------------------------------------------- the date picker

// The picker on an Argentine workstation: its weeks start on Monday.
class SelectorDeFecha : public BusquedaEnFormulario {
protected:
    // The previous default locale is captured when the fixture is constructed, before SetUp
    // changes it, and TearDown puts it back.
    void SetUp() override {
        BusquedaEnFormulario::SetUp();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    void TearDown() override {
        QLocale::setDefault(anterior_);
        BusquedaEnFormulario::TearDown();
    }

private:
    const QLocale anterior_;
};

// A field tagged Fecha shows the calendar instead of the list. The control's size is the calendar
// plus the box, the box holds ten characters, and no query is sent.
TEST_F(SelectorDeFecha, UnDigitoEnUnCampoDeFechaAbreElCalendario) {
    auto f = Formulario(QStringLiteral("Fecha"));
    f->campo->setGeometry(10, 20, 73, 21);
    QTest::keyClick(f->campo, Qt::Key_1);
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_TRUE(ctl.isVisible());
    EXPECT_TRUE(ctl.Calendar->isVisible());
    EXPECT_FALSE(ctl.LstBusqueda->isVisible());
    EXPECT_EQ(ctl.size(), QSize(ctl.Calendar->width(), ctl.TxtBusqueda->height() + ctl.Calendar->height()));
    EXPECT_EQ(ctl.TxtBusqueda->maxLength(), 10);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("1"));
    EXPECT_EQ(ctl.TxtBusqueda->cursorPosition(), 1);
    EXPECT_EQ(ctl.ConsultasEnviadas(), 0);
    // The box and its images are laid out for the picker's width.
    EXPECT_LE(ctl.ImgX->geometry().right(), ctl.width());
    EXPECT_LT(ctl.TxtBusqueda->geometry().right(), ctl.IMGOK->x());
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(ctl.Calendar->CmbMes->currentText(), NombreMes(hoy.month()));
    EXPECT_EQ(ctl.Calendar->CmbAño->currentText(), QString::number(hoy.year()));
    EXPECT_EQ(ctl.Calendar->CmbMes->count(), 12);
    // The year list runs from 1930 to 2049 inclusive, 120 entries.
    EXPECT_EQ(ctl.Calendar->CmbAño->count(), 2049 - 1930 + 1);
    EXPECT_EQ(ctl.Calendar->OptDia[static_cast<size_t>(ctl.Calendar->DiaMarcado())]->text(),
              QString::number(hoy.day()));
}

// The field is left only when the control shows over it, after the control
// took the field's text: what the field's own leave handling does to the
// text comes after.
TEST_F(SelectorDeFecha, ElCampoSeDejaCuandoElControlYaTomoSuTexto) {
    // The filter records whether the control was visible when the field lost the focus, then
    // overwrites the field's text as a validation might.
    auto f = Formulario(QStringLiteral("FECHA"));
    BusquedaCodigo& ctl = *f->ctl;
    struct AlDejar : QObject {
        BusquedaCodigo* ctl = nullptr;
        std::vector<bool> controlVisible;
        bool eventFilter(QObject* campo, QEvent* e) override {
            if (e->type() == QEvent::FocusOut) {
                controlVisible.push_back(ctl->isVisible());
                static_cast<QLineEdit*>(campo)->setText(QStringLiteral("01/01/2001"));  // as a check might
            }
            return false;
        }
    } alDejar;
    alDejar.ctl = &ctl;
    f->campo->installEventFilter(&alDejar);
    QTest::keyClick(f->campo, Qt::Key_1);
    ASSERT_TRUE(ctl.Calendar->isVisible());
    EXPECT_EQ(alDejar.controlVisible, std::vector<bool>{true});
    // CodigoAnt still holds "1", the field's text taken before the filter overwrote it.
    EXPECT_EQ(ctl.CodigoAnt, QStringLiteral("1"));
    EXPECT_TRUE(ctl.TxtBusqueda->hasFocus());
    f->campo->removeEventFilter(&alDejar);
}

// The first digit opens the picker from the field, and the other seven fill the mask in the box. A
// full date moves the month, year and marked day. A letter is ignored, and Return hands back the
// date.
TEST_F(SelectorDeFecha, LosDigitosLlenanLaMascaraYUnaFechaCompletaMueveElCalendario) {
    auto f = Formulario(QStringLiteral("FECHA"));
    // The field's "1" opens the picker and stays; the rest goes to the box.
    FormularioAnfitrion::Tipea(QStringLiteral("15032024"));
    BusquedaCodigo& ctl = *f->ctl;
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(ctl.TxtBusqueda->cursorPosition(), 10);
    EXPECT_EQ(ctl.Calendar->CmbMes->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(ctl.Calendar->CmbAño->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(ctl.Calendar->OptDia[static_cast<size_t>(ctl.Calendar->DiaMarcado())]->text(), QStringLiteral("15"));
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_X);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("15/03/2024"));
    QTest::keyClick(ctl.TxtBusqueda, Qt::Key_Return);
    EXPECT_EQ(f->codigos, QStringList({"15/03/2024"}));
}

// Typed from the field at a cashier's pace, whichever way the cashier types
// a date: the key that opens the picker is kept, the slashes are the mask's.
struct TipeoDeFecha {
    // One typing style, the keys as sent and the box expected before Enter.
    const char* nombre;
    const char* teclas;  // '\b' Backspace, '\r' Enter
    const char* enCaja;  // the box before Enter
};

// Each style must end with the same date in the box, including corrections made with Backspace
// over digits and slashes.
const TipeoDeFecha kTipeosDeFecha[] = {
    {"with the slashes", "01/01/2025", "01/01/2025"},
    {"the digits only", "01012025", "01/01/2025"},
    {"day and month of one digit", "1/1/2025", "01/01/2025"},
    {"a wrong month corrected", "0102\b\b012025", "01/01/2025"},
    {"back over the slash to the start", "013\b\b\b01/01/2025", "01/01/2025"},
};

// Each case builds a new host whose field holds a full date already selected, so the first key
// replaces that text before opening the picker.
TEST_F(SelectorDeFecha, UnaFechaTipeadaDesdeElCampoLlegaEntera) {
    for (const TipeoDeFecha& t : kTipeosDeFecha) {
        SCOPED_TRACE(t.nombre);
        auto f = Formulario(QStringLiteral("fecha"));
        // As on the transfer form: ten characters, today's date selected on entry.
        f->campo->setMaxLength(10);
        f->campo->setText(QStringLiteral("15/12/2026"));
        f->campo->selectAll();
        FormularioAnfitrion::Tipea(QString::fromLatin1(t.teclas));
        BusquedaCodigo& ctl = *f->ctl;
        ASSERT_TRUE(ctl.Calendar->isVisible());
        EXPECT_TRUE(ctl.TxtBusqueda->hasFocus());
        EXPECT_EQ(ctl.TxtBusqueda->text(), QString::fromLatin1(t.enCaja));
        EXPECT_EQ(ctl.Calendar->CmbMes->currentText(), QStringLiteral("Enero"));
        EXPECT_EQ(ctl.Calendar->CmbAño->currentText(), QStringLiteral("2025"));
        FormularioAnfitrion::Tipea(QStringLiteral("\r"));
        EXPECT_EQ(f->codigos, QStringList({"01/01/2025"}));
        EXPECT_EQ(f->campo->text(), QStringLiteral("01/01/2025"));
        EXPECT_TRUE(ctl.isHidden());
    }
}

// A single digit shows no mask. The second digit brings the slashes, and a typed slash after the
// day adds nothing. Each Backspace removes one digit and steps over the slashes, leaving the
// cursor after the first digit.
TEST_F(SelectorDeFecha, CadaTeclaDejaLaCajaComoLaVeElCajero) {
    auto f = Formulario(QStringLiteral("fecha"));
    BusquedaCodigo& ctl = *f->ctl;
    const std::pair<const char*, const char*> pasos[] = {
        {"0", "0"},           {"1", "01/  /    "}, {"/", "01/  /    "}, {"0", "01/0 /    "},
        {"1", "01/01/    "}, {"\b", "01/0 /    "}, {"\b", "01/  /    "}, {"\b", "0 /  /    "},
    };
    for (const auto& [tecla, caja] : pasos) {
        FormularioAnfitrion::Tipea(QString::fromLatin1(tecla));
        EXPECT_EQ(ctl.TxtBusqueda->text(), QString::fromLatin1(caja)) << "after " << tecla;
    }
    EXPECT_EQ(ctl.TxtBusqueda->cursorPosition(), 1);
}

// The pixels of a painted widget in a colour's hue, as the box around them.
QRect TintaDelColor(QWidget& w, const QColor& color) {
    const QImage imagen = w.grab().toImage();
    QRect tinta;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QColor c = imagen.pixelColor(x, y);
            const bool cerca = std::abs(c.red() - color.red()) < 90 && std::abs(c.green() - color.green()) < 90 &&
                               std::abs(c.blue() - color.blue()) < 90;
            if (cerca) tinta |= QRect(x, y, 1, 1);
        }
    return tinta;
}

// The field is given the first nine characters of a date and the tenth is typed, so the control
// opens on a complete date. A fixed family and size make the digit sizes predictable under the
// form's padded button style.
TEST_F(SelectorDeFecha, LosDiasSeLeenBajoLaHojaDeEstiloDelFormulario) {
    auto f = Formulario(QStringLiteral("fecha"));
    // A skin as the program's: every push button padded and coloured for a caption,
    // and the dialog font the skin gives every button.
    f->form.setStyleSheet(QStringLiteral("QWidget { background-color: #d5e4f2; color: #15428b; }"
                                         "QPushButton { background-color: #e3eefa; color: #15428b;"
                                         " border: 1px solid #6593cf; border-radius: 3px; padding: 3px 10px; }"));
    f->campo->setText(QStringLiteral("28/02/202"));
    f->campo->setCursorPosition(9);
    QTest::keyClick(f->campo, Qt::Key_6);
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_TRUE(ctl.Calendar->isVisible());
    for (BotonDia* b : ctl.Calendar->OptDia) {
        QFont letra = b->font();
        letra.setFamily(QStringLiteral("DejaVu Sans Condensed"));
        letra.setPointSizeF(9);
        b->setFont(letra);
    }
    struct Dia {
        const char* caption;
        QColor color;
    };
    // The 28th is painted red, and the 24th and 11th blue. Each must show at least two digits'
    // worth of its own colour inside the cell's one-pixel border.
    for (const Dia& d : {Dia{"28", QColor(255, 0, 0)}, Dia{"24", QColor(0, 0, 255)}, Dia{"11", QColor(0, 0, 255)}}) {
        SCOPED_TRACE(d.caption);
        BotonDia& boton = *ctl.Calendar->OptDia[static_cast<size_t>(ctl.IndCaption(QString::fromLatin1(d.caption)))];
        EXPECT_EQ(boton.ColorTexto(), d.color);
        const QRect tinta = TintaDelColor(boton, d.color);
        // Two whole digits in the day's own colour, inside the cell's border.
        EXPECT_GE(tinta.width(), 8);
        EXPECT_GE(tinta.height(), 6);
        EXPECT_TRUE(boton.rect().adjusted(1, 1, -1, -1).contains(tinta));
    }
    // The chosen day (the 28th, a Saturday) stands out from the others.
    const QImage elegido = ctl.Calendar->OptDia[static_cast<size_t>(ctl.IndCaption(QStringLiteral("28")))]->grab().toImage();
    const QImage otro = ctl.Calendar->OptDia[static_cast<size_t>(ctl.IndCaption(QStringLiteral("27")))]->grab().toImage();
    // The same pixel in the chosen cell and its neighbour must differ, so the choice is visible
    // whatever the style sheet gives.
    EXPECT_NE(elegido.pixelColor(4, 12), otro.pixelColor(4, 12));
}

// A single click writes the clicked day into the box with the month and year kept, and marks that
// cell. A double click hands back the date and hides the calendar.
TEST_F(SelectorDeFecha, UnClicEscribeElDiaYUnDobleClicLoDevuelve) {
    auto f = Formulario(QStringLiteral("FECHA"));
    f->campo->setText(QStringLiteral("01/03/202"));
    f->campo->setCursorPosition(9);
    QTest::keyClick(f->campo, Qt::Key_4);  // the field now holds a complete date
    BusquedaCodigo& ctl = *f->ctl;
    ASSERT_EQ(ctl.Calendar->CmbMes->currentText(), QStringLiteral("Marzo"));
    const int cinco = ctl.IndCaption(QStringLiteral("5"));
    EXPECT_EQ(cinco, 8);  // March 2024 starts on a Friday, the fifth column
    QTest::mouseClick(ctl.Calendar->OptDia[static_cast<size_t>(cinco)], Qt::LeftButton);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ctl.Calendar->DiaMarcado(), cinco);
    QTest::mouseDClick(ctl.Calendar->OptDia[static_cast<size_t>(cinco)], Qt::LeftButton);
    EXPECT_EQ(f->codigos, QStringList({"05/03/2024"}));
    EXPECT_TRUE(ctl.Calendar->isHidden());
}

// Choosing another month redraws the cells but leaves the box's date alone. No cell is marked in
// that month, and the leading empty cell is disabled.
TEST_F(SelectorDeFecha, OtroMesRedibujaSinTocarLaFecha) {
    auto f = Formulario(QStringLiteral("FECHA"));
    f->campo->setText(QStringLiteral("14/03/202"));
    f->campo->setCursorPosition(9);
    QTest::keyClick(f->campo, Qt::Key_6);
    BusquedaCodigo& ctl = *f->ctl;
    ctl.Calendar->CmbMes->setCurrentIndex(7);  // Agosto
    emit ctl.Calendar->CmbMes->activated(7);
    EXPECT_EQ(ctl.TxtBusqueda->text(), QStringLiteral("14/03/2026"));
    EXPECT_EQ(ctl.Calendar->OptDia[5]->text(), QStringLiteral("1"));  // August 2026 starts on a Saturday
    EXPECT_EQ(ctl.Calendar->DiaMarcado(), -1);
    EXPECT_FALSE(ctl.Calendar->OptDia[0]->isEnabled());
}

// The weeks start on the first day of the workstation's regional setting,
// as in the calendar F5 opens: the headings over the days, Saturdays and
// Sundays in red wherever they fall.
TEST_F(SelectorDeFecha, LaSemanaEmpiezaDondeLaEmpiezaLaConfiguracionRegional) {
    // Each locale gives the heading order and the cell that the first of the month should take.
    struct Caso {
        const char* nombre;
        QLocale configuracion;
        const char* encabezados;  // left to right
        int primeroDeMarzo;       // the cell of Sunday 1 March 2026
    };
    const Caso casos[] = {
        {"Argentina", QLocale(QLocale::Spanish, QLocale::Argentina), "L Ma Mi J V S D", 6},
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates), "D L Ma Mi J V S", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QLocale::setDefault(c.configuracion);
        auto f = Formulario(QStringLiteral("FECHA"));
        f->campo->setText(QStringLiteral("14/03/202"));
        f->campo->setCursorPosition(9);
        QTest::keyClick(f->campo, Qt::Key_6);
        BusquedaCodigo& ctl = *f->ctl;
        ASSERT_TRUE(ctl.Calendar->isVisible());
        std::vector<QLabel*> encabezados(ctl.Calendar->LblDesc.begin(), ctl.Calendar->LblDesc.end());
        // The headings are sorted by position on screen, since their order in LblDesc need not be
        // the order shown.
        std::sort(encabezados.begin(), encabezados.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QStringList textos;
        for (QLabel* l : encabezados) textos << l->text();
        EXPECT_EQ(textos.join(u' '), QString::fromLatin1(c.encabezados));
        // Each heading over its column of days.
        const int margen = encabezados[0]->x() - ctl.Calendar->OptDia[0]->x();
        for (size_t columna = 0; columna < 7; ++columna)
            EXPECT_EQ(encabezados[columna]->x(), ctl.Calendar->OptDia[columna]->x() + margen);
        const int primero = ctl.IndCaption(QStringLiteral("1"));
        EXPECT_EQ(primero, c.primeroDeMarzo);
        EXPECT_EQ(ctl.Calendar->OptDia[static_cast<size_t>(primero)]->ColorTexto(), QColor(255, 0, 0));  // a Sunday
        EXPECT_EQ(ctl.Calendar->OptDia[static_cast<size_t>(ctl.IndCaption(QStringLiteral("2")))]->ColorTexto(),
                  QColor(0, 0, 255));
        EXPECT_EQ(ctl.Calendar->OptDia[static_cast<size_t>(ctl.IndCaption(QStringLiteral("7")))]->ColorTexto(),
                  QColor(255, 0, 0));  // a Saturday
    }
}

// A first full date sets the calendar's month and year. A later partial entry of two digits does
// not move it.
TEST_F(SelectorDeFecha, UnaFechaParcialDejaElCalendarioDondeEstaba) {
    auto f = Formulario(QStringLiteral("FECHA"));
    f->campo->setText(QStringLiteral("14/03/202"));
    f->campo->setCursorPosition(9);
    QTest::keyClick(f->campo, Qt::Key_6);
    f->ctl->hide();
    f->campo->setText(QStringLiteral("1"));
    f->campo->setCursorPosition(1);
    QTest::keyClick(f->campo, Qt::Key_2);
    EXPECT_EQ(f->ctl->Calendar->CmbMes->currentText(), QStringLiteral("Marzo"));
    EXPECT_EQ(f->ctl->Calendar->CmbAño->currentText(), QStringLiteral("2026"));
}

// ---------------------------------------------------------------- the connection text

TEST(ConexionBusqueda, LaBaseEsLaDelItemDatabase) {
    // The value of the Database item is taken with no regard to letter case or a blank before '=',
    // and a "database=" inside another item's value is not taken. A text with no Database item
    // gives an empty result.
    EXPECT_EQ(BaseDeDatosDeConexion(QStringLiteral(
                  "PROVIDER=SQLOLEDB;Server=database01;Database =EMPRESA;UId=sa;Pwd=x;Connect Timeout=5;")),
              QStringLiteral("EMPRESA"));
    EXPECT_EQ(BaseDeDatosDeConexion(QStringLiteral("PROVIDER=SQLOLEDB;Server=srv;Database=db;UId=u;Pwd=database=x;")),
              QStringLiteral("db"));
    EXPECT_EQ(BaseDeDatosDeConexion(
                  QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;")),
              QString());
}

}  // namespace
}  // namespace qz
