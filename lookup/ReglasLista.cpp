/*
 * Holds the window-free rules of the list dialog as free functions. They cover stock levels and
 * their colours, pre-ticked keys, the table a statement reads, the F5 LIKE refinement, the locale
 * reading and writing of quantities, and the "Nuevo" launcher command. Each works only on the
 * values passed in.
 */
#include "lookup/ReglasLista.h"

#include "base/Text.h"
#include "core/Helpers.h"
#include "db/SqlLiterals.h"
#include "db/SqlQuotes.h"
#include "outside/components/FuncionesGenerales.h"

#include <QRegularExpression>

namespace qz {

// For example, a reorder point of 0 with stock 5 gives 1, point 10 with stock 12 gives 2, and
// point 10 with stock 8 gives 3. Stock equal to the point, no stock with a zero point, or a
// negative point all give 4.
int NivelStock(Currency puntoPedido, Currency stock) {
    const Currency cero;
    if (puntoPedido == cero && stock > cero) return 1;
    if (puntoPedido > cero && stock > puntoPedido) return 2;
    if (puntoPedido > cero && stock < puntoPedido) return 3;
    return 4;
}

std::optional<QColor> ColorDeNivel(const Variant& nivel) {
    try {
        if (nivel.isNull() || VbTrim(CStr(nivel)).isEmpty()) return std::nullopt;
        const int32_t numero = CLng(nivel);
        // The lowest byte is red, the next green and the next blue, so 255 gives pure red and
        // 65280 pure green.
        return QColor(numero & 0xFF, (numero >> 8) & 0xFF, (numero >> 16) & 0xFF);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

bool EsValorDefault(const QString& valor, const QString& valoresDefault) {
    const QString buscado = VbTrim(valor);
    if (buscado.isEmpty()) return false;
    static const QRegularExpression separadores(QStringLiteral("[;,|]"));
    // For example, "A; b|C" splits into "A", " b" and "C", and each is trimmed before comparing,
    // so "B" matches.
    for (const QString& clave : valoresDefault.split(separadores))
        if (EqualsText(VbTrim(clave), buscado)) return true;
    return false;
}

QString TablaDeSentencia(const QString& sql) {
    // The search for "from" is plain text with 1-based positions: 0 means not found.
    const int p = InStrText(1, sql, QStringLiteral("from"));
    if (p == 0) return {};
    const int blanco = InStrText(p + 5, sql, QStringLiteral(" "));
    // In "select * from clientes where x", "from" is at 10 and Mid starts at 14, the blank after
    // it. The next blank is at 23, so nine characters give " clientes", trimmed to "clientes".
    // With no later blank, the whole rest is taken.
    return VbTrim(blanco == 0 ? Mid(sql, p + 4) : Mid(sql, p + 4, blanco - (p + 4)));
}

Refinamiento RefinaSentencia(const QString& sql, const QString& sqlActual, const QString& campo,
                             const QString& texto, bool usaLike) {
    Refinamiento r;
    r.sqlActual = sqlActual;
    // A date sort loads the statement with its ORDER BY added and then puts
    // the statement back without it: the list shows `sqlActual`. That one is
    // refined, so the condition goes before its ORDER BY and the rows keep
    // the date order.
    const QString orden = QStringLiteral("order by");
    // The date-sorted statement is only chosen when it has an ORDER BY and the plain statement
    // does not.
    const QString& base =
        !ContainsOutsideQuotes(sql, orden) && ContainsOutsideQuotes(sqlActual, orden) ? sqlActual : sql;
    QString cola;
    // The clause tail is cut at the ORDER BY and kept to go back after the new condition.
    if (ContainsOutsideQuotes(base, QStringLiteral("order"))) {
        if (const int enOrden = IndexOutsideQuotes(base, orden); enOrden >= 0) {
            cola = base.mid(enOrden);
            r.sqlActual = base.left(enOrden);
        }
    }
    // A GROUP BY takes precedence: it is cut after the ORDER BY check, so its tail includes any
    // ORDER BY behind it and sqlActual ends before it.
    if (const int grupo = IndexOutsideQuotes(base, QStringLiteral("group by")); grupo >= 0) {
        const QString parte = base.mid(grupo);
        if (!VbTrim(parte).isEmpty()) cola = parte;
        r.sqlActual = base.left(grupo);
    }
    QString prefijo;
    for (const char* tabla : {"stk_ma_articulos.", "v_ma_articulos."})  // the second wins
        if (ContainsOutsideQuotes(r.sqlActual, QLatin1String(tabla))) prefijo = QLatin1String(tabla);
    QString patron;
    r.textoCaja = texto;
    if (usaLike) {
        // With LIKE, every blank becomes a wildcard, so "tor 10" searches "%tor%10%", words in
        // order with anything between.
        patron = u'%' + QString(texto).replace(u' ', u'%') + u'%';
    } else {
        // Without LIKE, the box shows the text after ReemplazaCaracter maps "*" to "%", and the
        // pattern only anchors the start.
        r.textoCaja = FuncionesGenerales().ReemplazaCaracter(texto, QStringLiteral("*"), QStringLiteral("%"));
        patron = r.textoCaja + u'%';
    }
    // AND is chosen when the base statement already has a WHERE, otherwise WHERE.
    const QString enlace =
        ContainsOutsideQuotes(base, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    // For sqlActual "SELECT * FROM t " cut before "order by fecha", this gives "SELECT * FROM t
    // where campo like" with the quoted pattern, then a blank and "order by fecha".
    r.sql = r.sqlActual + enlace + prefijo + campo + QStringLiteral(" like ") + SqlTextLiteral(patron) + u' ' + cola;
    return r;
}

Currency LeeCantidad(const QString& texto, const QLocale& locale) {
    try {
        return FuncionesGenerales(locale).ConvierteMoneda(texto);
    } catch (const VbError&) {
        // A failed conversion gives a default Currency, so a bad text reads as zero rather than
        // raising.
        return {};
    }
}

QString TextoCantidad(Currency cantidad, int decimales, const QLocale& locale) {
    int16_t sinAncho = 0;
    return FmtMoneda(cantidad, decimales, false, sinAncho, locale);
}

ComandoNuevo ComandoNuevoDe(const QString& tablaConsulta) {
    const QString tabla = VbTrim(tablaConsulta);
    const auto es = [&](const char* nombre) { return EqualsText(tabla, QLatin1String(nombre)); };
    // Names are compared with EqualsText against the trimmed name, but the parameter passes the
    // name as given. Any other table falls through to the generic tables screen with the name as
    // its parameter.
    if (es("V_TA_RUBROS") || es("V_TA_UNIDAD")) return {QStringLiteral("SHELL:V_TA_TABLAS"), tablaConsulta};
    if (es("VT_CLIENTES")) return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("1")};
    if (es("VT_PROVEEDORES")) return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("0")};
    if (es("V_TA_Tecnicos")) return {QStringLiteral("SHELL:V_TA_Tecnicos"), QString()};
    if (es("V_TA_VENDEDORES")) return {QStringLiteral("SHELL:V_TA_VENDEDORES"), QString()};
    if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) return {QStringLiteral("SHELL:V_MA_ARTICULOS"), QString()};
    return {QStringLiteral("SHELL:V_TA_TABLAS"), tablaConsulta};
}

}  // namespace qz
