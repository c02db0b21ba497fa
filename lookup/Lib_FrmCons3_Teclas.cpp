// The list dialog at work: search boxes, keys, buttons and the result.
#include "lookup/Lib_FrmCons3.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/AvisoAlOperador.h"
#include "core/Lanzador.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "db/SqlLiterals.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/ReglasLista.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace qz {

namespace {

// Header of the quantity column; IndiceColumna trims it and ignores case when matching.
const QString kColumnaCantidad = QStringLiteral("**Cantidad**");

// Covers both the main Enter key and the keypad Enter key.
bool EsEnter(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

}  // namespace

bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento) {
    const auto caja = std::find(CmbSearch.begin(), CmbSearch.end(), objeto);
    // -1 marks the list and any widget other than a search box.
    const int indice = caja == CmbSearch.end() ? -1 : static_cast<int>(caja - CmbSearch.begin());
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Form_KeyDown runs first, so F12 works both from the list and from every search box.
        if (Form_KeyDown(tecla)) return true;
        if (objeto == ListView1) return ListView1_KeyDown(tecla);
        if (indice >= 0) return CmbSearch_KeyDown(indice, tecla);
        break;
    }
    case QEvent::FocusIn:
        if (indice >= 0) CmbSearch_GotFocus(indice);
        break;
    case QEvent::FocusOut:
        if (indice >= 0) CmbSearch_LostFocus(indice);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Lib_FrmCons3::alAbrir() {
    CmbSearch[0]->setFocus();
    ubicaCajas();
}

// --- Search boxes ----------------------------------------------------------

void Lib_FrmCons3::CmbSearch_GotFocus(int indice) {
    // The last focused box is remembered and never reset on focus loss, so letters typed on the
    // list go back into it.
    BusquedaActiva_ = indice;
    CmbSearch[static_cast<size_t>(indice)]->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: rgb(0,255,255); }"));
}

void Lib_FrmCons3::CmbSearch_LostFocus(int indice) {
    CmbSearch[static_cast<size_t>(indice)]->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: rgb(255,255,255); }"));
}

void Lib_FrmCons3::CmbSearch_Change(int indice) {
    RunStepsGoingOn({[&] {
        const int fila = Busqueda(indice, VbTrim(CmbSearch[static_cast<size_t>(indice)]->text()));
        // Example: the model finds row 2 (0-based), Busqueda gives 3, and row 2 is selected. A
        // missing match gives 0 and leaves the selection as it was.
        if (fila > 0) seleccionaFila(fila - 1);
    }});
}

bool Lib_FrmCons3::CmbSearch_KeyDown(int indice, QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        ListView1->setFocus();
        return true;
    case Qt::Key_F5:
        refina(indice);
        return true;
    // Other keys return false, so the line edit handles them as normal text editing.
    default:
        return false;
    }
}

void Lib_FrmCons3::refina(int indice) {
    QLineEdit* caja = CmbSearch[static_cast<size_t>(indice)];
    // Such a text cannot go into the statement (a NUL would end it): the
    // list stays as it is and the box keeps the text to correct.
    if (TieneCaracteresDeControl(caja->text())) {
        MsgBox(QStringLiteral("La búsqueda tiene caracteres de control, que no se pueden buscar: bórrelos y escriba "
                              "el texto nuevamente."),
               vbOKOnly | vbCritical, QStringLiteral("Aviso al Operador"));
        return;
    }
    RunStepsGoingOn({
        [&] {
            // The box's DataField property names the column to filter on. The result supplies the
            // box text and both statements.
            const Refinamiento r = RefinaSentencia(sql, SqlActual_, caja->property("DataField").toString(),
                                                   caja->text(), CfgUsaConsultaLIKE);
            caja->setText(r.textoCaja);
            SqlActual_ = r.sqlActual;
            sql = r.sql;
        },
        [&] { caja->clear(); },
        [&] { SqlActual_ = sql; },
        [&] { Form_Load(); },
        [&] { caja->setFocus(); },
    });
}

int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) const {
    // The model's 0-based index plus one, so a model result of -1 becomes the 0 that means none.
    return modelo_->primeraQueEmpieza(Clave, QueValor) + 1;
}

int Lib_FrmCons3::IndiceColumna(const QString& Columna) const {
    const QStringList& encabezados = modelo_->encabezados();
    for (int i = 0; i < encabezados.size(); ++i)
        if (EqualsText(VbTrim(encabezados[i]), VbTrim(Columna))) return i + 1;
    return 0;
}

// --- The list --------------------------------------------------------------

int Lib_FrmCons3::filaSeleccionada() const {
    const QModelIndexList filas = ListView1->selectionModel()->selectedRows();
    return filas.isEmpty() ? -1 : filas.front().row();
}

