#include "transfer/FrmMvPagos.h"

#include "base/Aplicacion.h"
#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/Program.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "controls/actionbar/PropertyBag.h"
#include "controls/actionbar/UtilKit.h"
#include "controls/search/BusquedaCodigo.h"
#include "core/BarraEstado.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/IniciaAplicacion.h"
#include "core/Periodos.h"
#include "core/Registros.h"
#include "core/Settings.h"
#include "core/Skin.h"
#include "core/SkinFramework.h"
#include "core/StatusBar.h"
#include "db/SqlLiterals.h"
#include "entries/ImpresionReportes.h"
#include "lookup/Lib_ClsCons3.h"
#include "outside/components/ArchivoIni.h"
#include "outside/components/DatosEquipo.h"
#include "outside/components/FormLayout.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/UtilFormulario.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/Recordset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace qz {
namespace {

// The header fields: index, bound column, Tag, MaxLength; placed in the
// header frame (left, top, width) in twips.
struct DefinicionCampo {
    const char* campo;
    const char* tag;
    int largo;
    int izquierda;
    int arriba;
    int ancho;
};
const DefinicionCampo kCampos[] = {
    {"CajaOrigen", "V_Ta_Cajas", 4, 1440, 480, 615},
    {"CajaDestino", "V_Ta_Cajas", 4, 1440, 810, 615},
    {"SUCURSAL", "", 4, 7500, 1110, 495},
    {"NUMERO", "", 8, 7980, 1110, 855},
    {"LETRA", "", 1, 8865, 1110, 255},
    {"Fecha", "fecha", 10, 1440, 1110, 1095},
    {"Detalle", "", 200, 1440, 1395, 6045},
    {"TC", "TA_COMPROBANTES", 4, 3660, 1110, 705},
    {"FechaHasta", "fecha", 10, 4080, 185, 1095},
    {"FechaDesde", "fecha", 10, 1440, 195, 1095},
};
constexpr int kAltoCampo = 285;
constexpr int kAltoEtiqueta = 255;
constexpr int kAltoEncabezado = 1680;

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, QRect lugar) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setGeometry(lugar);
    return etiqueta;
}

QLabel* Descripcion(QWidget* padre, const QString& nombre, QRect lugar) {
    QLabel* etiqueta = Etiqueta(padre, nombre, QStringLiteral("..."), lugar);
    QFont letra = etiqueta->font();
    letra.setItalic(true);
    letra.setPointSizeF(8.25);
    etiqueta->setFont(letra);
    return etiqueta;
}

QLabel* Unidad(QWidget* padre, const QString& nombre, QRect lugar) {
    QLabel* etiqueta = Etiqueta(padre, nombre, QString(), lugar);
    etiqueta->setFrameStyle(QFrame::Box | QFrame::Plain);
    return etiqueta;
}

// What the form keeps of its action bar: a taller item, the seven commands of
// a transfer shown and every item enabled but those of the four items no
// default set holds. The style, colours and image folder saved with it are
// not read back: they come from the workstation.
PropertyBag GuardadoUtilKit1() {
    QMap<QString, QVariant> valores{
        {QStringLiteral("ItemHeight"), 600.0f},
        {QStringLiteral("Estilo"), QVariant::fromValue<qint16>(5)},
        {QStringLiteral("Theme"), QVariant::fromValue<qint16>(5)},
        {QStringLiteral("NormalBackColor"), VbRgb(122, 122, 122)},
        {QStringLiteral("ActiveBackColor"), VbRgb(88, 88, 88)},
        {QStringLiteral("ActiveBarColor"), VbRgb(212, 212, 212)},
        {QStringLiteral("ImageFolder"), QStringLiteral("C:\\Zelo\\img_menu\\")},
    };
    const char* visibles[] = {"Nuevo", "Borrar", "Reporte", "Consultar", "Cancelar", "Grabar", "Cerrar"};
    const char* sinItem[] = {"Caja", "Cambiar", "Change", "Caus"};
    for (const char* prefijo : {"Nuevo", "Borrar", "Reporte", "Consultar", "Planilla", "Cancelar", "Grabar",
                                "Cerrar", "Cliente", "Pedido", "Remito", "Cajero", "Caja", "UnidadNegocio",
                                "Importar", "ProcesarIA", "Pantalla", "Impresora", "Compartir", "Ajustes",
                                "Cambiar", "Change", "Caus"}) {
        const auto es = [prefijo](const auto& lista) {
            return std::any_of(std::begin(lista), std::end(lista), [prefijo](const char* p) { return !qstrcmp(p, prefijo); });
        };
        valores.insert(QString::fromLatin1(prefijo) + QStringLiteral("Enabled"), !es(sinItem));
        valores.insert(QString::fromLatin1(prefijo) + QStringLiteral("Visible"), es(visibles));
    }
    return PropertyBag(valores);
}

