/*
 * Helpers shared by the voucher code. Column names are built only from letters on a fixed list,
 * and numbers are padded to the digit widths the keys use. Values are read as numbers by one rule
 * for every Variant type. Text is wrapped in an escaped LIKE condition. One-shot read-only queries
 * open and close their recordset through the database class before returning.
 */
#include "entries/ComprobantesSql.h"

#include "base/Text.h"
#include "base/VbError.h"
#include "db/DB_Dll.h"
#include "db/KeyLookupSql.h"
#include "db/SqlLiterals.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"

#include <QStringList>

#include <cmath>

namespace qz {

namespace {

constexpr int32_t kErrColumnaInexistente = 3265;

// The letter as its columns spell it, or a VbError when it has none.
QString LetraDeColumna(const QString& letra) {
    // Only a listed letter reaches a column name; anything else stops here with 3265.
    if (!EsLetraDeTalonario(letra))
        throw VbError(kErrColumnaInexistente,
                      QStringLiteral("No existe la columna del talonario para la letra '%1'").arg(letra));
    // The check trimmed the letter, so the name is built from the trimmed, uppercased letter: " b"
    // gives "B".
    return VbTrim(letra).toUpper();
}

}  // namespace

bool EsLetraDeTalonario(const QString& letra) {
    // Split once, on the first call, into one-character entries; the size check below keeps "AB"
    // out.
    static const QStringList letras = QString::fromLatin1(kLetrasComprobante).split(u',');
    const QString l = VbTrim(letra);
    return l.size() == 1 && letras.contains(l, Qt::CaseInsensitive);
}

QString ColumnaLetra(const QString& letra, const QString& sufijo) { return LetraDeColumna(letra) + sufijo; }

QString ColumnaVence(const QString& letra) { return QStringLiteral("Vence") + LetraDeColumna(letra); }

QString ConDigitos(double valor, int ancho) {
    // The value is rounded first and its sign set aside so only the digits are padded: -5 with
    // width 4 gives "-0005". A number wider than ancho keeps all its digits, since the width of
    // arg is a minimum.
    const long long entero = std::llround(valor);
    const QString digitos = QStringLiteral("%1").arg(entero < 0 ? -entero : entero, ancho, 10, QLatin1Char('0'));
    return entero < 0 ? u'-' + digitos : digitos;
}

double ValorNumerico(const Variant& valor) {
    switch (valor.type()) {
    case VarType::Empty:
    case VarType::Null: return 0;
    case VarType::String: return Val(valor.asString());
    // Any other type goes through CDbl.
    default: return CDbl(valor);
    }
}

QString TextoSucursal(const Variant& valor) { return ConDigitos(ValorNumerico(valor), 4); }

QString TextoNumeroDeLibro(const Variant& valor) {
    const double numero = ValorNumerico(valor);
    // Zero, including Null, Empty and a non-numeric text, proposes the first number.
    return numero == 0 ? QStringLiteral("00000001") : ConDigitos(numero, 8);
}

QString NumeroSql(const QString& texto) { return NumericKeyText(texto); }

QString CondicionContiene(const QString& columna, const QString& texto) {
    QString escapado;
    for (const QChar c : texto) {
        // Each of %, _, [ and backslash gets a backslash so it matches literally under ESCAPE:
        // "10%" searches for "%10\%%".
        if (c == u'%' || c == u'_' || c == u'[' || c == u'\\') escapado += u'\\';
        escapado += c;
    }
    return columna + QStringLiteral(" LIKE ") + SqlTextLiteral(u'%' + escapado + u'%') +
           QStringLiteral(" ESCAPE '\\'");
}

bool HayFilas(const QString& sql) {
    DB_Dll& db = gDB();
    const auto rs = std::make_shared<ado::Recordset>();
    // Forward-only and read-only is enough, since only the end of the result is tested.
    db.AbrirRecordset(sql, rs, {}, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    const bool hay = !rs->EOF_();
    db.CierraRecordset(rs);
    return hay;
}

Variant PrimerValor(const QString& sql) {
    DB_Dll& db = gDB();
    const auto rs = std::make_shared<ado::Recordset>();
    db.AbrirRecordset(sql, rs, {}, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A query with no rows and a row whose first field is Null both come back as Null.
    const Variant valor = rs->EOF_() ? Variant::Null() : rs->Fields(0).Value();
    db.CierraRecordset(rs);
    return valor;
}

Variant ValorCampo(ado::Recordset& rs, const QString& nombre) {
    return gFuncionesGenerales().ValorSinNulo(rs.Fields(nombre).Value());
}

}  // namespace qz
