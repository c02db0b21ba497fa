// The amounts grid and its in-place editor.
#include "transfer/FrmMvPagos.h"

#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/Text.h"
#include "core/Helpers.h"
#include "entries/MediosDePago.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/UtilFormulario.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "core/StatusBar.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FormatoCampos.h"
#include "transfer/ReglaImporte.h"

#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>

namespace qz {
namespace {

int AnchoDeLetras(const QWidget* w, int letras) {
    return w->fontMetrics().horizontalAdvance(QString(letras, QLatin1Char('X')));
}

// The widest amount a line can hold, in the configured decimals, as the grid
// writes its amounts (a quantity at a rate of 1 or more is no wider).
QString MayorImporte() {
    return FmtMoneda(-Currency::fromRaw(std::numeric_limits<int64_t>::max()));
}

}  // namespace

Currency FrmMvPagos::ImporteCelda(FlexGrid* grilla, int fila, int columna) const {
    const QVariant exacto = grilla->ValueMatrix(fila, columna);
    if (exacto.isValid()) return Currency::fromRaw(exacto.toLongLong());
    return gFuncionesGenerales().ConvierteMoneda(grilla->TextMatrix(fila, columna));
}

void FrmMvPagos::EscribeImporte(FlexGrid* grilla, int fila, int columna, Currency importe, const QString& texto) {
    grilla->setCell(fila, columna, texto, QVariant::fromValue<qlonglong>(importe.raw()));
}

void FrmMvPagos::InicializaGrids() {
    // An amount typed for a line the grid no longer holds is dropped, not
    // written into the line that takes its place.
    ocultaEditor();
    saldosCargados_.reset();
    lecturaCargada_.reset();
    RunSteps({[&] { MSFlexGrid2->Clear(); },
              [&] {
                  MSFlexGrid2->setRows(2);
                  MSFlexGrid2->setCols(kColumnasGrilla);
              },
              [&] {
                  const int anchoImportes = MSFlexGrid2->TextWidth(MayorImporte());
                  for (int c = 0; c < kColumnasGrilla; ++c) {
                      const ColumnaGrilla& columna = kColumnas[c];
                      const QString titulo = QString::fromUtf8(columna.titulo);
                      int ancho = columna.letras > 0    ? AnchoDeLetras(MSFlexGrid2, columna.letras)
                                  : columna.letras == 0 ? 0
                                                        : MSFlexGrid2->TitleWidth(titulo);
                      if (columna.importes) ancho = std::max(ancho, anchoImportes);
                      MSFlexGrid2->setColWidth(c, ancho);
                      MSFlexGrid2->setTextMatrix(0, c, titulo);
                  }
              },
              [&] { ObtieneTotales(); }},
             [](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QStringLiteral("InicializaGrids")); });
}

// Every amount is shown in the money format while its exact value stays
// behind the text: the total is the sum of what the rows will move.
void FrmMvPagos::ObtieneTotales() {
    Currency suma;
    for (int i = 1; i < MSFlexGrid2->Rows(); ++i) {
        const Currency importe = ImporteCelda(MSFlexGrid2, i, kColImporte);
        EscribeImporte(MSFlexGrid2, i, kColImporte, importe, FmtMoneda(importe));
        suma += importe;
    }
    TotalImporte = suma;
    StatB->Panel(4)->setText(TextoNumeroSimple(suma));
}

void FrmMvPagos::CpteMPVaciaLinea(int Enfila) {
    if (MSFlexGrid2->Rows() > 2) {
        MSFlexGrid2->RemoveItem(Enfila);
    } else {
        for (int c = 0; c < MSFlexGrid2->Cols(); ++c) MSFlexGrid2->setTextMatrix(Enfila, c, QString());
    }
    if (!Grabando) ObtieneTotales();
}

void FrmMvPagos::MsflexKey(FlexGrid* grilla, int KeyCode) {
    RunSteps({[&] {
                 if (KeyCode == Qt::Key_Delete) CpteMPVaciaLinea(grilla->Row());
                 else if (KeyCode == Qt::Key_Insert) grilla->AddItem(grilla->Row() + 1);
             }},
             [](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QStringLiteral("MSFlexGrid1_KeyDown")); });
}

