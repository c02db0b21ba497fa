/*
 * Implements a search box control that looks up codes in a database table as the user types, and
 * also offers a date picker and quick creation. The host first calls BusquedaDisponible with a
 * field's rule text, which sets the table, columns and filters and opens the control's own
 * connection. Each text change runs TxtBusqueda_Change, then Busqueda, then BuscaEnTabla, which
 * fills the list with descriptions and keeps each code in the item's user data. Every way of
 * choosing (Enter, click, double click, the images, Esc) ends in ObtieneCodigo, which sets Codigo
 * and emits CodigoObtenido. The connection is reopened when gConnString changes or after a link
 * failure, with reintento_ deciding when a try may be made.
 */
#include "controls/search/BusquedaCodigo.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "controls/search/AltaRapida.h"
#include "controls/search/CalendarioBusqueda.h"
#include "controls/search/ConexionBusqueda.h"
#include "controls/search/ConsultaBusqueda.h"
#include "controls/search/ImagenBusqueda.h"
#include "controls/search/ReglasBusqueda.h"
#include "outside/components/FormLayout.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include <functional>

namespace qz {

namespace {

// Name of the box property holding the rule text passed to BusquedaDisponible; ModoFecha reads it.
const char* const kTag = "Tag";

// The search box: the control hears of its focus and of mouse presses after
// the box has handled them itself.
class CajaBusqueda : public QLineEdit {
public:
    explicit CajaBusqueda(QWidget* parent) : QLineEdit(parent) {}
    std::function<void()> alRecibirFoco;

protected:
    // The base class handles the focus first, so the callback sees the box already focused.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (alRecibirFoco) alRecibirFoco();
    }
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        // Clearing the selection after the base handles the press leaves only a cursor where the
        // user clicked.
        deselect();
    }
};

// The result list. Given the focus by the keyboard (Tab, a focus chain) with
// no current line, Qt makes its first line current; that is no choice of
// the user's and must not reach the control, which takes a new current line
// for one. The list gets the focus with no line current; a click, Enter or
// an arrow key chooses.
class ListaBusqueda : public QListWidget {
public:
    explicit ListaBusqueda(QWidget* parent) : QListWidget(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        // Whether a row was current is noted before the base class runs, because the base class
        // may make the first row current.
        const bool sinActual = !currentIndex().isValid();
        // Signals are blocked so Qt's automatic choice of a current row never emits
        // currentRowChanged to the control.
        const QSignalBlocker silencio(this);
        QListWidget::focusInEvent(event);
        if (sinActual && currentIndex().isValid()) selectionModel()->clearCurrentIndex();
    }
};

// The character VB's KeyPress would carry for a key; 0 for keys that carry none.
int KeyAsciiDe(const QKeyEvent& e) {
    // Backspace gives 8. Ctrl, Alt or Meta combinations give 0. Otherwise a single character of
    // code 32 or above gives its code ('a' gives 97); Tab, arrows and other keys with no printable
    // text give 0.
    if (e.key() == Qt::Key_Backspace) return 8;
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QString texto = e.text();
    return texto.size() == 1 && texto[0].unicode() >= 32 ? texto[0].unicode() : 0;
}

