/*
 * The list dialog of the lookups. Form_Load runs the statement, but only a single reading SELECT,
 * and Encolumnar builds one column and one search box per field. Leer then reads every row into
 * the model in one batch, after which the sort is applied, the first filter is typed in, the
 * recordset is closed, and column widths from the widths file size the window. CargaOpciones lets
 * the same dialog serve as an option picker with no query. The search boxes live in picFields, and
 * ubicaCajas keeps them over their columns on every resize and scroll. Form_Unload saves the
 * widths and empties the model.
 */
#include "lookup/Lib_FrmCons3.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/AvisoAlOperador.h"
#include "core/Settings.h"
#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/ReglasLista.h"
#include "lookup/SentenciaConsulta.h"
#include "outside/components/FormLayout.h"
#include "outside/components/NumberReading.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace qz {

namespace {

// Error number that Encolumnar passes over silently; any other error there is shown to the user.
constexpr int kErrCajaExistente = 360;
const QString kAvisoOperador = QStringLiteral("Aviso al operador");

// Either table name anywhere in the statement makes Encolumnar rename the price headers; this
// differs from EsListaArticulos_, which looks for "articulos".
bool EsSentenciaDeArticulos(const QString& sql) {
    return InStrText(1, sql, QStringLiteral("V_MA_ARTICULOS")) > 0 ||
           InStrText(1, sql, QStringLiteral("STK_MA_ARTICULOS")) > 0;
}

// A field's value as the list shows it: Null as "", numbers with the
// workstation's decimal separator. The value is handed over: a text is moved
// out of it, not copied.
QString TextoValor(Variant valor, const QLocale& locale) {
    // Example: a Double 3.5 on a workstation whose decimal point is a comma shows "3,5"; other
    // types go through CStr unchanged.
    if (valor.isNull() || valor.isEmpty()) return {};
    switch (valor.type()) {
    case VarType::Currency:
    case VarType::Double:
        return CStr(valor).replace(u'.', locale.decimalPoint());
    default:
        return CStr(std::move(valor));
    }
}

// Compares each field name with the trimmed wanted name through EqualsText; it gives -1 when no
// field matches, and Leer then leaves the related feature off.
int CampoDeNombre(ado::Recordset& rs, const QString& nombre) {
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (EqualsText(rs.Fields(i).Name(), VbTrim(nombre))) return i;
    return -1;
}

}  // namespace

// rs_ is handed to the database object, which opens and closes it. Sizes throughout are given in
// twips and turned into pixels by Px.
Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : DialogoConsulta(parent), rs_(std::make_shared<ado::Recordset>()) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    creaControles();
    resize(Px(7245), Px(5115));
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

void Lib_FrmCons3::creaControles() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(Px(60), Px(60), Px(60), Px(60));
    raiz->setSpacing(Px(45));

    auto* arriba = new QHBoxLayout;
    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdNuevo->setMinimumSize(Px(1095), Px(375));
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("background-color: rgb(255,192,128);"));
    Label1->setMinimumHeight(Px(375));
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    // Marcar is shown only in check mode, by Form_Load or CargaOpciones.
    CmdTodos->hide();
    arriba->addWidget(CmdNuevo);
    arriba->addWidget(Label1, 1);
    arriba->addWidget(CmdTodos);
    raiz->addLayout(arriba);

    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    // Two pixels taller than a search box, so each box, placed at y 1, has one pixel above and one
    // below.
    picFields->setFixedHeight(Px(315) + 2);
    raiz->addWidget(picFields);

    modelo_ = new ModeloConsulta(this);
    ListView1 = new QTableView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(modelo_);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setTabKeyNavigation(false);
    ListView1->setWordWrap(false);
    ListView1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(ListView1->font()).height() + 6);
    ListView1->horizontalHeader()->setSectionsClickable(true);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont letra = ListView1->font();
    letra.setBold(true);
    letra.setPointSize(10);
    ListView1->setFont(letra);
    // The row height is set again for the bold 10-point font, because the first setting measured
    // the font before the change.
    ListView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(letra).height() + 6);
    raiz->addWidget(ListView1, 1);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // "Aceptar" 100 twips from the window's left edge, "Nueva Busqueda" 150
    // from its right edge.
    auto* botones = new QHBoxLayout(Frame1);
    // The root layout's 60-twip margin is taken off, so that these distances count from the
    // window's edge.
    botones->setContentsMargins(Px(100 - 60), 0, Px(150 - 60), 0);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva}) b->setMinimumSize(Px(1695), Px(375));
    botones->addWidget(CmdAceptar);
    botones->addStretch(1);
    botones->addWidget(CmdCancelar);
    botones->addStretch(1);
    botones->addWidget(CmdNueva);
    raiz->addWidget(Frame1);

    for (QWidget* w : std::initializer_list<QWidget*>{ListView1, CmdNuevo, CmdTodos, CmdAceptar, CmdCancelar, CmdNueva})
        w->installEventFilter(this);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    // A double click accepts, just like the Aceptar button.
    connect(ListView1, &QTableView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int columna) { ListView1_ColumnClick(columna); });
    // The boxes follow their columns when a column is resized or the list scrolls sideways.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ubicaCajas(); });
    connect(ListView1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ubicaCajas(); });

    // The first box exists before any query, so the tab order and FiltroInicial have a box to use;
    // Encolumnar replaces its DataField.
    cajaBusqueda(0)->setProperty("DataField", QStringLiteral("IdArticulo"));
    setTabOrder(CmbSearch[0], ListView1);
}