// Runs on every key typed into the editor. A text box given a maximum
// length sets its text anew, which drops the selection and puts the caret
// at the end: the length is set only when it changes, so that what is typed
// replaces the selection.
void FrmMvPagos::TextPropiedades(CampoTexto* Texto, int Columna) {
    if (!Texto || VbTrim(Texto->objectName()).compare(QStringLiteral("TxtEdit2"), Qt::CaseInsensitive) != 0) return;
    QString campo;
    QString tag;
    int largo = 32767;
    if (Columna == kColCuenta) {
        campo = QStringLiteral("MP_Cuenta");
        tag = QStringLiteral("SERIE");
        largo = 4;
    } else if (Columna == kColDescripcion) {
        campo = QStringLiteral("MP_Descripcion");
    } else if (Columna == kColImporte) {
        campo = QStringLiteral("MP_Importe");
    }
    Texto->setDataField(campo);
    Texto->setTag(tag);
    if (Texto->maxLength() != largo) Texto->setMaxLength(largo);
}

void FrmMvPagos::MsflexGridEdt(FlexGrid* grilla, CampoTexto* Edt, int KeyAscii) {
    const int columna = grilla->Col();
    if (columna != kColImporte) return;
    const QString cuenta = grilla->TextMatrix(grilla->Row(), kColCuenta);
    // Cheques received from others move whole: their amount is never typed over.
    if (EsCuentaCheque(cuenta) && !EsCuentaChequePropio(cuenta)) return;
    const auto pregunta = [](const VbError& e) {
        if (e.number == kErrInvalidCall) return static_cast<int>(vbIgnore);
        return gFuncionesGenerales().DialogoError(e, QStringLiteral("MSFLEXGRIDEDT"));
    };
    RunSteps({[&] {
                  Edt->setGeometry(grilla->x() + grilla->CellLeft(), grilla->y() + grilla->CellTop(),
                                   grilla->CellWidth(), grilla->CellHeight());
              },
              [&] {
                  Edt->show();
                  Edt->raise();
              },
              [&] { TextPropiedades(Edt, columna); },
              [&] {
                  if (KeyAscii >= 0 && KeyAscii <= 32) {
                      Edt->setText(textoImporte(grilla, grilla->Row()));
                      Edt->setCursorPosition(Edt->text().size());
                  } else {
                      Edt->setText(QString(QChar(static_cast<char16_t>(KeyAscii))));
                      Edt->setCursorPosition(1);
                  }
              },
              [&] {
                  if (grilla->height() < grilla->CellTop() + grilla->CellHeight())
                      grilla->setTopRow(grilla->TopRow() + 1);
              },
              [&] { Edt->setFocus(Qt::OtherFocusReason); }},
             pregunta);
}

void FrmMvPagos::EditKeyCode(FlexGrid* grilla, CampoTexto* Edt, int KeyCode) {
    const auto pregunta = [](const VbError& e) {
        if (e.number == kErrInvalidCall) return static_cast<int>(vbIgnore);
        return gFuncionesGenerales().DialogoError(e, QStringLiteral("EditKeyCode"));
    };
    std::vector<Step> pasos;
    if (gUtilFormulario().EsTeclaEnter(KeyCode)) {
        pasos = {[&] {
                     grilla->setFocus(Qt::OtherFocusReason);
                     if (txtEdit2->isVisible()) MSFlexGrid2_GotFocus();  // the window may not have the focus
                     DoEvents();
                 },
                 [&] {
                     if (grilla->Col() != kColImporte) {
                         grilla->setCol(grilla->Col() + 1);
                         return;
                     }
                     if (grilla->Row() >= grilla->Rows() - 1) grilla->AddItem(grilla->Rows());
                     grilla->setRow(grilla->Row() + 1);
                     grilla->setCol(kColImporte);
                 }};
    } else if (KeyCode == Qt::Key_Escape) {
        pasos = {[&] {
            ocultaEditor();
            grilla->setFocus(Qt::OtherFocusReason);
        }};
    } else if (KeyCode == Qt::Key_Up) {
        pasos = {[&] {
            grilla->setFocus(Qt::OtherFocusReason);
            DoEvents();
            if (grilla->Row() > grilla->FixedRows()) grilla->setRow(grilla->Row() - 1);
        }};
    } else if (KeyCode == Qt::Key_Down) {
        pasos = {[&] {
            grilla->setFocus(Qt::OtherFocusReason);
            DoEvents();
            if (grilla->Row() < grilla->Rows() - 1) {
                grilla->setRow(grilla->Row() + 1);
                grilla->setCol(kColCuenta);
            }
        }};
    }
    pasos.push_back([&] {
        if (grilla->height() < grilla->CellTop() + grilla->CellHeight()) grilla->setTopRow(grilla->TopRow() + 1);
    });
    RunSteps(pasos, pregunta);
}

// Grid events.