QString FechaDeHoy() { return FormatDmy(FechaServidor().date()); }

}  // namespace

FrmMvPagos::FrmMvPagos(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMvPagos"));
    setWindowTitle(QStringLiteral("REMESAS DE CAJA"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SkinFramework1 = new SkinFramework(this);
    creaControles();
    conectaEventos();
    qApp->installEventFilter(this);
}

FrmMvPagos::~FrmMvPagos() {
    qApp->removeEventFilter(this);
    // The window still closes after this body, and its fields would report
    // their lost focus to a form whose members are gone.
    for (QObject* control : findChildren<QObject*>()) control->disconnect(this);
}

void FrmMvPagos::creaControles() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    area->setFixedSize(Px(9240), Px(6735));
    setCentralWidget(area);

    UtilKit1 = new UtilKit(area);
    UtilKit1->setObjectName(QStringLiteral("UtilKit1"));
    UtilKit1->setGeometry(PxRect(-240, 0, 9615, 975));
    UtilKit1->ReadProperties(GuardadoUtilKit1());
    // A click on the bar is its command, as its key is: the field being
    // edited is not checked on the way (Grabar checks every field itself).
    UtilKit1->setProperty("CausesValidation", false);

    // The options stand on the action bar's band. Laid out 240 twips apart
    // and 255 high from the form's top edge, each overlapped the next and
    // the first was jammed against the edge: here each has a row of its own
    // that holds its mark and caption, the three inside the bar's height and
    // clear of the edge, painted over the bar.
    const char* opciones[] = {"&Proforma", "&No proforma", "&Ambos"};
    for (int i = 0; i < 3; ++i) {
        OptProforma[i] = new QRadioButton(QString::fromUtf8(opciones[i]), area);
        OptProforma[i]->setObjectName(QStringLiteral("OptProforma_%1").arg(i));
        OptProforma[i]->setGeometry(PxRect(7080, 60 + 300 * i, 1335, 300));
        OptProforma[i]->raise();
    }
    OptProforma[2]->setChecked(true);

    tbarimp = new QToolButton(area);
    tbarimp->setObjectName(QStringLiteral("tbarimp"));
    tbarimp->setText(QStringLiteral("Imprimir"));
    tbarimp->setCheckable(true);
    tbarimp->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The print toolbar was 885 twips wide, 45 past the form's right edge,
    // its one button narrower than itself. Here the button stands alone: it
    // ends at the edge instead of being cut by it.
    tbarimp->setGeometry(PxRect(8400, 120, 9240 - 8400, 570));
    tbarimp->setFocusPolicy(Qt::NoFocus);

    creaEncabezado();

    Label1 = Etiqueta(area, QStringLiteral("Label1"), QStringLiteral("COMPLETE LOS IMPORTES A REMESAR"),
                      PxRect(45, 2760, 9120, 225));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 255); font-weight: bold;"));

    creaGrilla();
    creaBarrasEstado();

    BusquedaCodigo1 = new BusquedaCodigo(area);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->setGeometry(PxRect(7800, 840, 735, 1095));
    BusquedaCodigo1->hide();
    // Typing into a code field opens its search over it: that is not leaving the field.
    BusquedaCodigo1->setProperty("CausesValidation", false);
    adjustSize();
    setFixedSize(sizeHint());
}