bool EsEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

}  // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BusquedaCodigo"));
    resize(Px(3930), Px(3780));

    auto* caja = new CajaBusqueda(this);
    caja->alRecibirFoco = [this] { TxtBusqueda_GotFocus(); };
    TxtBusqueda = caja;
    TxtBusqueda->setObjectName(QStringLiteral("TxtBusqueda"));
    TxtBusqueda->setGeometry(PxRect(0, 0, 3045, 285));
    QFont letra(QStringLiteral("Arial Rounded MT Bold"));
    letra.setPointSizeF(8.25);
    TxtBusqueda->setFont(letra);
    TxtBusqueda->setMaxLength(50);
    // Focus given to the control goes on to the box.
    setFocusProxy(TxtBusqueda);

    LstBusqueda = new ListaBusqueda(this);
    LstBusqueda->setObjectName(QStringLiteral("LstBusqueda"));
    LstBusqueda->setGeometry(PxRect(30, 280, 3885, 1590));
    LstBusqueda->setSelectionMode(QAbstractItemView::SingleSelection);

    IMGOK = new ImagenBusqueda(ImagenBusqueda::Signo::Tilde, this);
    IMGOK->setObjectName(QStringLiteral("IMGOK"));
    IMGOK->setGeometry(PxRect(3160, 10, 200, 200));
    imgMas = new ImagenBusqueda(ImagenBusqueda::Signo::Mas, this);
    imgMas->setObjectName(QStringLiteral("imgMas"));
    imgMas->setGeometry(PxRect(3435, 0, 195, 195));
    imgMas->hide();
    ImgX = new ImagenBusqueda(ImagenBusqueda::Signo::Cruz, this);
    ImgX->setObjectName(QStringLiteral("ImgX"));
    ImgX->setGeometry(PxRect(3660, 10, 195, 195));

    Calendar = new CalendarioBusqueda(this);
    Calendar->move(0, Px(240));
    Calendar->hide();

    LblFalla = new QLabel(this);
    LblFalla->setObjectName(QStringLiteral("LblFalla"));
    LblFalla->setWordWrap(true);
    LblFalla->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblFalla->setStyleSheet(QStringLiteral("color: rgb(176, 0, 0); background: rgb(255, 240, 240); padding: 3px;"));
    LblFalla->hide();

    connect(TxtBusqueda, &QLineEdit::textChanged, this, [this] { TxtBusqueda_Change(); });
    connect(LstBusqueda, &QListWidget::currentRowChanged, this, [this](int fila) {
        // A row of -1 comes when the list is cleared and is not a choice.
        if (fila >= 0) LstBusqueda_Click();
    });
    connect(LstBusqueda, &QListWidget::itemClicked, this, [this] { LstBusqueda_Click(); });
    // A double click takes the line's code directly.
    connect(LstBusqueda, &QListWidget::itemDoubleClicked, this, [this] { ObtieneCodigo(false); });
    connect(IMGOK, &ImagenBusqueda::clicked, this, [this] { IMGOK_Click(); });
    connect(imgMas, &ImagenBusqueda::clicked, this, [this] { imgMas_Click(); });
    connect(ImgX, &ImagenBusqueda::clicked, this, [this] { ImgX_Click(); });
    connect(Calendar, &CalendarioBusqueda::diaClick, this, [this](int i) { OptDia_Click(i); });
    connect(Calendar, &CalendarioBusqueda::diaDobleClick, this, [this](int i) { OptDia_DblClick(i); });
    connect(Calendar, &CalendarioBusqueda::diaEnter, this, [this] { ObtieneCodigo(false); });
    connect(Calendar, &CalendarioBusqueda::mesAnioElegido, this, [this] { MesAnio_Click(); });
    // Focus changes across the whole application are watched, so LostFocus can be emitted when the
    // focus leaves the control.
    connect(qApp, &QApplication::focusChanged, this, &BusquedaCodigo::focoCambiado);

    // Key preview: Esc anywhere in the control gives up the search.
    for (QWidget* hijo : findChildren<QWidget*>()) hijo->installEventFilter(this);
    InicializarAspecto();
    // The control starts hidden; BusquedaDisponible resets the retry state whenever it is called
    // while hidden.
    hide();
}

BusquedaCodigo::~BusquedaCodigo() = default;

// ---------------------------------------------------------------- look

void BusquedaCodigo::InicializarAspecto() {
    // Run again from resizeEvent, so the white background and the frameless box are set once more
    // after every resize.
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    TxtBusqueda->setFrame(false);
    QPalette caja = TxtBusqueda->palette();
    caja.setColor(QPalette::Base, Qt::white);
    caja.setColor(QPalette::Text, Qt::black);
    TxtBusqueda->setPalette(caja);
}

bool BusquedaCodigo::ModoFecha() const {
    // The rule text "FECHA", in any case, puts the control in date mode.
    return EqualsText(TxtBusqueda->property(kTag).toString(), QLatin1String("FECHA"));
}

bool BusquedaCodigo::CalendarioVisible() const { return !Calendar->isHidden(); }

void BusquedaCodigo::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    InicializarAspecto();
    Distribuye();
}