void FrmMvPagos::MSFlexGrid2_KeyPress(int KeyAscii) {
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    // A character the amount editor would refuse opens nothing; the space,
    // like Enter, opens it on the cell's amount.
    if (KeyAscii > 32 && gUtilFormulario().FiltraTecla(txtEdit2, KeyAscii) == 0) return;
    MsflexGridEdt(MSFlexGrid2, txtEdit2, KeyAscii);
}

void FrmMvPagos::MSFlexGrid2_DblClick() { MsflexGridEdt(MSFlexGrid2, txtEdit2, 32); }

void FrmMvPagos::MSFlexGrid2_KeyDown(int KeyCode) {
    MsflexKey(MSFlexGrid2, KeyCode);
    TextoActivo = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    txtEdit2->setText(VbTrim(txtEdit2->text()));
}

void FrmMvPagos::MSFlexGrid2_Click() {
    TextoActivo = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
}

void FrmMvPagos::MSFlexGrid2_GotFocus() {
    TextoActivo = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
    if (!txtEdit2->isVisible()) return;
    escribeEditorEnCelda();
    if (!Grabando) ObtieneTotales();
}

void FrmMvPagos::MSFlexGrid2_LeaveCell() {
    if (txtEdit2->isVisible()) escribeEditorEnCelda();
}

// The editor's text into the current cell, once the amount rule accepts it:
// whichever way the editor is left (Enter, "Grabar", a click, an arrow), a
// line shows only an amount it accepted, and the total is the sum of what
// the lines hold. A refused amount is told with the rule's message, and the
// cell keeps what it held.
bool FrmMvPagos::escribeEditorEnCelda() {
    ocultaEditor();
    if (const QString motivo = reglaImporte(txtEdit2->text()); !motivo.isEmpty()) {
        HuboError = true;
        MsgBox(motivo, vbOKOnly | vbCritical, kTituloAviso);
        return false;
    }
    MSFlexGrid2->setText(txtEdit2->text());
    return true;
}

// The amount editor hidden, its text left unwritten. The focus it held goes
// back to the grid it stands over: a control hidden with the focus passes it
// on to the next one of the window, here "Saldos Desde", where the keys meant
// for the grid would land (F2's release opening the date search, which then
// holds every key but F5) while the grid still shows its current cell.
void FrmMvPagos::ocultaEditor() {
    if (focusWidget() == txtEdit2) {
        const QSignalBlocker sinAviso(MSFlexGrid2);  // its focus handler would write the editor's text
        MSFlexGrid2->setFocus(Qt::OtherFocusReason);
    }
    txtEdit2->hide();
}

// An amount cell as the editor shows it: the exact amount behind a text the
// program wrote (not its rounded display, so that confirming it unchanged
// moves exactly the balance), else the text as typed.
QString FrmMvPagos::textoImporte(FlexGrid* grilla, int fila) const {
    if (grilla->ValueMatrix(fila, kColImporte).isValid()) return TextoNumeroSimple(ImporteCelda(grilla, fila, kColImporte));
    return grilla->TextMatrix(fila, kColImporte);
}

void FrmMvPagos::txtEdit2_GotFocus() {
    TextoActivo = txtEdit2;
    TextPropiedades(txtEdit2, MSFlexGrid2->Col());
}

void FrmMvPagos::txtEdit2_KeyDown(int KeyCode) {
    if (!gUtilFormulario().EsTeclaEnter(KeyCode)) return;
    txtEdit2->cancelaTecla();
    CampoValida(txtEdit2);
    if (HuboError) return;
    EditKeyCode(MSFlexGrid2, txtEdit2, KeyCode);
}

// The lines as the amount rule weighs them, each cell read once. The
// balance column holds the account's balance on every line of it; launched
// from a point of sale it holds each line's own net, and the account holds
// the sum of them. A cell that cannot be read (a text taken back unchecked)
// keeps its error for the rule.
LineasRemesa FrmMvPagos::lineasEnGrilla() const {
    const auto lee = [&](int fila, int columna) -> LineasRemesa::Lectura {
        try {
            return ImporteCelda(MSFlexGrid2, fila, columna);
        } catch (const VbError& e) {
            return e;
        }
    };
    std::vector<LineasRemesa::Linea> lineas;
    lineas.reserve(static_cast<std::size_t>(std::max(0, MSFlexGrid2->Rows() - 1)));
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila)
        lineas.push_back({MSFlexGrid2->TextMatrix(fila, kColCuenta), lee(fila, kColImporte),
                          DesdePDV ? lee(fila, kColSaldoActual) : LineasRemesa::Lectura(Currency())});
    return LineasRemesa(std::move(lineas), DesdePDV);
}

}  // namespace qz