void FrmMvPagos::creaEncabezado() {
    FrmEnc = new QFrame(centralWidget());
    FrmEnc->setObjectName(QStringLiteral("FrmEnc_0"));
    FrmEnc->setFrameStyle(QFrame::Box | QFrame::Sunken);
    FrmEnc->setGeometry(PxRect(0, 1080, 9195, kAltoEncabezado));

    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_3"), QStringLiteral("Saldos Desde "), PxRect(120, 195, 1300, kAltoEtiqueta));
    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_5"), QStringLiteral("Hasta"), PxRect(3240, 195, 800, kAltoEtiqueta));
    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_2"), QStringLiteral("Desde Caja"), PxRect(120, 480, 1300, kAltoEtiqueta));
    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_1"), QStringLiteral("a Caja"), PxRect(480, 870, 900, kAltoEtiqueta));
    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_0"), QStringLiteral("Fecha contable"), PxRect(120, 1110, 1300, kAltoEtiqueta));
    LblCpte = Etiqueta(FrmEnc, QStringLiteral("LblCpte"), QStringLiteral("Comprobante"), PxRect(2610, 1110, 1040, kAltoEtiqueta));
    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_4"), QStringLiteral("N°"), PxRect(7200, 1110, 300, kAltoEtiqueta));
    Etiqueta(FrmEnc, QStringLiteral("lblTitulo_11"), QStringLiteral("Concepto"), PxRect(120, 1395, 1300, kAltoEtiqueta));

    LblDescCaja1 = Descripcion(FrmEnc, QStringLiteral("LblDescCaja1"), PxRect(2130, 480, 3585, kAltoEtiqueta));
    LblDescCaja2 = Descripcion(FrmEnc, QStringLiteral("LblDescCaja2"), PxRect(2160, 810, 3405, kAltoEtiqueta));
    LblDescTco = Descripcion(FrmEnc, QStringLiteral("LblDescTco"), PxRect(4410, 1110, 2880, kAltoEtiqueta));
    LblUNOrigen = Unidad(FrmEnc, QStringLiteral("LblUNOrigen"), PxRect(5760, 495, 2565, 315));
    LblUNDestino = Unidad(FrmEnc, QStringLiteral("LblUNDestino"), PxRect(5760, 795, 2565, 315));
    // The voucher's description runs under the "N°" caption: the caption stays readable.
    FrmEnc->findChild<QLabel*>(QStringLiteral("lblTitulo_4"))->raise();

    for (const DefinicionCampo& d : kCampos) {
        auto* campo = new CampoTexto(FrmEnc);
        campo->setObjectName(QStringLiteral("TxtFields_%1").arg(TxtFields.size()));
        campo->setDataField(QString::fromUtf8(d.campo));
        campo->setTag(QString::fromUtf8(d.tag));
        campo->setMaxLength(d.largo);
        campo->setGeometry(PxRect(d.izquierda, d.arriba, d.ancho, kAltoCampo));
        TxtFields.push_back(campo);
    }

    auto* cargar = new QPushButton(QStringLiteral("Cargar"), FrmEnc);
    cargar->setObjectName(QStringLiteral("CmdCargar"));
    // Down to the frame's bottom edge, where the concept field ends too. That
    // leaves room for one line of text inside its border and no more: a skin
    // that pads buttons above and below would cut its caption.
    cargar->setGeometry(PxRect(7560, 1440, 1575, kAltoEncabezado - 1440));
    cargar->setStyleSheet(QStringLiteral("padding-top: 0px; padding-bottom: 0px;"));
    CmdCargar = cargar;

    // Enter and Tab walk the header in the order the cashier fills it.
    const char* orden[] = {"FechaDesde", "FechaHasta", "CajaOrigen", "CajaDestino", "Fecha",
                           "TC",         "SUCURSAL",   "NUMERO",     "LETRA",       "Detalle"};
    QWidget* anterior = nullptr;
    for (const char* nombre : orden) {
        QWidget* campo = Campo(QString::fromUtf8(nombre));
        if (anterior) setTabOrder(anterior, campo);
        anterior = campo;
    }
    setTabOrder(anterior, cargar);
}

