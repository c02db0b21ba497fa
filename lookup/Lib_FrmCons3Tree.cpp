/*
 * Shows the rows of a query as a tree of codes under one "Consulta..." root, with a search box
 * that jumps to the first matching node and an F5 key that narrows the query by description.
 * Form_Load empties Valores and the tree, then construye picks a builder. When sql mentions
 * v_ta_familias, the builder takes each parent from the statement's third column; otherwise
 * PadresPorPrefijo derives parents from code prefixes. Each node keeps "A" + code under
 * Qt::UserRole. nodo and claveDe search and read that key, and CmdAceptar_Click strips the "A" to
 * look the code up in a table. agregaNodo and TreeV_NodeCheck share propagando_, so that inserting
 * nodes or cascading ticks does not start another cascade.
 */
#include "lookup/Lib_FrmCons3Tree.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/AvisoAlOperador.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "db/SqlQuotes.h"
#include "outside/components/FormLayout.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace qz {

namespace {

// Error numbers thrown for a repeated code or a missing parent node; they reach the operator
// through the PreguntaAviso answer handed to RunSteps.
constexpr int kErrClaveRepetida = 35602;
constexpr int kErrNodoInexistente = 35601;
// Depth limit of the tick cascade in TreeV_NodeCheck: descendants more than this many levels below
// the ticked node keep their own state.
constexpr int kNivelesMarcados = 6;
constexpr int kRolClave = Qt::UserRole;
// Prefix of every node key; the root's key is this alone, so claveDe(...).mid(1) gives the code,
// or an empty string for the root.
const QString kRaiz = QStringLiteral("A");

}  // namespace

// Example: codes "1","10","101","2","1" give -1, 0, 1, -1, -2. A repeated code is not inserted
// into vistos, so later children still find the first occurrence. A parent index is always smaller
// than its child's index, because only earlier codes are ever in vistos.
std::vector<int> PadresPorPrefijo(const QStringList& codigos) {
    std::vector<int> padres;
    QHash<QString, int> vistos;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString clave = codigos[i].toUpper();
        if (vistos.contains(clave)) {
            padres.push_back(-2);
            continue;
        }
        int padre = -1;
        // Tries the longest proper prefix first and stops at the first hit, so "1000" finds "1"
        // even when "10" and "100" are absent. A one-character code never enters the loop and
        // stays at -1.
        for (qsizetype largo = clave.size() - 1; largo > 0 && padre < 0; --largo)
            padre = vistos.value(clave.left(largo), -1);
        padres.push_back(padre);
        vistos.insert(clave, i);
    }
    return padres;
}

// Sorting by IdFamilia puts a parent, whose code compares lower, before its children.
// ArmarTreeVFamilias needs that order, because it looks parents up only among the nodes already
// added.
QString SentenciaFamilias() {
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
           QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
           QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                          "Len(LTrim(RTrim(b.IdFamilia)))) ") +
           QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                          "ORDER BY IdFamilia");
}

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : DialogoConsulta(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    creaControles();
    resize(Px(5910), Px(4755));
}

void Lib_FrmCons3Tree::creaControles() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(Px(60), Px(60), Px(60), Px(60));
    CmbSearch = new QLineEdit(this);
    CmbSearch->setObjectName(QStringLiteral("CmbSearch"));
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // The filter lets F5 and the arrow keys reach eventFilter before the line edit consumes them.
    CmbSearch->installEventFilter(this);
    raiz->addWidget(CmbSearch);
    TreeV = new QTreeWidget(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    TreeV->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stretch factor 1 gives the tree all the extra height when the dialog grows.
    raiz->addWidget(TreeV, 1);
    auto* botones = new QHBoxLayout;
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva}) {
        b->setMinimumSize(Px(1695), Px(495));
        botones->addWidget(b);
    }
    raiz->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    // itemChanged fires for every change to an item, including each setCheckState of the cascade;
    // TreeV_NodeCheck filters these with propagando_ and CheckBoxes.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* nodo, int) { TreeV_NodeCheck(nodo); });
    // Every edit re-runs the incremental search, so the current node follows each keystroke.
    connect(CmbSearch, &QLineEdit::textChanged, this, [this] { CmbSearch_Change(); });
}