void BusquedaCodigo::Distribuye() {
    QSize tamanio = size();
    // In date mode the size comes from the picker below the box, not from the control, and the
    // list is hidden.
    if (ModoFecha()) {
        // A resize asked for while the control is being shown may bring no
        // second event: the layout goes on with the picker's size.
        tamanio = QSize(Calendar->width(), TxtBusqueda->height() + Calendar->height());
        LstBusqueda->hide();
        if (size() != tamanio) resize(tamanio);
    } else {
        Calendar->hide();
        LstBusqueda->show();
    }
    const int ancho = tamanio.width();
    // The box takes the width left after the three images plus a margin of Px(100); the images are
    // then placed to its right, each Px(10) after the previous one.
    TxtBusqueda->resize(ancho - (ImgX->width() + imgMas->width() + IMGOK->width() + Px(100)), TxtBusqueda->height());
    IMGOK->move(TxtBusqueda->geometry().right() + 1 + Px(10), IMGOK->y());
    imgMas->move(IMGOK->geometry().right() + 1 + Px(10), imgMas->y());
    ImgX->move(imgMas->geometry().right() + 1 + Px(10), ImgX->y());
    // The list ends at the control's edge, so its last line and scroll bar show.
    const int arriba = TxtBusqueda->geometry().bottom() + 1 + Px(20);
    // Kept at 0 or more, so a control shorter than the box does not give the list a negative
    // height.
    const int alto = std::max(tamanio.height() - arriba, 0);
    LstBusqueda->setGeometry(Px(20), arriba, ancho - Px(40), alto);
    // The failure label covers the list's area but is never taller than Px(900).
    LblFalla->setGeometry(Px(20), arriba, ancho - Px(40), std::min(alto, Px(900)));
}

// ---------------------------------------------------------------- connection

void BusquedaCodigo::AbrirConexion() {
    // Without a connection text the control stays unconnected, and later searches show the
    // no-connection text.
    if (VbTrim(gConnString).isEmpty()) {
        conectado_ = false;
        return;
    }
    const std::vector<Step> pasos{
        [this] {
            if (cnnBusqueda_ && cnnBusqueda_->State() == ado::adStateOpen) cnnBusqueda_->Close();
            cnnBusqueda_ = std::make_shared<ado::Connection>();
            textoAbierto_ = gConnString;
            AbreConexionBusqueda(*cnnBusqueda_, gConnString);
        },
        [this] { conectado_ = true; },
        [this] {
            QString aux;
            DeshabilitarBCArticulos = EqualsText(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt"), aux),
                                                 QLatin1String("SI"));
        },
        [this] {
            QString aux;
            DeshabilitarBCTodos = EqualsText(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo"), aux),
                                             QLatin1String("SI"));
        },
    };
    // The steps run in order through RunSteps, which consults TratamientoErrores on a failure;
    // TratamientoErrores asks the user.
    RunSteps(pasos, [this](const VbError& e) { return TratamientoErrores(e); });
}

QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString& ValorAux) {
    // resultado starts empty and is set only when LeeCfgBusqueda returns.
    QString resultado;
    RunSteps({[&] {
                 if (!cnnBusqueda_) ado::RaiseAdoError(ado::adErrInvalidConnection);
                 resultado = LeeCfgBusqueda(*cnnBusqueda_, Campo, ValorAux);
             }},
             [this](const VbError& e) {
                 // Any answer other than Ignore is passed on to RunSteps as Abort.
                 return TratamientoErrores(e, std::nullopt, QStringLiteral("sp_Cfg")) == vbIgnore ? vbIgnore : vbAbort;
             });
    return resultado;
}

// The connection follows the host's connection text: after a reconnection
// (to the same server or another) it is opened again from the current text.
bool BusquedaCodigo::AseguraConexion() {
    if (VbTrim(gConnString).isEmpty()) return false;
    const bool abierta = cnnBusqueda_ && cnnBusqueda_->State() == ado::adStateOpen;
    // The open connection is reused only when the control is connected and gConnString is
    // unchanged since it was opened.
    if (conectado_ && abierta && textoAbierto_ == gConnString) return true;
    // A changed connection text resets the retry state, so the new text gets a try at once.
    if (textoAbierto_ != gConnString) reintento_.Nuevo();
    return ReabreConexion();
}