void FrmMvPagos::creaGrilla() {
    MSFlexGrid2 = new FlexGrid(centralWidget());
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGeometry(PxRect(0, 3000, 9195, 3465));
    MSFlexGrid1 = new FlexGrid(centralWidget());
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(PxRect(0, 3015, 9195, 3525));
    MSFlexGrid1->hide();
    txtEdit2 = new CampoTexto(centralWidget());
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setFrame(false);
    txtEdit2->setGeometry(PxRect(120, 3360, 855, 195));
    txtEdit2->hide();
    setTabOrder(CmdCargar, MSFlexGrid2);
}

void FrmMvPagos::creaBarrasEstado() {
    StatB = new StatusBar(centralWidget());
    StatB->setObjectName(QStringLiteral("StatB"));
    StatB->setSizeGripEnabled(false);
    for (int i = 1; i <= 4; ++i) StatB->AgregaPanel(QStringLiteral("P%1").arg(i), i == 4 ? 2 : 1);
    StatB->Panel(3)->setText(QStringLiteral("Total:"));
    StatB->setGeometry(PxRect(0, 6480, 9240, 255));
    sbStatusBar = new StatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    AgregaPanelesBarra(*sbStatusBar);
    setStatusBar(sbStatusBar);
}

void FrmMvPagos::conectaEventos() {
    for (int i = 0; i < static_cast<int>(TxtFields.size()); ++i) {
        CampoTexto* campo = TxtFields[i];
        connect(campo, &CampoTexto::GotFocus, this, [this, i] { TxtFields_GotFocus(i); });
        connect(campo, &CampoTexto::LostFocus, this, [this, i] { TxtFields_LostFocus(i); });
        connect(campo, &CampoTexto::MouseDown, this, [this, campo] { TextoActivo = campo; });
        connect(campo, &CampoTexto::KeyDown, this, [this, i](int tecla, Qt::KeyboardModifiers) { TxtFields_KeyDown(i, tecla); });
        connect(campo, &CampoTexto::KeyUp, this,
                [this, i](int tecla, Qt::KeyboardModifiers modificadores) { TxtFields_KeyUp(i, tecla, modificadores); });
        connect(campo, &CampoTexto::Validate, this, [this, i] { TxtFields_Validate(i); });
        if (!campo->DataField().startsWith(QStringLiteral("OBS"), Qt::CaseInsensitive))
            campo->filtroTecla = [campo](int c) { return gUtilFormulario().FiltraTecla(campo, c); };
    }
    UtilFormulario::AsignaFiltro(txtEdit2, UtilFormulario::Filtro::Numero);
    txtEdit2->filtroTecla = [this](int c) {
        TextoActivo = txtEdit2;
        TextPropiedades(txtEdit2, MSFlexGrid2->Col());
        return gUtilFormulario().FiltraTecla(txtEdit2, c);
    };
    connect(txtEdit2, &CampoTexto::GotFocus, this, [this] { txtEdit2_GotFocus(); });
    connect(txtEdit2, &CampoTexto::KeyDown, this, [this](int tecla, Qt::KeyboardModifiers) { txtEdit2_KeyDown(tecla); });

    connect(MSFlexGrid2, &FlexGrid::KeyPress, this, [this](int c) { MSFlexGrid2_KeyPress(c); });
    connect(MSFlexGrid2, &FlexGrid::KeyDown, this, [this](int tecla, Qt::KeyboardModifiers) { MSFlexGrid2_KeyDown(tecla); });
    connect(MSFlexGrid2, &FlexGrid::DblClick, this, [this] { MSFlexGrid2_DblClick(); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(MSFlexGrid2, &FlexGrid::EnterCell, this, [this] { MSFlexGrid2_Click(); });
    connect(MSFlexGrid2, &FlexGrid::GotFocus, this, [this] { MSFlexGrid2_GotFocus(); });
    connect(MSFlexGrid2, &FlexGrid::LeaveCell, this, [this] { MSFlexGrid2_LeaveCell(); });

    for (int i = 0; i < 3; ++i)
        connect(OptProforma[i], &QRadioButton::clicked, this, [this, i] { OptProforma_Click(i); });
    connect(tbarimp, &QToolButton::clicked, this, [this] { tbarimp_ButtonClick(); });
    connect(static_cast<QPushButton*>(CmdCargar), &QPushButton::clicked, this, [this] { CmdCargar_Click(); });
    connect(UtilKit1, &UtilKit::click, this, [this](const QString& tag) { UtilKit1_click(tag); });
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoObtenido, this, [this] { BusquedaCodigo1_CodigoObtenido(); });
    connect(BusquedaCodigo1, &BusquedaCodigo::LostFocus, this, [this] { BusquedaCodigo1_LostFocus(); });
}

// The form's key preview: every key typed in the window passes here before
// the control that has the focus.
bool FrmMvPagos::eventFilter(QObject* watched, QEvent* event) {
    // While a command runs, what is typed or clicked on the form is dropped:
    // the command works on the transfer as it found it. Its own boxes are
    // windows of their own and take their answers.
    if (descartaEntrada(watched, *event)) return true;
    if (event->type() != QEvent::KeyPress) return false;
    auto* tecla = static_cast<QKeyEvent*>(event);
    // A key a control ignores travels up to its parents, the same event:
    // only its first receiver, the control with the focus, previews it. The
    // focus may have moved meanwhile (a lookup or a message box shown by the
    // preview itself) and made a parent the control with the focus: a key
    // press is previewed once, whatever the focus does.
    const quint64 enCurso = Aplicacion::TeclaEnCurso();
    if (enCurso != 0 && enCurso == teclaPrevista_) return false;
    QWidget* foco = QApplication::focusWidget();
    QWidget* destino = foco && foco->window() == this ? foco : this;
    if (watched != destino || !isVisible()) return false;
    teclaPrevista_ = enCurso;
    return Form_KeyDown(tecla->key(), tecla->modifiers());
}

// A key, a click or a move of the user's on the form, at its window or at
// one of its controls.
bool FrmMvPagos::entradaDelFormulario(QObject* receptor, const QEvent& evento) const {
    if (!evento.isInputEvent() && evento.type() != QEvent::ShortcutOverride) return false;
    if (receptor == static_cast<const QObject*>(windowHandle())) return true;
    const auto* control = qobject_cast<const QWidget*>(receptor);
    return control && control->window() == this;
}

// What the user does on the form while a command runs, and the release of a
// key pressed meanwhile, which would otherwise reach the control the command
// left the focus in as a key typed there (F2's opened the date picker).
bool FrmMvPagos::descartaEntrada(QObject* receptor, const QEvent& evento) {
    if (!entradaDelFormulario(receptor, evento)) return false;
    const bool tecla = evento.type() == QEvent::KeyPress || evento.type() == QEvent::KeyRelease;
    const auto* pulsada = tecla ? static_cast<const QKeyEvent*>(&evento) : nullptr;
    if (comandoEnCurso_) {
        if (pulsada && evento.type() == QEvent::KeyPress) teclasDescartadas_.insert(pulsada->key());
        return true;
    }
    if (!pulsada || !teclasDescartadas_.contains(pulsada->key())) return false;
    // A key held since then repeats, dropped too, until it is let go of; a
    // new press of it is the user's (its dropped release went elsewhere).
    if (pulsada->isAutoRepeat()) return true;
    teclasDescartadas_.remove(pulsada->key());
    return evento.type() == QEvent::KeyRelease;
}

CampoTexto* FrmMvPagos::Campo(const QString& campo) const {
    const int indice = gUtilFormulario().IndiceControl(campo, TxtFields);
    if (indice < 0) throw VbError(kErrSubscriptOutOfRange);
    return TxtFields[indice];
}

int FrmMvPagos::opcionSeleccionada() const {
    for (int i = 0; i < 3; ++i)
        if (OptProforma[i]->isChecked()) return i;
    return -1;
}

void FrmMvPagos::seleccionaOpcion(int indice) {
    const bool cambia = !OptProforma[indice]->isChecked();
    OptProforma[indice]->setChecked(true);
    if (cambia) OptProforma_Click(indice);
}

void FrmMvPagos::Form_Load(const QString& parametros) {
    const auto pregunta = [](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QString()); };
    QString connString;
    Lanzamiento lanzamiento;
    RunSteps(
        {[&] {
             FijaEnlacesInicio({[](const QString& conexion, const QString& rutaMascaras) {
                                    gConsulta().gConnString = conexion;
                                    gConsulta().gUsarMascarasConsultas = true;
                                    gConsulta().gRutaMascaraConsultas = rutaMascaras;
                                },
                                [](const QString& rutaApp) { gImpresionReportes().setRutaReportes(rutaApp); }});
             IniciaAplicacion(false, parametros, connString, 3);
         },
         [&] { ConfiguraBarraEstado(*sbStatusBar, QString()); },
         [&] { BusquedaCodigo1->hide(); },
         [&] { UtilKit1->setEstilo(EstiloDelUsuario()); },
         [&] { AplicaSkinFormulario(this, true); },
         [&] { gFuncionesGenerales().PreparaFormulario(this, false); },
         [&] { AsignaIconoFormulario(this); },
         [&] { tbarimp->show(); },
         [&] {
             TablaActiva = QStringLiteral("MV_ASIENTOS");
             AbrirRecordset(TablaActiva);
         },
         [&] { Campo(QStringLiteral("Fecha"))->setText(FechaDeHoy()); },
         [&] { Inicializa(); },
         [&] {
             LblUNOrigen->setText(gUnidadNegocio + QLatin1Char(' ')
                                  + CStr(gDB().DatosTabla(QStringLiteral("v_ta_unidadnegocio"), gUnidadNegocio,
                                                          QStringLiteral("descripcion"), QStringLiteral("Codigo"))));
         },
         [&] { Campo(QStringLiteral("FechaHasta"))->setText(FechaDeHoy()); },
         [&] {
             Campo(QStringLiteral("CajaOrigen"))->setText(VbTrim(gCaja));
             LblDescCaja1->setText(CStr(gDB().DatosTabla(QStringLiteral("V_TA_Cajas"), VbTrim(gCaja),
                                                         QStringLiteral("Descripcion"), QStringLiteral("IdCajas"))));
         },
         [&] {
             for (QRadioButton* opcion : OptProforma) opcion->setVisible(gUsaFacturaProforma);
             seleccionaOpcion(2);
         },
         [&] { leeUsuario(); },
         [&] {
             lanzamiento = LeeMarcasLanzamiento(gParametroAdicional, pregunta);
             gParametroAdicional = lanzamiento.resto;
             aplicaMarcas(lanzamiento);
         },
         [&] {
             // A marker whose reading the user left ends the load there.
             if (lanzamiento.interrumpido) return;
             CampoTexto* hasta = Campo(QStringLiteral("FechaHasta"));
             if (hasta->text().isEmpty()) hasta->setText(FechaDeHoy());
         },
         [&] { enfocaPrimerCampo(); }},
        pregunta);
}