// Creates boxes up to the index on demand and returns the one asked for. Each new box comes after
// the previous one in the tab order and before the list, and reports its own index to
// CmbSearch_Change. Asking for index 3 when one box exists creates boxes 1, 2 and 3.
QLineEdit* Lib_FrmCons3::cajaBusqueda(int indice) {
    while (static_cast<int>(CmbSearch.size()) <= indice) {
        const int n = static_cast<int>(CmbSearch.size());
        auto* caja = new QLineEdit(picFields);
        caja->setObjectName(QStringLiteral("CmbSearch%1").arg(n));
        caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        caja->setFixedHeight(Px(315));
        caja->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255,255,255); }"));
        caja->installEventFilter(this);
        connect(caja, &QLineEdit::textChanged, this, [this, n] { CmbSearch_Change(n); });
        if (n > 0) setTabOrder(CmbSearch.back(), caja);
        CmbSearch.push_back(caja);
        setTabOrder(caja, ListView1);
    }
    return CmbSearch[static_cast<size_t>(indice)];
}

void Lib_FrmCons3::Form_Load() {
    const ErrorAnswer pregunta = PreguntaAviso(QStringLiteral("FORM_LOAD"));
    const bool preparada = RunSteps(
        {
            [&] { EsListaArticulos_ = InStrText(1, sql, QStringLiteral("articulos")) > 0; },
            [&] {
                // The results start as empty lists rather than nothing, so that a cancel can later
                // be told apart by cmdCancelar_Click resetting them.
                Valores = QStringList();
                Cantidades = QStringList();
            },
            [&] { modelo_->vacia(); },
        },
        pregunta);
    // When these steps do not all complete, the load stops before any statement runs.
    if (!preparada) return;
    // An empty statement, as with the option pickers, only lays out the form.
    if (VbTrim(sql).isEmpty()) {
        fg_.PreparaFormulario(this, false);
        return;
    }
    // UsarUDBC picks the second database object until Form_Unload sets it back to false.
    DB_Dll& db = UsarUDBC ? gDB2() : gDB();
    bool abierta = false;
    const bool completa = RunSteps(
        {
            [&] {
                sql += u' ';
                TablaConsulta_ = TablaDeSentencia(sql);
                // SqlInicial_ keeps the first statement this dialog ran, while SqlActual_ keeps
                // the latest one.
                if (SqlInicial_.isEmpty()) SqlInicial_ = sql;
                SqlActual_ = sql;
            },
            [&] {
                // Only one reading statement ever runs here, whatever the
                // statement was built from.
                if (!EsLecturaUnica(sql)) {
                    MsgBox(QStringLiteral("La consulta no es una única sentencia SELECT y no se ejecuta.\n") + sql,
                           vbCritical, kAvisoOperador);
                    return;
                }
                db.AbrirRecordset(sql, rs_, {}, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                // A statement that did not open has been reported by the database object.
                abierta = rs_->State() == ado::adStateOpen;
            },
            [&] {
                modelo_->setMarcable(CheckBoxes);
                CmdTodos->setVisible(CheckBoxes);
            },
            [&] {
                // When the statement did not open, no columns or rows are built, but the sorting,
                // filter, closing and layout steps still run.
                if (!abierta) return;
                Encolumnar();
                Leer(1, 0);
            },
            [&] {
                // Column and direction keep whatever earlier sorts set; ordenActivo_ only turns
                // sorting on or off.
                ordenActivo_ = OrdenarPorLwv;
                aplicaOrden();
                if (modelo_->rowCount() > 0) seleccionaFila(0);
            },
            [&] {
                if (VbTrim(FiltroInicial).isEmpty()) return;
                // setText calls CmbSearch_Change only when the text changes, so an equal text
                // calls it directly to filter anyway.
                if (CmbSearch[0]->text() == FiltroInicial) CmbSearch_Change(0);
                else CmbSearch[0]->setText(FiltroInicial);
            },
            [&] { db.CierraRecordset(rs_); },
            [&] {
                LeerAnchosColumnas();
                CalcularAncho();
            },
            [&] { fg_.PreparaFormulario(this, false); },
        },
        pregunta);
    // If any step failed, the boxes are still placed over whatever columns exist.
    if (!completa) ubicaCajas();
}

void Lib_FrmCons3::Encolumnar() {
    QStringList encabezados;
    std::vector<int> anchos;
    const QFontMetrics medida(ListView1->font());
    const QFontMetrics medidaTitulo(ListView1->horizontalHeader()->font());
    const bool deArticulos = EsSentenciaDeArticulos(sql);
    // An article statement's headers PRECIO1 to PRECIO8 take their text from setting NOM_PCLASEn
    // of group DATOS, keeping the digit: PRECIO3 shows NOM_PCLASE3.
    static const QRegularExpression precio(QStringLiteral("^PRECIO([1-8])$"), QRegularExpression::CaseInsensitiveOption);
    try {
        for (int b = 0; b < rs_->Fields().Count(); ++b) {
            ado::Field& campo = rs_->Fields(b);
            // Width in characters is the defined size, or 12 for currency and numeric fields,
            // capped at 60, then plus 10 with "@10" on a statement that is not an article one. A
            // 100-character text gives 60, or 70 with "@10".
            int w = campo.DefinedSize();
            if (campo.Type() == ado::adCurrency || campo.Type() == ado::adNumeric) w = 12;
            QLineEdit* caja = cajaBusqueda(b);
            caja->setProperty("DataField", campo.Name());
            caja->show();
            w = std::min(w, 60);
            QString titulo = campo.Name();
            if (deArticulos) {
                if (const auto m = precio.match(titulo); m.hasMatch()) {
                    QString aux;
                    titulo = Cfg(QStringLiteral("NOM_PCLASE") + m.captured(1), aux, QStringLiteral("DATOS"));
                }
            } else if (EqualsText(ValoresDefault, QStringLiteral("@10"))) {
                w += 10;
            }
            encabezados << titulo;
            // The header stays readable on a narrow column.
            anchos.push_back(std::max(medida.horizontalAdvance(QString(std::max(w, 0), u'X')) + Px(120),
                                      medidaTitulo.horizontalAdvance(titulo) + Px(360)));
        }
    } catch (const VbError& error) {
        // An error ends the loop, and the columns read up to that point are still used.
        if (error.number != kErrCajaExistente) MsgBox(error.description, vbOKOnly, QString());
    }
    // In check mode the first column also holds the check box.
    if (CheckBoxes && !anchos.empty()) anchos[0] += ListView1->style()->pixelMetric(QStyle::PM_IndicatorWidth) + Px(90);
    modelo_->reinicia(encabezados);
    for (int i = 0; i < static_cast<int>(anchos.size()); ++i) ListView1->setColumnWidth(i, anchos[static_cast<size_t>(i)]);
    // Boxes past the last column are hidden, except the first, which stays even when there are no
    // columns.
    for (size_t i = encabezados.size(); i < CmbSearch.size(); ++i)
        if (i > 0) CmbSearch[i]->hide();
}

// Reads the rest of the open recordset into the model as one batch; both parameters are ignored.
void Lib_FrmCons3::Leer(int, int) {
    ado::Recordset& rs = *rs_;
    if (rs.BOF() && rs.EOF_()) return;
    const int campos = rs.Fields().Count();
    // Stock colouring needs both a PUNTOPEDIDO and a Stock field; with either missing, the row
    // keeps the model's default colour.
    const int puntoPedido = EsListaArticulos_ ? CampoDeNombre(rs, QStringLiteral("PUNTOPEDIDO")) : -1;
    const int stock = EsListaArticulos_ ? CampoDeNombre(rs, QStringLiteral("Stock")) : -1;
    // Pre-ticks compare the returned column; without one, the first.
    const int clave = VbTrim(CampoDevuelto).isEmpty() ? 0 : CampoDeNombre(rs, CampoDevuelto);
    const bool colorea = EqualsText(MuestraStock, QStringLiteral("SI")) && EsListaArticulos_;
    const QLocale& locale = fg_.locale();
    std::vector<ModeloConsulta::Fila> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    const ErrorAnswer pregunta = PreguntaAviso(QStringLiteral("FORM_LOAD"));
    // The same steps for every row, made once: a list of a thousand rows
    // would otherwise make them a thousand times.
    ModeloConsulta::Fila fila;
    const std::vector<Step> pasos{
        [&] {
            if (puntoPedido < 0 || stock < 0) return;
            const int nivel = NivelStock(ReadStoredAmount(rs.Fields(puntoPedido).Value()),
                                         ReadStoredAmount(rs.Fields(stock).Value()));
            const Variant* colores[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
            // NivelStock compares the PUNTOPEDIDO and Stock amounts, and the level it returns
            // picks one of StkNivel1 to StkNivel4. A colour is set only when MuestraStock is "SI"
            // on an article list with more than one column.
            if (colorea && campos > 1) fila.color = ColorDeNivel(*colores[nivel - 1]);
        },
        [&] {
            fila.celdas.reserve(campos);
            // A Null reads as an empty text.
            fila.celdas << VbTrim(TextoValor(rs.Fields(0).Value(), locale));
            for (int i = 1; i < campos; ++i)
                fila.celdas << fg_.FormatoCodigo(TextoValor(rs.Fields(i).Value(), locale));
        },
        [&] {
            if (!CheckBoxes || clave < 0) return;
            const Variant valor = rs.Fields(clave).Value();
            // A row is ticked when EsValorDefault finds its key value in ValoresDefault; a Null
            // key is never ticked.
            fila.marcada = !valor.isNull() && EsValorDefault(TextoValor(valor, locale), ValoresDefault);
        },
        [&] { filas.push_back(std::move(fila)); },
        [&] { rs.MoveNext(); },
    };
    bool sigue = true;
    while (sigue && !rs.EOF_()) {
        // Each row starts fresh, so colour, cells and tick never carry over from the previous row.
        fila = ModeloConsulta::Fila();
        // When RunSteps returns false, reading stops, and the rows gathered so far are still
        // added.
        sigue = RunSteps(pasos, pregunta);
    }
    modelo_->agregaFilas(std::move(filas));
}

// Shows the sort arrow only while sorting is on, then sorts the model by the kept column and
// direction.
void Lib_FrmCons3::aplicaOrden() {
    QHeaderView* encabezado = ListView1->horizontalHeader();
    encabezado->setSortIndicatorShown(ordenActivo_);
    if (!ordenActivo_) return;
    const Qt::SortOrder orden = ordenAscendente_ ? Qt::AscendingOrder : Qt::DescendingOrder;
    encabezado->setSortIndicator(columnaOrden_, orden);
    modelo_->sort(columnaOrden_, orden);
}

QString Lib_FrmCons3::rutaAnchos() const { return ProgramFile(QStringLiteral("CONSULTASLEN.QZD")); }

void Lib_FrmCons3::LeerAnchosColumnas() {
    const QString ruta = rutaAnchos();
    if (!QFileInfo::exists(ruta)) return;
    // Widths for Stk_ma_articulos are filed under VT_MA_ARTICULOS. Because TablaConsulta_ itself
    // changes, later saves use that name too.
    if (EqualsText(TablaConsulta_, QStringLiteral("Stk_ma_articulos"))) TablaConsulta_ = QStringLiteral("VT_MA_ARTICULOS");
    const AnchosLeidos leidos = LeeAnchosColumnas(ruta, TablaConsulta_, modelo_->columnCount());
    for (int i = 0; i < static_cast<int>(leidos.anchos.size()); ++i)
        if (const auto& twips = leidos.anchos[static_cast<size_t>(i)]) ListView1->setColumnWidth(i, Px(*twips));
    // A damaged file is nothing the user can mend from here: the widths read
    // before the damage stand, and the error log says it once per lookup
    // (F5, "Nueva Busqueda" and a date sort read the file again).
    if (leidos.problema.isEmpty() || anchosDanadosAnotados_) return;
    anchosDanadosAnotados_ = true;
    AnotaErrorLog(gDB().RutaLogErrores(),
                  ErrorLogLine(QDateTime::currentDateTime(), QStringLiteral("LeerAnchosColumnas"),
                               QStringLiteral("El archivo de anchos de columna ") + ruta +
                                   QStringLiteral(" no se pudo leer entero: ") + leidos.problema +
                                   QStringLiteral(". Se usan los anchos leídos antes de esa línea."),
                               0));
}

// Saves only when GrabarCfg is set. Pixel widths times 15 become the twips LeerAnchosColumnas
// reads back, and CONSULTASLEN.AUX is passed along for the write.
void Lib_FrmCons3::GrabarAnchosColumnas() {
    if (!GrabarCfg) return;
    std::vector<int> anchos;
    for (int i = 0; i < modelo_->columnCount(); ++i) anchos.push_back(ListView1->columnWidth(i) * 15);
    GrabaAnchosColumnas(rutaAnchos(), ProgramFile(QStringLiteral("CONSULTASLEN.AUX")), TablaConsulta_, anchos);
}

// Sizes the window from its columns: their sum plus 360 twips and the list's frame. Within 360
// twips of the screen's width it takes the screen less 480 twips, otherwise the list plus 280
// twips, and never less than the layout's minimum.
void Lib_FrmCons3::CalcularAncho() {
    int total = 0;
    for (int i = 0; i < modelo_->columnCount(); ++i) total += ListView1->columnWidth(i);
    ubicaCajas();
    const int lista = total + Px(360) + 2 * ListView1->frameWidth();
    const int anchoPantalla = anchoDePantalla();
    int ancho = lista + Px(360) >= anchoPantalla ? anchoPantalla - Px(480) : lista + Px(280);
    ancho = std::max(ancho, minimumSizeHint().width());
    resize(ancho, height());
}

// Turns the dialog into a picker: one column headed by Titulo, no query, no new-search buttons,
// and rows ticked from marcadas when conMarcas is set.
void Lib_FrmCons3::CargaOpciones(const QString& Titulo, const QStringList& opciones, const std::vector<bool>& marcadas,
                                 bool conMarcas, int largoMayor) {
    RunStepsGoingOn({
        [&] {
            setWindowTitle(Titulo);
            CmdNueva->hide();
            CmdNuevo->hide();
            OrdenarPorLwv = true;
            sql.clear();
            gConnString.clear();
            // The value wanted back is the single column's, so its header, the title, names it.
            CampoDevuelto = Titulo;
            CheckBoxes = conMarcas;
            modelo_->setMarcable(conMarcas);
            CmdTodos->setVisible(conMarcas);
        },
        [&] {
            modelo_->reinicia({Titulo});
            ListView1->horizontalHeader()->setStretchLastSection(true);
            cajaBusqueda(0)->setProperty("DataField", Titulo);
        },
        [&] {
            std::vector<ModeloConsulta::Fila> filas;
            for (int i = 0; i < opciones.size(); ++i) {
                // An option with no flag in marcadas counts as unticked.
                const bool marcada = conMarcas && i < static_cast<int>(marcadas.size()) && marcadas[size_t(i)];
                filas.push_back({{opciones[i]}, marcada, {}});
            }
            modelo_->agregaFilas(std::move(filas));
            if (modelo_->rowCount() > 0) seleccionaFila(0);
        },
        [&] {
            const int anchoPantalla = anchoDePantalla();
            // 120 twips per character of the longest text, capped at the screen's width; a
            // 30-character option asks for 3600 twips.
            const int ancho = Px(120 * largoMayor);
            resize(ancho < anchoPantalla ? ancho : anchoPantalla, height());
            ubicaCajas();
        },
    });
}

int Lib_FrmCons3::anchoDePantalla() const {
    // Uses the dialog's screen, else the primary one, and 19200 twips when there is no screen at
    // all.
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry().width() : Px(19200);
}

void Lib_FrmCons3::ubicaCajas() {
    const QHeaderView* encabezado = ListView1->horizontalHeader();
    const int columnas = modelo_->columnCount();
    // Offset that turns a header section's viewport position into a position inside picFields,
    // allowing for the list's frame.
    const int origen = ListView1->geometry().x() - picFields->geometry().x() + ListView1->frameWidth();
    for (int i = 0; i < static_cast<int>(CmbSearch.size()); ++i) {
        QLineEdit* caja = CmbSearch[static_cast<size_t>(i)];
        // Boxes beyond the columns keep their place; Encolumnar hides all of them but the first.
        if (i >= columnas) continue;
        // Each box spans its column less 3 pixels, and moves with horizontal scrolling through the
        // section's viewport position.
        caja->setGeometry(origen + encabezado->sectionViewportPosition(i), 1,
                          std::max(encabezado->sectionSize(i) - 3, 0), Px(315));
    }
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    ubicaCajas();
}

void Lib_FrmCons3::Form_Unload() {
    // The choice of the second database object ends when the dialog unloads.
    UsarUDBC = false;
    try {
        // A failure to save the widths is shown to the user, and the model is emptied anyway.
        GrabarAnchosColumnas();
    } catch (const VbError& error) {
        MsgBox(error.description, vbCritical, QStringLiteral("Aviso al Operador"));
    }
    modelo_->vacia();
}

}  // namespace qz