// One quiet try, when a try may be made; what fails is shown by the caller
// in the control itself.
bool BusquedaCodigo::ReabreConexion() {
    // No try is made without a connection text or while reintento_ says to wait; every try counts
    // in reaperturas_.
    if (VbTrim(gConnString).isEmpty() || !reintento_.PuedeIntentar()) return false;
    ++reaperturas_;
    try {
        // The old connection is closed before the new one is opened.
        if (cnnBusqueda_ && cnnBusqueda_->State() == ado::adStateOpen) cnnBusqueda_->Close();
        auto nueva = std::make_shared<ado::Connection>();
        textoAbierto_ = gConnString;
        AbreConexionBusqueda(*nueva, gConnString);
        // cnnBusqueda_ is replaced only once the new connection has opened. If opening fails, it
        // keeps the previous object, closed if it was open.
        cnnBusqueda_ = nueva;
        conectado_ = true;
    } catch (const VbError& e) {
        // Still "opened once": a later search tries again quietly (see
        // ReintentoConexion), and the control shows the failure instead of
        // asking on every key.
        ultimaFalla_ = e.description;
        reintento_.Fallo();
        return false;
    }
    reintento_.Exito();
    ultimaFalla_.clear();
    // Both switches are read again on the new connection, each in its own try, so one failing read
    // does not block the other.
    for (auto [clave, interruptor] : {std::pair{"DeshabilitaBusquedaCodigoArt", &DeshabilitarBCArticulos},
                                      std::pair{"DeshabilitaBusquedaCodigo", &DeshabilitarBCTodos}}) {
        try {
            QString aux;
            *interruptor = EqualsText(LeeCfgBusqueda(*cnnBusqueda_, QLatin1String(clave), aux), QLatin1String("SI"));
        } catch (const VbError&) {
            // The switch keeps what the last reading gave.
        }
    }
    return true;
}

int BusquedaCodigo::TratamientoErrores(const VbError& CodErr, std::optional<int> Botones,
                                       std::optional<QString> Rutina) {
    // A zero error number returns 0 without showing a box.
    if (CodErr.number == 0) return 0;
    QString titulo = CodErr.source;
    if (Rutina) titulo += QStringLiteral(" - ") + *Rutina;
    titulo += QStringLiteral(" Aviso al operador!!! ");
    // The title names the source and, when given, the routine. The buttons default to Abort, Retry
    // and Ignore with the critical icon. The user's answer is returned.
    return MsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.number) +
                      QStringLiteral(") ") + VbTrim(CodErr.description),
                  Botones.value_or(vbAbortRetryIgnore | vbCritical), titulo);
}

// ---------------------------------------------------------------- rules

bool BusquedaCodigo::BusquedaDisponible(QString& TB) {
    // A key released in a field: the control opens over it when hidden.
    if (isHidden()) reintento_.Nuevo();
    // Every request counts for reintento_, including one made while the control is shown.
    reintento_.Pedido();
    // The tag is set before the rules run, so ModoFecha and the layout already see the new rule
    // text.
    TxtBusqueda->setProperty(kTag, TB);
    if (!conectado_) AbrirConexion();
    // The connection opened just above read this switch; when it is on, no search is offered at
    // all.
    if (DeshabilitarBCTodos) return false;
    Calendar->hide();
    const ReglaBusqueda regla = ReglasBusqueda(TB, DeshabilitarBCArticulos);
    Tabla = regla.tabla;
    // TB is both input and output: the caller gets back the rule's argument.
    TB = regla.argumento;
    campoDescripcion_ = regla.campoDescripcion;
    campoCodigo_ = regla.campoCodigo;
    // A cut rule returns false after Tabla and the columns are assigned but before the filter is
    // set.
    if (regla.cortada) return false;
    if (regla.modoFecha) CargarCalendario();
    // The base filter is assigned before FiltroVendedor, because FiltroVendedor appends the seller
    // condition to it.
    filtroExtra_ = regla.filtroExtra;
    if (regla.filtroVendedor) FiltroVendedor();
    if (!conectado_) AbrirConexion();
    // The "+" image shows only when quick creation is available to this user for this table.
    imgMas->setVisible(AltaDisponible());
    TxtBusqueda->setMaxLength(50);
    // A text left over in Buscar is put back into the box, which starts a search through
    // textChanged.
    if (!Tabla.isEmpty() && !Buscar.isEmpty()) TxtBusqueda->setText(VbTrim(Buscar));
    return regla.disponible;
}

