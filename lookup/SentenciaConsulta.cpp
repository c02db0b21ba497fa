/*
 * Builds the single SELECT of a lookup from a PedidoConsulta in three steps. A request whose sql
 * holds SELECT is used as written, with the condition appended. Otherwise a record of the mask
 * file, when masks are on and FuentesConsulta supplies one, is checked by ProblemaDeMascara and
 * turned into a TOP-limited statement. Failing that, PorDefecto uses the optional statement or a
 * column list from ColumnasFijas or ColumnasPorCampos. A mask problem travels in aviso on whatever
 * fallback is returned.
 */
#include "lookup/SentenciaConsulta.h"

#include "base/NumberText.h"
#include "base/Text.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/dialect/BatchSplitter.h"
#include "outside/data/dialect/SqlTokenizer.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace qz {

namespace {

// This limit applies when the setting holds no positive whole number.
constexpr int kLimitePorDefecto = 1000;

// The two characters stripped from mask fields by LimpiaCampoMascara.
const QString kCaracter0 = QString(QChar(0));
const QString kCaracter255 = QString(QChar(255));

// InStrText positions are 1-based, so any result above 0 means found.
bool Contiene(const QString& texto, const QString& buscado) { return InStrText(1, texto, buscado) > 0; }

// Characters below 32 and DEL count as control characters.
bool TieneControles(const QString& texto) {
    for (const QChar c : texto)
        if (c.unicode() < 32 || c.unicode() == 127) return true;
    return false;
}

bool EsNombre(const QString& nombre) {
    // A plain name or a [bracketed] one, in dotted parts.
    static const QString parte = QStringLiteral(R"((?:\[[^\]\x00-\x1f]+\]|[\p{L}_@#][\p{L}\p{N}_@#$]*))");
    static const QRegularExpression nombreSql(u'^' + parte + QStringLiteral(R"((?:\.)") + parte + QStringLiteral(")*$"));
    return nombreSql.match(nombre).hasMatch();
}

// Step 3 B: a record of the mask file. nullopt sends the search to the
// fallback (with the reason in `aviso` when the record could not be used).
std::optional<SentenciaConsulta> DesdeMascara(const PedidoConsulta& p, const RegMascaraConsulta& registro,
                                              const QString& where, int n, QString& aviso) {
    const FuncionesGenerales fg;
    QString tabla = LimpiaCampoMascara(registro.TablaMascara);
    const QString columnas = ColumnasDeMascara(registro.CamposMascara);
    QString condicion = LimpiaCampoMascara(registro.CondicionMascara);
    // An unusable record yields nullopt with the reason in aviso, so the caller builds the
    // fallback and reports why.
    if (const QString problema = ProblemaDeMascara(tabla, columnas, condicion); !problema.isEmpty()) {
        aviso = problema;
        return std::nullopt;
    }
    SentenciaConsulta s;
    s.origen = OrigenSentencia::Mascara;
    s.Where = where;
    s.CampoBusqueda = p.CampoBusqueda;
    if (s.CampoBusqueda.isEmpty()) {
        // A list without a comma, "*" included, names no second column. The lookup is refused with
        // an empty statement.
        if (!columnas.contains(u',')) {
            s.origen = OrigenSentencia::Rechazada;
            return s;
        }
        // For "Codigo,Nombre" the search column becomes "Codigo".
        s.CampoBusqueda = columnas.left(columnas.indexOf(u','));
    }
    // The mask's own condition wins. The caller's condition is used only when the mask has none.
    if (VbTrim(condicion).isEmpty() && !VbTrim(where).isEmpty()) condicion = where;
    if (EqualsText(tabla, QStringLiteral("VT_PROVEEDORES")) || EqualsText(tabla, QStringLiteral("VT_CLIENTES"))) {
        if (VbTrim(condicion).isEmpty()) condicion = QStringLiteral("Dada_De_Baja = 0");
    } else if (EqualsText(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
        // The view is replaced by its VT_ counterpart, with suspended articles hidden unless a
        // condition says otherwise.
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (VbTrim(condicion).isEmpty()) condicion = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString w = VbTrim(condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    // For n 50, columns "Codigo,Nombre", table T, no condition and search column Codigo, this ends
    // as "SELECT TOP 50 Codigo,Nombre FROM T  with(nolock)  ORDER BY Codigo".
    const QString inicio = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + columnas +
                           QStringLiteral(" FROM ") + tabla;
    // The two blanks before the hint are the suite's own text.
    s.sql = s.CampoBusqueda.isEmpty()
                ? inicio + QStringLiteral(" with(nolock) ") + w + condicion
                : inicio + QStringLiteral("  with(nolock) ") + w + condicion + QStringLiteral(" ORDER BY ") +
                      s.CampoBusqueda;
    return s;
}

// Step 3 C.
SentenciaConsulta PorDefecto(const PedidoConsulta& p, const FuentesConsulta& fuentes, const QString& where,
                             int n) {
    SentenciaConsulta s;
    s.Where = where;
    s.CampoBusqueda = p.CampoBusqueda;
    // The optional statement is returned untouched: no row limit, condition or ORDER BY is added.
    if (!p.SentenciaOpcional.isEmpty()) {
        s.origen = OrigenSentencia::Opcional;
        s.sql = p.SentenciaOpcional;
        return s;
    }
    s.origen = OrigenSentencia::Tabla;
    // Here the request's sql is a bare table name.
    const QString& tabla = p.sql;
    std::optional<ColumnasDeTabla> columnas = ColumnasFijas(tabla);
    // Without a column probe the field list is empty, so the list ends blank and " * " is
    // selected.
    if (!columnas) columnas = ColumnasPorCampos(tabla, fuentes.campos ? fuentes.campos(tabla) : QStringList());
    if (!columnas->campoBusqueda.isEmpty()) s.CampoBusqueda = columnas->campoBusqueda;
    // chopped drops the trailing comma, so "Descripcion,IdUnidad," becomes "Descripcion,IdUnidad".
    const QString lista = VbTrim(columnas->lista).isEmpty() ? QStringLiteral(" * ") : columnas->lista.chopped(1);
    // The condition gets a leading blank, so an empty one trims to nothing and no WHERE is
    // written.
    const QString condicion = u' ' + where;
    const QString w = VbTrim(condicion).isEmpty() ? QString() : QStringLiteral(" WHERE ");
    s.sql = QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + lista + QStringLiteral(" FROM ") + tabla + w +
            condicion;
    // Without a search column an ORDER BY would name nothing.
    if (!VbTrim(s.CampoBusqueda).isEmpty()) s.sql += QStringLiteral(" ORDER BY ") + s.CampoBusqueda;
    return s;
}

}  // namespace

int LimiteFilas(const QString& topConsArt) {
    double numero = 0;
    try {
        // For example, "250 filas" gives 250 and "12.7" gives 13.
        numero = std::nearbyint(LeadingNumber(topConsArt));
    } catch (const VbError&) {
        return kLimitePorDefecto;
    }
    // The negated test also sends NaN to the default, along with 0, negatives and numbers past the
    // int32 range.
    if (!(numero >= 1) || numero > std::numeric_limits<int32_t>::max()) return kLimitePorDefecto;
    return static_cast<int>(numero);
}

QString CondicionEntreParentesis(const QString& where) {
    // For example, "a=1" becomes " (a=1) ", while "(a=1)" and "x" come back unchanged.
    if (VbTrim(where).size() > 1 && !where.startsWith(u'(')) return QStringLiteral(" (") + where + QStringLiteral(") ");
    return where;
}

QString ColumnasDeMascara(const QString& camposMascara) {
    // For example, "|Codigo|Nombre|" becomes ",Codigo,Nombre," and then, with one comma cut from
    // each end, "Codigo,Nombre".
    QString columnas = VbTrim(FuncionesGenerales().ReemplazaCaracter(camposMascara, QStringLiteral("|"),
                                                                     QStringLiteral(",")));
    if (columnas.startsWith(u',')) columnas.remove(0, 1);
    if (columnas.endsWith(u',')) columnas.chop(1);
    if (VbTrim(columnas).isEmpty()) columnas = QStringLiteral("*");
    return columnas;
}

QString LimpiaCampoMascara(const QString& campo) {
    return VbTrim(FuncionesGenerales().QuitaCaracteres(campo, kCaracter0, kCaracter255));
}

QString ProblemaDeMascara(const QString& tabla, const QString& columnas, const QString& condicion) {
    if (!EsNombre(tabla)) return QStringLiteral("el nombre de la tabla no es válido");
    // Each comma-separated column is trimmed and checked on its own. A bare "*" is the only
    // non-name allowed.
    for (const QString& columna : columnas.split(u',')) {
        const QString nombre = VbTrim(columna);
        if (nombre != QLatin1String("*") && !EsNombre(nombre))
            return QStringLiteral("la columna \"") + nombre + QStringLiteral("\" no es un nombre válido");
    }
    for (const char* prohibido : {";", "--", "/*"}) {
        if (condicion.contains(QLatin1String(prohibido)))
            return QStringLiteral("la condición contiene \"") + QLatin1String(prohibido) + u'"';
    }
    if (TieneControles(condicion)) return QStringLiteral("la condición contiene caracteres de control");
    return {};
}

bool EsLecturaUnica(const QString& sql) {
    const QStringList sentencias = sql::SplitBatch(sql);
    // Both conditions are required: a batch of two SELECTs is refused just as a single non-SELECT
    // is.
    return sentencias.size() == 1 && sql::LeadingKeyword(sentencias.front()) == QLatin1String("SELECT");
}

std::optional<ColumnasDeTabla> ColumnasFijas(const QString& tabla) {
    struct Fija {
        const char* tabla;
        const char* lista;
        const char* busqueda;
    };
    // The lists end in a comma, like those of ColumnasPorCampos, because PorDefecto chops the last
    // character of either.
    static const Fija kFijas[] = {
        {"V_TA_Unidad", "Descripcion,IdUnidad,", "IdUnidad"},
        {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito,", "IdDeposito"},
        {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado,", "CodigoEstado"},
    };
    for (const Fija& f : kFijas)
        if (EqualsText(tabla, QLatin1String(f.tabla)))
            return ColumnasDeTabla{QLatin1String(f.lista), QLatin1String(f.busqueda)};
    return std::nullopt;
}

ColumnasDeTabla ColumnasPorCampos(const QString& tabla, const QStringList& campos) {
    // Only for these two tables are the ID and timestamp fields kept, and they then can become the
    // search column.
    const bool tomaSellos =
        EqualsText(tabla, QStringLiteral("v_mv_mutuales")) || EqualsText(tabla, QStringLiteral("V_MV_TROPA_STOCK"));
    ColumnasDeTabla c;
    bool alguna = false;
    for (const QString& campo : campos) {
        const bool sello = EqualsText(campo, QStringLiteral("ID")) ||
                           EqualsText(campo, QStringLiteral("FECHAHORA_MODIFICACION")) ||
                           EqualsText(campo, QStringLiteral("FECHAHORA_GRABACION"));
        const bool descriptivo = EqualsText(campo, QStringLiteral("DESCRIPCION")) ||
                                 EqualsText(campo, QStringLiteral("NOMBRE")) ||
                                 EqualsText(campo, QStringLiteral("DETALLE"));
        if (sello && !tomaSellos) continue;
        // The first kept field, then the last descriptive or stamp field, becomes the search
        // column. For fields ID, Codigo, Nombre and Precio on an ordinary table, ID is skipped and
        // the search column ends as Nombre.
        if (sello || descriptivo || !alguna) c.campoBusqueda = campo;
        // Each field is prepended, so the example gives "Precio,Nombre,Codigo,".
        c.lista = campo + u',' + c.lista;
        alguna = true;
    }
    return c;
}

SentenciaConsulta ArmaSentenciaConsulta(const PedidoConsulta& p, const FuentesConsulta& fuentes) {
    const QString where = CondicionEntreParentesis(p.Where);
    const int n = LimiteFilas(p.TopConsArt);

    // Any request containing SELECT, anywhere and as matched by InStrText, is taken as a full
    // statement.
    if (Contiene(p.sql, QStringLiteral("SELECT"))) {
        SentenciaConsulta s;
        s.origen = OrigenSentencia::Llamador;
        s.CampoBusqueda = p.CampoBusqueda;
        s.Where = where;
        s.sql = p.sql;
        if (Contiene(s.sql, QStringLiteral("V_MA_ARTICULOS")))
            s.sql = FuncionesGenerales().ReemplazaTexto(s.sql, QStringLiteral("V_MA_ARTICULOS"),
                                                        QStringLiteral("VT_MA_ARTICULOS"));
        // The caller's statement is taken as given: one that has a WHERE of
        // its own passes no condition.
        if (!VbTrim(s.Where).isEmpty()) {
            // For example, a Where of " (a=1) " is appended as " WHERE  (a=1) ".
            if (!Contiene(s.Where, QStringLiteral("WHERE"))) s.Where = QStringLiteral(" WHERE ") + s.Where;
            s.sql += s.Where;
        }
        return s;
    }

    QString aviso;
    if (p.usarMascaras && fuentes.mascara) {
        // A problem reported by the reader blocks the record and is kept as the notice.
        // DesdeMascara can replace it with its own reason.
        const MascaraLeida leida = fuentes.mascara(VbTrim(p.sql));
        aviso = leida.problema;
        if (leida.registro && aviso.isEmpty()) {
            // A refused mask is still returned here, since DesdeMascara gives a value for it
            // rather than nullopt.
            if (auto s = DesdeMascara(p, *leida.registro, where, n, aviso)) return *s;
        }
    }
    SentenciaConsulta s = PorDefecto(p, fuentes, where, n);
    // The notice rides on the fallback so the user learns why the mask was skipped.
    s.aviso = aviso;
    return s;
}

}  // namespace qz