// The keys go to the first field of the header's walk order ("Saldos
// Desde" on) that the user may type in, whoever started the program: left
// to the window, they would go to the first control that takes the focus,
// an option button when the options are shown.
void FrmMvPagos::enfocaPrimerCampo() {
    for (QWidget* w = Campo(QStringLiteral("FechaDesde")); w != this; w = w->nextInFocusChain()) {
        auto* campo = qobject_cast<CampoTexto*>(w);
        if (indiceDe(campo) < 0 || !campo->isEnabled()) continue;
        enfocaCampoReiniciado(indiceDe(campo));
        return;
    }
}

// The user's own row: the box the user works with from here on and the
// blind-count flag. The origin field keeps the box the suite's menu or the
// point of sale chose; only a central administrator may change it.
void FrmMvPagos::leeUsuario() {
    auto usuario = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + SqlTextLiteral(gUsuarioLogeado),
                         usuario);
    if (usuario->State() != 0 && !usuario->EOF_()) {
        gCaja = CStr(gFuncionesGenerales().ValorSinNulo(usuario->Fields(QStringLiteral("IdCaja")).Value()));
        const Variant ciego = usuario->Fields(QStringLiteral("cierreciego")).Value();
        CierreCiego = !ciego.isNull() && ValorLogico(CStr(ciego), false);
    }
    gDB().CierraRecordset(usuario);
}