void Lib_FrmCons3Tree::alAbrir() {
    CenterOnScreen(*this);
    CmbSearch->setFocus();
}

bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento) {
    // Returning true swallows the key, so an arrow press only moves focus to the tree and does not
    // also move its selection.
    if (objeto == CmbSearch && evento->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_F5:
            refina();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            TreeV->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Valores becomes an engaged empty list rather than no value, so a later check-mode accept appends
// to a fresh list.
void Lib_FrmCons3Tree::Form_Load() {
    RunSteps(
        {
            [&] { Valores = QStringList(); },
            [&] { TreeV->clear(); },
            [&] { construye(); },
        },
        PreguntaAviso(QStringLiteral("FORM_LOAD")));
}

void Lib_FrmCons3Tree::construye() {
    // The match is by substring anywhere in sql. ArmarTreeVFamilias replaces sql with
    // SentenciaFamilias, which still names V_TA_FAMILIAS, so later rebuilds keep choosing the
    // family builder.
    if (InStrText(1, sql, QStringLiteral("v_ta_familias")) > 0) ArmarTreeVFamilias();
    else ArmarTreeVAutomatico();
}

// Clears the tree first, so a rebuild through CmdNueva_Click or refina never leaves a second root
// or stale nodes.
QTreeWidgetItem* Lib_FrmCons3Tree::agregaRaiz() {
    TreeV->clear();
    auto* raiz = new QTreeWidgetItem(QStringList{QStringLiteral("Consulta...")});
    raiz->setData(0, kRolClave, kRaiz);
    // The check state is set before the item joins the tree, so this emits no itemChanged.
    if (CheckBoxes) raiz->setCheckState(0, Qt::Unchecked);
    TreeV->addTopLevelItem(raiz);
    raiz->setExpanded(true);
    return raiz;
}

QTreeWidgetItem* Lib_FrmCons3Tree::agregaNodo(QTreeWidgetItem* padre, const QString& codigo,
                                              const QString& descripcion) {
    // The text is "code - description"; CmbSearch_Change splits it again at the first '-', so a
    // code that itself contains a hyphen is matched partly as description.
    auto* hijo = new QTreeWidgetItem(QStringList{codigo + QStringLiteral(" - ") + descripcion});
    hijo->setData(0, kRolClave, kRaiz + codigo);
    if (CheckBoxes) hijo->setCheckState(0, Qt::Unchecked);
    propagando_ = true;
    padre->addChild(hijo);
    propagando_ = false;
    return hijo;
}

// Opens the statement and reads all its rows at once.
std::vector<Lib_FrmCons3Tree::FilaArbol> Lib_FrmCons3Tree::leeFilas(bool conPadre) {
    std::vector<FilaArbol> filas;
    auto rs = std::make_shared<ado::Recordset>();
    // When the statement fails to open, an empty list comes back without an error, and the tree
    // shows only the root.
    gDB().AbrirRecordset(sql, rs, {}, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs->State() != ado::adStateOpen) return filas;
    const FuncionesGenerales& fg = gFuncionesGenerales();
    for (; !rs->EOF_(); rs->MoveNext()) {
        FilaArbol fila;
        fila.codigo = CStr(fg.ValorSinNulo(rs->Fields(0).Value()));
        fila.descripcion = CStr(fg.ValorSinNulo(rs->Fields(1).Value()));
        if (conPadre) {
            const Variant padre = rs->Fields(2).Value();
            // A null parent leaves padre empty, which hangs the row from the root. A non-null
            // empty parent gives key "A", which is the root's own key, so that row also lands
            // under the root.
            if (!padre.isNull()) fila.padre = CStr(padre);
        }
        filas.push_back(std::move(fila));
    }
    gDB().CierraRecordset(rs);
    return filas;
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    QTreeWidgetItem* raiz = nullptr;
    std::vector<FilaArbol> filas;
    const ErrorAnswer pregunta = PreguntaAviso(QStringLiteral("ArmarTreeVFamilias"));
    if (!RunSteps(
            {
                [&] { raiz = agregaRaiz(); },
                [&] { sql = SentenciaFamilias(); },
                [&] { filas = leeFilas(true); },
            },
            pregunta))
        return;
    // Each row runs in its own RunSteps. A false result stops the build but keeps the nodes added
    // so far.
    for (const FilaArbol& fila : filas) {
        const bool sigue = RunSteps(
            {[&] {
                // nodo scans the whole tree for each row, with case ignored, so "ab" after "AB"
                // counts as repeated.
                if (nodo(kRaiz + fila.codigo))
                    throw VbError(kErrClaveRepetida, QStringLiteral("La clave no es única: ") + fila.codigo);
                QTreeWidgetItem* padre = fila.padre ? nodo(kRaiz + *fila.padre) : raiz;
                if (!padre) throw VbError(kErrNodoInexistente, QStringLiteral("No se encontró el nodo ") + *fila.padre);
                agregaNodo(padre, fila.codigo, fila.descripcion);
            }},
            pregunta);
        if (!sigue) return;
    }
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    QTreeWidgetItem* raiz = nullptr;
    std::vector<FilaArbol> filas;
    const ErrorAnswer pregunta = PreguntaAviso(QStringLiteral("ArmarTreeVAutomatico"));
    if (!RunSteps(
            {
                [&] { raiz = agregaRaiz(); },
                [&] { filas = leeFilas(false); },
            },
            pregunta))
        return;
    QStringList codigos;
    for (const FilaArbol& fila : filas) codigos << fila.codigo;
    const std::vector<int> padres = PadresPorPrefijo(codigos);
    // Maps each row index to its node, so a parent is found by index rather than by scanning the
    // tree.
    std::vector<QTreeWidgetItem*> nodos(filas.size(), nullptr);
    for (size_t i = 0; i < filas.size(); ++i) {
        const bool sigue = RunSteps(
            {[&] {
                if (padres[i] == -2)
                    throw VbError(kErrClaveRepetida, QStringLiteral("La clave no es única: ") + filas[i].codigo);
                // A parent whose own row threw keeps a null entry here, so its children hang from
                // the root instead.
                QTreeWidgetItem* padre = padres[i] < 0 ? nullptr : nodos[static_cast<size_t>(padres[i])];
                nodos[i] = agregaNodo(padre ? padre : raiz, filas[i].codigo, filas[i].descripcion);
            }},
            pregunta);
        if (!sigue) return;
    }
}

QTreeWidgetItem* Lib_FrmCons3Tree::nodo(const QString& clave) const {
    // Walks every item in tree order, the root included, and returns the first key that matches.
    for (QTreeWidgetItemIterator it(TreeV); *it; ++it)
        if (EqualsText(claveDe(*it), clave)) return *it;
    return nullptr;
}

QString Lib_FrmCons3Tree::claveDe(const QTreeWidgetItem* nodo) { return nodo->data(0, kRolClave).toString(); }

void Lib_FrmCons3Tree::CmbSearch_Change() {
    RunStepsGoingOn({[&] {
        const QString buscado = CmbSearch->text();
        for (QTreeWidgetItemIterator it(TreeV); *it; ++it) {
            const QString texto = (*it)->text(0);
            const qsizetype guion = texto.indexOf(u'-');
            // The root text "Consulta..." has no hyphen, so its whole text is the description. An
            // empty box therefore selects the root, because every text starts with "".
            const QString codigo = guion < 0 ? QString() : VbTrim(texto.left(guion));
            const QString descripcion = guion < 0 ? VbTrim(texto) : VbTrim(texto.mid(guion + 1));
            if (codigo.startsWith(buscado, Qt::CaseInsensitive) || descripcion.startsWith(buscado, Qt::CaseInsensitive)) {
                TreeV->setCurrentItem(*it);
                TreeV->scrollToItem(*it);
                return;
            }
        }
    }});
}

void Lib_FrmCons3Tree::refina() {
    RunStepsGoingOn({
        [&] {
            // Example: sql "SELECT a FROM t ORDER BY a" and box "tor" become "SELECT a FROM t
            // where Descripcion like '%tor%' ORDER BY a". Each further F5 adds another " and "
            // condition.
            const int orden = IndexOutsideQuotes(sql, QStringLiteral("order by"));
            const QString base = orden < 0 ? sql : sql.left(orden);
            const QString cola = orden < 0 ? QString() : sql.mid(orden);
            // Any "where" outside quotes in the whole statement, even in a subquery, makes the new
            // condition use " and ".
            const QString enlace =
                ContainsOutsideQuotes(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
            sql = base + enlace + QStringLiteral("Descripcion like ") +
                  SqlTextLiteral(u'%' + CmbSearch->text() + u'%') + u' ' + cola;
        },
        [&] { CmbSearch->clear(); },
        [&] { Form_Load(); },
    });
}

std::optional<QString> Lib_FrmCons3Tree::valorDe(const QString& tabla, const QString& codigo) const {
    auto rs = std::make_shared<ado::Recordset>();
    // ExisteEnTabla leaves the found row in rs; the value is read by the column name in
    // CampoDevuelto.
    if (!gDB().ExisteEnTabla(tabla, codigo, CampoDevuelto, rs, Variant(int32_t{8}), QString(), true)) return std::nullopt;
    const QString valor = CStr(gFuncionesGenerales().ValorSinNulo(rs->Fields(CampoDevuelto).Value()));
    gDB().CierraRecordset(rs);
    return valor;
}

void Lib_FrmCons3Tree::CmdAceptar_Click() {
    const bool completo = RunSteps(
        {[&] {
            const bool familia = EqualsText(CampoDevuelto, QStringLiteral("IDFAMILIA"));
            const bool posicion = EqualsText(CampoDevuelto, QStringLiteral("IDPOSICION"));
            const bool cuenta = EqualsText(CampoDevuelto, QStringLiteral("CODIGO"));
            // In check mode every ticked node is collected in tree order. A ticked root adds an
            // empty code for IDFAMILIA or CODIGO, and with IDPOSICION it looks up an empty code.
            if (CheckBoxes) {
                if (!Valores) Valores.emplace();
                for (QTreeWidgetItemIterator it(TreeV); *it; ++it) {
                    if ((*it)->checkState(0) != Qt::Checked) continue;
                    const QString codigo = claveDe(*it).mid(1);
                    if (familia || cuenta) Valores->append(VbTrim(codigo));
                    else if (posicion)
                        if (const auto valor = valorDe(QStringLiteral("MA_POSICIONES"), codigo)) Valores->append(*valor);
                }
                return;
            }
            const QList<QTreeWidgetItem*> elegidos = TreeV->selectedItems();
            // Nothing selected is nothing chosen.
            if (elegidos.isEmpty()) {
                ValorDevuelto.clear();
                return;
            }
            const QString codigo = claveDe(elegidos.front()).mid(1);
            QStringList tablas;
            if (familia) tablas = {QStringLiteral("@admin_V_TA_FAMILIAS")};
            else if (posicion) tablas = {QStringLiteral("MA_POSICIONES")};
            else if (cuenta) tablas = {QStringLiteral("TA_CCOSTO"), QStringLiteral("MA_CUENTAS")};
            else return;
            ValorDevuelto.clear();
            for (const QString& tabla : tablas) {
                if (const auto valor = valorDe(tabla, codigo)) {
                    ValorDevuelto = *valor;
                    return;
                }
            }
        }},
        PreguntaAviso(QStringLiteral("CmdAceptar_Click")));
    // The dialog closes only when the step finished, including when nothing was selected.
    if (completo) done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdNueva_Click() {
    // Rebuilds from the current sql, keeping any F5 refinement. Unlike Form_Load, it does not
    // reset Valores.
    RunStepsGoingOn({[&] { construye(); }});
}

void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem* nodo) {
    // Also returns for the itemChanged signals raised by its own setCheckState calls below, which
    // prevents recursion.
    if (propagando_ || !CheckBoxes) return;
    propagando_ = true;
    const Qt::CheckState estado = nodo->checkState(0);
    // Declared as std::function so the lambda can call itself. It only pushes the state down:
    // parents are never changed. Example: ticking the root ticks the nodes one to six levels below
    // it.
    const std::function<void(QTreeWidgetItem*, int)> baja = [&](QTreeWidgetItem* padre, int nivel) {
        if (nivel > kNivelesMarcados) return;
        for (int i = 0; i < padre->childCount(); ++i) {
            padre->child(i)->setCheckState(0, estado);
            baja(padre->child(i), nivel + 1);
        }
    };
    baja(nodo, 1);
    propagando_ = false;
}

// Only the tree is cleared; ValorDevuelto and Valores stay for the caller to read.
void Lib_FrmCons3Tree::Form_Unload() { TreeV->clear(); }

}  // namespace qz