void Lib_FrmCons3::seleccionaFila(int fila) {
    const QModelIndex indice = modelo_->index(fila, 0);
    // Replaces any selection with the whole row and makes it current, which filaSeleccionada then
    // reads.
    ListView1->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->scrollTo(indice);
}

QString Lib_FrmCons3::celda(int fila, int columna1) const {
    // A column that is not in the list gives nothing, never another column's value.
    return columna1 > 0 ? modelo_->texto(fila, columna1 - 1) : QString();
}

void Lib_FrmCons3::ListView1_ColumnClick(int columna) {
    RunStepsGoingOn({[&] {
        ordenActivo_ = true;
        columnaOrden_ = columna;
        // The direction flips on every click, even on a new column. Right after a load, the first
        // click therefore sorts descending.
        ordenAscendente_ = !ordenAscendente_;
        aplicaOrden();
        const QString titulo = modelo_->encabezados().value(columna);
        if (InStrText(1, titulo, QStringLiteral("fecha")) > 0 || InStrText(1, titulo, QStringLiteral("VENCIMIENTO")) > 0)
            OrdenarPorFecha(titulo);
    }});
}

void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
    const QString guardada = sql;
    // The check is a plain substring test, so any "order" in sql, including inside a word, skips
    // the ORDER BY and just reloads.
    if (InStrText(1, sql, QStringLiteral("order")) == 0) {
        ordenActivo_ = false;
        columnaOrden_ = 0;
        OrdenarPorLwv = false;
        sql += QStringLiteral(" order by ") + Cual;
        if (EqualsText(Cual, QStringLiteral("fechahorafinromaneo"))) sql += QStringLiteral(" desc ");
    }
    Form_Load();
    // Restoring sql keeps the appended ORDER BY out of later refinements and reloads.
    sql = guardada;
}

bool Lib_FrmCons3::ListView1_KeyDown(QKeyEvent* evento) {
    const int tecla = evento->key();
    const Qt::KeyboardModifiers mods = Modificadores(evento);
    // Space toggles the tick of the selected row in check mode and is swallowed in every case.
    if (tecla == Qt::Key_Space && CheckBoxes) {
        const int fila = filaSeleccionada();
        if (fila >= 0) modelo_->marca(fila, !modelo_->marcada(fila));
        return true;
    }
    if (EsEnter(tecla)) {
        CmdAceptar_Click();
        return true;
    }
    if (UsaCantidades && (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete) &&
        (mods == Qt::NoModifier || (mods == Qt::ShiftModifier && tecla == Qt::Key_Insert))) {
        RunSteps({[&] { teclaCantidad(tecla, mods == Qt::ShiftModifier); }},
                 PreguntaAviso(QStringLiteral("ListView1_KeyDown")));
        return true;
    }
    if (tecla == Qt::Key_Backspace) {
        escribeEnBusqueda({}, true);
        return true;
    }
    const QString texto = evento->text();
    // Only Shift is allowed as a modifier, so Ctrl and Alt shortcuts fall through to the table.
    if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier && texto.size() == 1 && texto[0].isPrint()) {
        // Typing on the list goes on in the search box last used.
        escribeEnBusqueda(texto[0].isLetter() ? texto.toUpper() : texto, false);
        return true;
    }
    return false;
}

void Lib_FrmCons3::escribeEnBusqueda(const QString& texto, bool borra) {
    // Clamping keeps an out-of-range BusquedaActiva_ on the nearest existing box.
    QLineEdit* caja = CmbSearch[static_cast<size_t>(std::clamp<int>(BusquedaActiva_, 0, int(CmbSearch.size()) - 1))];
    QString nuevo = caja->text();
    if (borra) nuevo.chop(1);
    else nuevo += texto;
    caja->setText(nuevo);
    caja->setFocus();
}

void Lib_FrmCons3::teclaCantidad(int tecla, bool conShift) {
    const int columna = IndiceColumna(kColumnaCantidad);
    // Thrown errors reach the RunSteps in ListView1_KeyDown, which asks the operator through
    // PreguntaAviso.
    if (columna == 0) throw VbError(kErrInvalidCall, QStringLiteral("La lista no tiene la columna **Cantidad**"));
    const int fila = filaSeleccionada();
    if (fila < 0) throw VbError(91, QStringLiteral("No hay una fila seleccionada"));
    const QLocale& locale = fg_.locale();
    const QString cero = TextoCantidad(Currency(), 2, locale);
    const Currency actual = LeeCantidad(celda(fila, columna), locale);
    const Currency uno = Currency::fromInt(1);
    if (tecla == Qt::Key_Insert && conShift) {
        const std::optional<QString> respuesta =
            InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."), QStringLiteral("Carga de Datos"),
                     celda(fila, columna));
        // Cancelling the prompt or entering zero writes the zero text, yet the row is still
        // ticked.
        const Currency cantidad = respuesta ? LeeCantidad(*respuesta, locale) : Currency();
        modelo_->fijaTexto(fila, columna - 1, cantidad == Currency() ? cero : TextoCantidad(cantidad, 2, locale));
        modelo_->marca(fila, true);
    } else if (tecla == Qt::Key_Insert) {
        modelo_->fijaTexto(fila, columna - 1, TextoCantidad(actual + uno, 1, locale));
        modelo_->marca(fila, true);
    } else {
        const Currency cantidad = actual - uno;
        modelo_->fijaTexto(fila, columna - 1, TextoCantidad(cantidad, 1, locale));
        // Example: 1 minus one is 0, so the row is unticked and shows the zero text; a negative
        // result is treated the same way.
        if (!(cantidad > Currency())) {
            modelo_->marca(fila, false);
            modelo_->fijaTexto(fila, columna - 1, cero);
        }
    }
}