void FrmMvPagos::aplicaMarcas(const Lanzamiento& lanzamiento) {
    DesdePDV = false;
    BlanqueaEfectivo = false;
    for (const MarcaLanzamiento& marca : lanzamiento.marcas) {
        DesdePDV = true;
        if (marca.tipo == MarcaTipo::DesdePdv) BlanqueaEfectivo = true;
        seleccionaOpcion(marca.tipo == MarcaTipo::DesdeComprof ? 1 : 2);
        if (!marca.completa) return;
        if (marca.tipo == MarcaTipo::DesdeComanda) CptesPDV = marca.cptes;
        llenaYCarga(marca);
        if (marca.tipo == MarcaTipo::DesdeComanda) {
            Campo(QStringLiteral("CajaDestino"))->setEnabled(true);
            Campo(QStringLiteral("FechaDesde"))->setEnabled(false);
            Campo(QStringLiteral("FechaHasta"))->setEnabled(false);
        }
        if (marca.tipo != MarcaTipo::DesdeComprof && gUsaFacturaProforma)
            for (QRadioButton* opcion : OptProforma) opcion->setEnabled(true);
    }
}

void FrmMvPagos::llenaYCarga(const MarcaLanzamiento& marca) {
    CampoTexto* origen = Campo(QStringLiteral("CajaOrigen"));
    origen->setText(marca.caja);
    origen->setEnabled(false);
    Campo(QStringLiteral("FechaDesde"))->setText(marca.desde);
    Campo(QStringLiteral("FechaDesde"))->setEnabled(true);
    Campo(QStringLiteral("FechaHasta"))->setText(marca.hasta);
    Campo(QStringLiteral("FechaHasta"))->setEnabled(false);
    Campo(QStringLiteral("Fecha"))->setText(marca.hasta);
    CmdCargar_Click();
    Campo(QStringLiteral("Detalle"))->setText(QStringLiteral("Remesas (") + VbTrim(origen->text()) + QLatin1Char('-')
                                              + VbTrim(Campo(QStringLiteral("CajaDestino"))->text())
                                              + QLatin1Char(')'));
}