// Customers and suppliers of a user who is a seller: only the seller's own.
void BusquedaCodigo::FiltroVendedor() {
    // A user with a blank name, or one without a usable IdVendedor, leaves the filter as it was.
    if (VbTrim(Usuario).isEmpty()) return;
    if (!conectado_) AbrirConexion();
    try {
        if (!AseguraConexion()) return;
        ado::Command cmd;
        cmd.setActiveConnection(cnnBusqueda_);
        // The user is found by the trimmed stored name; only the first row is used.
        cmd.setCommandText(QStringLiteral("SELECT * FROM ta_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = ?"));
        auto rs = cmd.Execute(nullptr, {Variant(Usuario)});
        if (rs->State() != ado::adStateOpen || rs->EOF_()) return;
        const Variant vendedor = rs->Fields(QStringLiteral("IdVendedor")).Value();
        if (!vendedor.isNull() && !CStr(vendedor).isEmpty()) filtroExtra_ += CondicionVendedor(CStr(vendedor));
    } catch (const VbError&) {
        // The base filter stands alone.
    }
}

bool BusquedaCodigo::AltaDisponible() {
    // Reset first, so a table that does not allow quick creation leaves the width at 4.
    largoCodigo_ = 4;
    const auto tabla = BuscaTablaDeAlta(Tabla);
    if (!tabla) return false;
    largoCodigo_ = tabla->largoCodigo;
    if (VbTrim(Usuario).isEmpty()) return false;
    try {
        // A database error while checking the right simply hides the offer.
        return AseguraConexion() && TieneTarea(*cnnBusqueda_, Usuario, tabla->tarea);
    } catch (const VbError&) {
        return false;
    }
}

// ---------------------------------------------------------------- search

void BusquedaCodigo::TxtBusqueda_Change() {
    reintento_.Pedido();
    // Buscar holds the text until Busqueda has used it.
    Buscar = TxtBusqueda->text();
    Busqueda();
}

void BusquedaCodigo::Busqueda() {
    // In date mode a text change reloads the picker instead of searching, using the typed text or,
    // when the box is blank, the previous Buscar.
    if (CalendarioVisible()) {
        if (!VbTrim(TxtBusqueda->text()).isEmpty()) {
            TextoIngresado = TxtBusqueda->text();
            Buscar = TextoIngresado;
        } else {
            TextoIngresado = Buscar;
        }
        CargarCalendario();
        if (isVisible()) TxtBusqueda->setFocus();
        return;
    }
    // The guard set by LstBusqueda_Click swallows exactly one change.
    if (noBuscar_) {
        noBuscar_ = false;
        return;
    }
    LstBusqueda->clear();
    LblFalla->hide();
    TextoIngresado = TxtBusqueda->text();
    // A table named FECHA never searches the list.
    if (EqualsText(Tabla, QLatin1String("FECHA"))) return;
    // Without a list id, both the description and code columns are needed to search.
    const bool sinColumnas = VbTrim(idLista).isEmpty() && (campoDescripcion_.isEmpty() || campoCodigo_.isEmpty());
    if (!Buscar.isEmpty() && !Tabla.isEmpty() && !sinColumnas) BuscaEnTabla();
    // Cleared after each pass, so only a new text change starts the next search.
    Buscar.clear();
}

void BusquedaCodigo::BuscaEnTabla() {
    // Without a connection the label shows the last opening failure, or a generic text when there
    // is none.
    if (!AseguraConexion()) {
        MuestraFalla(ultimaFalla_.isEmpty() ? QStringLiteral("No hay conexión con la base de datos.") : ultimaFalla_);
        return;
    }
    const SentenciaBusqueda sentencia =
        ArmaSentenciaBusqueda({Tabla, campoDescripcion_, campoCodigo_, filtroExtra_, idLista, Buscar});
    std::vector<LineaBusqueda> lineas;
    // One more pass is allowed only when the first failure is a link failure and ReabreConexion
    // succeeds. Because cnnBusqueda_ is read again on each pass, the retry uses the reopened
    // connection.
    for (int intento = 0;; ++intento) {
        try {
            ++consultasEnviadas_;
            lineas = EjecutaBusqueda(*cnnBusqueda_, sentencia);
            break;
        } catch (const VbError& e) {
            if (intento == 0 && EsFallaDeEnlace(e, *cnnBusqueda_) && ReabreConexion()) continue;
            MuestraFalla(e.description);
            return;
        }
    }
    // No match leaves the list empty, as Busqueda cleared it, and the label hidden.
    if (lineas.empty()) return;
    if (!CalendarioVisible()) LstBusqueda->show();
    for (const LineaBusqueda& linea : lineas) {
        auto* item = new QListWidgetItem(linea.descripcion, LstBusqueda);
        // The code goes in UserRole, where ObtieneCodigo reads it.
        item->setData(Qt::UserRole, linea.codigo);
    }
}

