/*
 * Builds the parameterised statement for one keystroke's search and runs it, turning each row into
 * a description and a code. ArmaSentenciaBusqueda chooses one of three shapes: price-list
 * articles, MA_MODELOS names, or a generic table. It records how many leading columns make up the
 * description. EjecutaBusqueda relies on the code being the last column of every shape. The typed
 * text enters only as bound values, while table, column and filter text are pasted into the
 * statement.
 */
#include "controls/search/ConsultaBusqueda.h"

#include "base/Text.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

#include <algorithm>

namespace qz {

namespace {

QStringList ColumnasDe(const QString& lista) {
    QStringList columnas;
    // Empty pieces and pieces of blanks are both dropped: " A , ,B" gives ["A", "B"].
    for (const QString& c : lista.split(u',', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) columnas << c.trimmed();
    return columnas;
}

// "Descripcion" or, for a list of columns, what each of them holds.
QString DescripcionDeFila(ado::Recordset& rs, int columnas) {
    QStringList partes;
    for (int i = 0; i < columnas; ++i) {
        // Columns are read by position. Blank parts are skipped so the joined text has no doubled
        // spaces: "ABC123", "", "FORD" gives "ABC123 FORD".
        const QString parte = VbTrim(FieldVal(rs.Fields(i).Value()));
        if (!parte.isEmpty()) partes << parte;
    }
    return partes.join(u' ');
}

}  // namespace

QString PatronBusqueda(const QString& buscar) {
    // Example: "tor mar" gives "%tor%mar%". An empty text gives "%%", and two blanks in a row give
    // two "%" in a row.
    return u'%' + QString(buscar).replace(u' ', u'%') + u'%';
}

SentenciaBusqueda ArmaSentenciaBusqueda(const PedidoBusqueda& p) {
    const QString patron = PatronBusqueda(p.buscar);
    const QString tope = QStringLiteral("SELECT TOP %1 ").arg(kMaximoLineasBusqueda);
    SentenciaBusqueda s;
    // An id made only of blanks counts as none and falls through to the other shapes.
    if (!VbTrim(p.idLista).isEmpty()) {
        s.texto = tope + QStringLiteral(
                             "DESCRIPCION, v_ma_articulos.IDarticulo FROM v_ma_articulos INNER JOIN v_ma_precios "
                             "ON v_ma_articulos.idarticulo = v_ma_precios.idarticulo "
                             "WHERE v_ma_precios.idlista = ? AND (v_ma_articulos.idarticulo LIKE ? OR Descripcion LIKE ?) ") +
                  p.filtroExtra + QStringLiteral(" ORDER BY DESCRIPCION");
        // The values are bound in the order of the "?" marks: the list id, then the pattern twice.
        // The id is formatted to width 4, so "7" becomes "   7".
        s.valores = {Variant(FmtLeerCodigo(p.idLista, 4)), Variant(patron), Variant(patron)};
        return s;
    }
    if (EqualsText(p.tabla, QLatin1String("MA_MODELOS"))) {
        // GROUP BY lists each name once. With a single column, EjecutaBusqueda uses the code
        // itself as the description.
        s.texto = tope + QStringLiteral("NOMBRE FROM MA_MODELOS WHERE NOMBRE LIKE ? GROUP BY NOMBRE");
        s.valores = {Variant(patron)};
        return s;
    }
    QStringList columnas = ColumnasDe(p.campoDescripcion);
    // The count is taken before the code column is appended, so it covers only the description
    // columns.
    s.columnasDescripcion = static_cast<int>(columnas.size());
    columnas << p.campoCodigo.trimmed();
    QStringList condiciones;
    for (const QString& c : columnas) {
        condiciones << c + QStringLiteral(" LIKE ?");
        // One copy of the pattern is bound per LIKE, in column order, with the code last.
        s.valores.emplace_back(patron);
    }
    s.texto = tope + columnas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + p.tabla + QStringLiteral(" WHERE (") +
              condiciones.join(QStringLiteral(" OR ")) + QStringLiteral(") ") + p.filtroExtra +
              QStringLiteral(" ORDER BY ") + ColumnasDe(p.campoDescripcion).join(QStringLiteral(", "));
    return s;
}

std::vector<LineaBusqueda> EjecutaBusqueda(ado::Connection& conexion, const SentenciaBusqueda& sentencia) {
    ado::Command cmd;
    cmd.setActiveConnection(conexion.shared_from_this());
    cmd.setCommandText(sentencia.texto);
    cmd.setCommandTimeout(conexion.CommandTimeout());
    auto rs = cmd.Execute(nullptr, sentencia.valores);
    std::vector<LineaBusqueda> lineas;
    // A recordset that is not open gives an empty list.
    if (rs->State() != ado::adStateOpen) return lineas;
    const int total = rs->Fields().Count();
    // The clamp keeps description reads off the last (code) column. Example: with 2 fields and
    // columnasDescripcion 5, only field 0 is read.
    const int columnas = std::min(sentencia.columnasDescripcion, std::max(total - 1, 1));
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString codigo = FieldVal(rs->Fields(total - 1).Value());
        // With a single field, the trimmed code becomes the description, while the code itself
        // stays untrimmed.
        lineas.push_back({total > 1 ? DescripcionDeFila(*rs, columnas) : VbTrim(codigo), codigo});
    }
    rs->Close();
    return lineas;
}

QString FmtLeerCodigo(const QString& codigo, int largo) {
    const QString recortado = VbTrim(codigo);
    // When largo is 0 the width is the untrimmed length. Example: " 12 " gives width 4, so "12" is
    // padded to "  12".
    const int ancho = largo > 0 ? largo : static_cast<int>(codigo.size());
    // A non-numeric code is returned trimmed, whatever the width.
    if (!IsNumeric(Variant(recortado))) return recortado;
    if (recortado.size() >= ancho) return recortado.left(ancho);
    return QString(ancho - recortado.size(), u' ') + recortado;
}

QString FieldVal(const Variant& valor) { return valor.isNull() ? QString() : CStr(valor); }

}  // namespace qz