void FrmMvPagos::Inicializa() {
    // The fields are reset: the one the focus leaves next holds nothing of
    // the user's to check (a letter typed before "Grabar" would put the
    // cleared form back in detail mode).
    for (CampoTexto* campo : TxtFields) campo->CausesValidation = false;
    // The reset proposes the next voucher: a proposal another workstation
    // took meanwhile moves on in silence, and is no number assigned to tell;
    // nor is a number assigned to the transfer it clears.
    const QScopedValueRollback<bool> reinicio(reiniciando_, true);
    const auto olvidaAviso = qScopeGuard([&] { NroAsignado.clear(); });
    RunSteps(
        {[&] { gUtilFormulario().InicializaCampos(TxtFields, TablaActiva, gDB().gConnString); },
         [&] { InicializaGrids(); },
         [&] { Campo(QStringLiteral("TC"))->setText(VbTrim(Cfg(QStringLiteral("EQU_VTX_Remesas")))); },
         [&] { Campo(QStringLiteral("LETRA"))->setText(QStringLiteral("X")); },
         [&] { Campo(QStringLiteral("CajaDestino"))->setText(CajaDestino()); },
         [&] {
             auto caja = std::make_shared<ado::Recordset>();
             if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_Cajas"), CajaDestino(), QStringLiteral("IdCajas"), caja))
                 return;
             LblDescCaja2->setText(
                 CStr(gFuncionesGenerales().ValorSinNulo(caja->Fields(QStringLiteral("Descripcion")).Value())));
             LblUNDestino->setText(unidadDeCaja(caja, true));
             gDB().CierraRecordset(caja);
         },
         [&] {
             CampoValida(Campo(QStringLiteral("TC")));
             CampoValida(Campo(QStringLiteral("LETRA")));
         },
         [&] { DetalleOn(false); }},
        [](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QStringLiteral("Inicializa")); });
}