// "No match" shows an empty list; a search that could not run says so.
void BusquedaCodigo::MuestraFalla(const QString& descripcion) {
    LstBusqueda->clear();
    // The text names the table and gives the database's description.
    LblFalla->setText(QStringLiteral("No se pudo buscar en ") + Tabla + QStringLiteral(":\n") + descripcion);
    LblFalla->show();
    // Raised above the list, which occupies the same area.
    LblFalla->raise();
}

bool BusquedaCodigo::ObtieneCodigo(bool DesdeTxt) {
    if (DesdeTxt) {
        // From the box, the trimmed text is the code, whether it is a typed code or a created one.
        Codigo = VbTrim(TxtBusqueda->text());
    } else if (CalendarioVisible()) {
        Codigo = VbTrim(TxtBusqueda->text());
        // A day button with the focus (the one double-clicked) would hand it,
        // as the picker hides, to the first field of the host's window: the
        // host writes the date into the field that has the focus.
        if (Calendar->isAncestorOf(QApplication::focusWidget())) TxtBusqueda->setFocus();
        Calendar->hide();
    } else {
        const QListWidgetItem* item = LstBusqueda->currentItem();
        // The line must be selected, not just current, since ListaBusqueda clears a current line
        // it did not get from the user.
        Codigo = item && item->isSelected() ? VbTrim(item->data(Qt::UserRole).toString()) : QString();
    }
    // Every path emits the signal, even with an empty code, and the method always returns true.
    emit CodigoObtenido();
    return true;
}

// ---------------------------------------------------------------- keys and clicks

bool BusquedaCodigo::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses and releases are handled; every other event goes through.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto& tecla = static_cast<const QKeyEvent&>(*event);
    // Esc on any filtered child gives up the search and is consumed.
    if (event->type() == QEvent::KeyPress && tecla.key() == Qt::Key_Escape) {
        Escape();
        return true;
    }
    if (watched == TxtBusqueda && event->type() == QEvent::KeyPress) {
        if (EsEnter(tecla)) {
            TxtBusqueda_Enter();
            return true;
        }
        // Down moves into the list and makes row 0 current, which through currentRowChanged puts
        // its description in the box. In date mode Down goes on to the box.
        if (tecla.key() == Qt::Key_Down && !CalendarioVisible()) {
            LstBusqueda->setFocus();
            if (LstBusqueda->count() > 0) LstBusqueda->setCurrentRow(0);
            return true;
        }
        // Returning true consumes the key, so the box never receives a refused character.
        return !TxtBusqueda_KeyPress(KeyAsciiDe(tecla));
    }
    if (watched == LstBusqueda) {
        if (event->type() == QEvent::KeyPress && EsEnter(tecla)) {
            ObtieneCodigo(false);
            return true;
        }
        if (event->type() == QEvent::KeyRelease && tecla.key() == Qt::Key_Backspace) {
            const QString texto = VbTrim(TxtBusqueda->text());
            // Releasing Backspace in the list drops the last character of the trimmed box text,
            // for example "abc " becomes "ab", and the change searches again.
            if (!texto.isEmpty()) TxtBusqueda->setText(texto.left(texto.size() - 1));
            return true;
        }
    }
    return false;
}

// False when the box must not receive the character.
bool BusquedaCodigo::TxtBusqueda_KeyPress(int KeyAscii) {
    // Keys that carry no character reach the box untouched.
    if (KeyAscii == 0) return true;
    ClsDatosOk(TxtBusqueda, KeyAscii);
    // The box gets the character only if KeyAscii is still non-zero after ClsDatosOk.
    return KeyAscii != 0;
}