bool Lib_FrmCons3::Form_KeyDown(QKeyEvent* evento) {
    // F12 is handled only on article lists; every other key goes on to the list or box handlers.
    if (evento->key() != Qt::Key_F12 || !EsListaArticulos_) return false;
    informaFaltante();
    return true;
}

void Lib_FrmCons3::informaFaltante() {
    const int fila = filaSeleccionada();
    if (fila < 0) return;  // no article to report
    // A column missing from the list gives an empty code or description here; the question is
    // still asked.
    const QString codigo = VbTrim(celda(fila, IndiceColumna(QStringLiteral("idarticulo"))));
    const QString descripcion = VbTrim(celda(fila, IndiceColumna(QStringLiteral("Descripcion"))));
    if (MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + u' ' + descripcion +
                   QStringLiteral("\ncomo un faltante de stock?"),
               vbQuestion | vbYesNo, QStringLiteral("Atención!")) != vbYes)
        return;
    // The logged-in user takes precedence; the database user is used only when that name is empty.
    const QString usuario = gUsuarioLogeado.isEmpty() ? gDB().gUsuario : gUsuarioLogeado;
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) "
                                            "VALUES (") +
                             SqlTextLiteral(FormatSqlMoment(QDateTime::currentDateTime())) + QStringLiteral(", ") +
                             SqlTextLiteral(fg_.FormatoCodigo(codigo, 25)) + QStringLiteral(", ") +
                             SqlTextLiteral(descripcion) + QStringLiteral(", ") + SqlTextLiteral(usuario) +
                             u')');
}

// --- Buttons ---------------------------------------------------------------

void Lib_FrmCons3::CmdAceptar_Click() {
    const bool completo = RunSteps(
        {[&] {
            // Valores is always engaged after an accept, even when nothing was picked.
            if (!Valores) Valores.emplace();
            if (CheckBoxes) {
                // The default of the first header stays in CampoDevuelto after this call.
                if (CampoDevuelto.isEmpty()) CampoDevuelto = modelo_->encabezados().value(0);
                const int columna = IndiceColumna(CampoDevuelto);
                for (int f = 0; f < modelo_->rowCount(); ++f)
                    if (modelo_->marcada(f)) Valores->append(celda(f, columna));
                return;
            }
            const int fila = filaSeleccionada();
            // With no row selected, the dialog is still accepted, and ValorDevuelto keeps its
            // previous value.
            if (fila < 0) return;
            if (CmpsDevueltos)
                for (const QString& nombre : *CmpsDevueltos) Valores->append(celda(fila, IndiceColumna(nombre)));
            if (!VbTrim(CampoDevuelto).isEmpty()) ValorDevuelto = celda(fila, IndiceColumna(CampoDevuelto));
        }},
        PreguntaAviso(QStringLiteral("CmdAceptar_Click")));
    if (completo) done(QDialog::Accepted);
}

void Lib_FrmCons3::CmdNueva_Click() {
    RunStepsGoingOn({
        [&] { sql = SqlInicial_; },
        [&] { Form_Load(); },
        [&] { CmbSearch[0]->setFocus(); },
    });
}

void Lib_FrmCons3::CmdNuevo_Click() {
    RunStepsGoingOn({[&] {
        ComandoNuevo nuevo = ComandoNuevoDe(TablaConsulta_);
        int32_t resultado = 0;
        // The result filled in by MenuExes is not read.
        MenuExes(nuevo.comando, nuevo.parametro, resultado);
    }});
}

void Lib_FrmCons3::CmdTodos_Click() {
    // Inverts each row's tick rather than ticking all: with A ticked and B not, A becomes unticked
    // and B ticked.
    for (int f = 0; f < modelo_->rowCount(); ++f) modelo_->marca(f, !modelo_->marcada(f));
}

}  // namespace qz