// The focus to a header field of the form just reset: checked when the
// user leaves it, as a field entered anew, also when it had the focus or
// the window is not active yet (the field gets the focus back with it).
void FrmMvPagos::enfocaCampoReiniciado(int indice) {
    CampoTexto* campo = TxtFields[static_cast<size_t>(indice)];
    campo->setFocus(Qt::OtherFocusReason);
    campo->CausesValidation = true;
}

// The unit label of a box's row: the unit code, four blanks and the unit's
// description; a box without a unit counts as unit "   1" when asked to.
QString FrmMvPagos::unidadDeCaja(const RecordsetPtr& caja, bool porDefecto) {
    QString unidad = CStr(gFuncionesGenerales().ValorSinNulo(caja->Fields(QStringLiteral("UnidadNegocio")).Value()));
    if (porDefecto && VbTrim(unidad).isEmpty()) unidad = QStringLiteral("   1");
    return unidad + QStringLiteral("    ")
           + CStr(gDB().DatosTabla(QStringLiteral("v_ta_unidadnegocio"), unidad, QStringLiteral("Descripcion"),
                                   QStringLiteral("Codigo")));
}

QString FrmMvPagos::CajaDestino() {
    QString caja;
    RunStepsGoingOn({[&] {
        caja = VbTrim(CStr(gFuncionesGenerales().ValorSinNulo(Variant(Cfg(QStringLiteral("TPV_CAJADESTINO"))))));
    }});
    return caja;
}

void FrmMvPagos::DetalleOn(bool Off) {
    UtilKit1->setNuevoEnabled(false);
    UtilKit1->setBorrarEnabled(false);
    UtilKit1->setGrabarEnabled(Off);
    UtilKit1->setCancelarEnabled(Off);
    UtilKit1->setCerrarEnabled(!Off);
    for (QRadioButton* opcion : OptProforma) opcion->setEnabled(!Off);
    UtilKit1->setReporteEnabled(false);
    Campo(QStringLiteral("CajaOrigen"))->setEnabled(!Off);
    Campo(QStringLiteral("CajaDestino"))->setEnabled(!Off);
    Campo(QStringLiteral("Fecha"))->setEnabled(true);
    if (!EsAdminCentral(gUsuarioLogeado)) Campo(QStringLiteral("CajaOrigen"))->setEnabled(false);
}

void FrmMvPagos::AbrirRecordset(const QString& lTablaActiva) {
    RunSteps({[&] {
                 if (!RsTablaActiva) RsTablaActiva = std::make_shared<ado::Recordset>();
                 gDB().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva, RsTablaActiva, {}, 2, 3);
             }},
             [](const VbError& e) { return gFuncionesGenerales().DialogoError(e, QStringLiteral("Abrir Recordser")); });
}

void FrmMvPagos::Form_Unload() {
    hide();
    EndProgram(0);
}

void FrmMvPagos::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

}  // namespace qz