void BusquedaCodigo::TxtBusqueda_Enter() {
    // Creation is offered only when "+" is visible, the list is empty, and the trimmed text is
    // longer than 4 characters; "abcd" just returns the text as the code.
    if (imgMas->isHidden() || LstBusqueda->count() > 0 || VbTrim(TxtBusqueda->text()).size() <= 4) {
        ObtieneCodigo(true);
        return;
    }
    const int respuesta = MsgBox(NombreOferta(Tabla) + QStringLiteral("\r\nDesea dar de alta un registro nuevo?"),
                                 vbYesNo, QStringLiteral("Aviso al operador"));
    if (respuesta == vbYes) imgMas_Click();
    else ObtieneCodigo(true);
}

void BusquedaCodigo::TxtBusqueda_GotFocus() {
    const int largo = static_cast<int>(TxtBusqueda->text().size());
    // In date mode with text at least SelStartInicial long, the cursor goes to SelStartInicial;
    // otherwise it goes to the end.
    TxtBusqueda->setCursorPosition(ModoFecha() && largo >= SelStartInicial ? SelStartInicial : largo);
}

// A line chosen by click or arrow keys shows its description; that change of
// the box does not search. The guard is set only when the text does change,
// or it would swallow the user's next key.
void BusquedaCodigo::LstBusqueda_Click() {
    const QListWidgetItem* item = LstBusqueda->currentItem();
    if (!item) return;
    // Cut to the box's maximum length, so the comparison below matches what setText would store.
    const QString descripcion = item->text().left(TxtBusqueda->maxLength());
    if (descripcion == TxtBusqueda->text()) return;
    noBuscar_ = true;
    TxtBusqueda->setText(descripcion);
}

void BusquedaCodigo::IMGOK_Click() {
    const QListWidgetItem* item = LstBusqueda->currentItem();
    // A selected, non-blank line is taken as the choice; otherwise the image acts like Enter.
    if (item && item->isSelected() && !VbTrim(item->text()).isEmpty()) ObtieneCodigo(false);
    else TxtBusqueda_Enter();
}

void BusquedaCodigo::ImgX_Click() {
    // Clearing the box returns an empty code; the change it fires does not search, because Buscar
    // is then empty.
    TxtBusqueda->clear();
    ObtieneCodigo(true);
}

void BusquedaCodigo::Escape() {
    // Buscar is cleared as well, so nothing left over is searched or restored.
    TxtBusqueda->clear();
    Buscar.clear();
    ObtieneCodigo(true);
}

void BusquedaCodigo::focoCambiado(QWidget* antes, QWidget* ahora) {
    // Each side counts as inside when it is the control itself or one of its descendants.
    const bool estaba = antes && (antes == this || isAncestorOf(antes));
    const bool sigue = ahora && (ahora == this || isAncestorOf(ahora));
    // A message box of the control's own takes the focus without leaving it.
    if (estaba && ahora && !sigue && ahora->window() == window()) emit LostFocus();
}

// ---------------------------------------------------------------- quick creation

void BusquedaCodigo::imgMas_Click() {
    // The description columns, the user and the account come from the last BusquedaDisponible
    // call; the date is the workstation's.
    PedidoAlta pedido{Tabla, campoCodigo_, campoDescripcion_, TxtBusqueda->text(), Usuario, Cuenta,
                      QDate::currentDate()};
    if (VbTrim(pedido.texto).isEmpty() || VbTrim(Tabla).isEmpty()) return;
    ResultadoAlta resultado;
    if (AseguraConexion()) {
        resultado = CreaRegistro(*cnnBusqueda_, pedido);
    } else {
        // Without a connection the outcome is Fallo with no database description, so the message
        // shows only the generic text, the table and an empty statement.
        resultado.estado = ResultadoAlta::Estado::Fallo;
    }
    if (resultado.estado == ResultadoAlta::Estado::Creado) {
        // The new code goes into the box, and ObtieneCodigo(true) hands it on trimmed.
        TxtBusqueda->setText(resultado.codigo);
        ObtieneCodigo(true);
        return;
    }
    const QString mensaje = MensajeAlta(resultado, Tabla);
    // Refusals and failures are reported in a message box; the control stays open with its text.
    if (!mensaje.isEmpty()) MsgBox(mensaje, vbOKOnly);
}

}  // namespace qz
