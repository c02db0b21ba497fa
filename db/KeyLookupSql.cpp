/*
 * Builds the SQL texts of the key lookups. The code from KeyTypeOf chooses the road. Text keys are
 * quoted, and trimmed in SQL when asked. Date keys must parse as day/month/year or match nothing.
 * Numeric keys are rewritten as a plain number, and any other code pastes the value as written. A
 * non-empty condition replaces the key comparison on the ExisteEnTabla roads and is ANDed to it in
 * DatosTablaSql.
 */
#include "db/KeyLookupSql.h"

#include "base/DateText.h"
#include "base/Text.h"
#include "db/SqlLiterals.h"

#include <QTime>

#include <cmath>

namespace qz {

namespace {

const QString kTopOne = QStringLiteral("SELECT TOP 1 * FROM ");
const QString kHintWhere = QStringLiteral(" with(nolock)  WHERE ");

// Callers pass a number, or its text: "8", " 7 " and 8.0 all count.
std::optional<double> NumericCode(const Variant& v) {
    // Only numeric and string variants can name a code, and a string must pass IsNumeric first.
    switch (v.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
        return CDbl(v);
    case VarType::String:
        if (IsNumeric(v)) return CDbl(v);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool IsNumericKey(int code) { return code == kKeyLong || code == kKeyDouble || code == kKeySingle; }

// "hh:mm" or "hh:mm:ss".
std::optional<QTime> TimeOfDay(const QString& text) {
    // "H" takes one or two hour digits, so "8:05" and "08:05:00" both parse; the form with seconds
    // is tried first.
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid()) return time;
    }
    return std::nullopt;
}

// The key road of the row lookups, for every code but text.
QString KeyComparison(const QString& campo, const QString& valorBuscado, int code) {
    if (code == kKeyDate) return DateKeyComparison(campo, valorBuscado);
    if (IsNumericKey(code)) return campo + QStringLiteral(" = ") + NumericKeyText(valorBuscado);
    return campo + QStringLiteral(" = ") + valorBuscado;
}

}  // namespace

std::optional<QString> DateKeyLiteral(const QString& valorBuscado) {
    QString value = VbTrim(valorBuscado);
    // A value counts as delimited only when it starts and ends with the same quote or hash. A lone
    // quote at one end stays in place and makes the date fail to parse.
    const bool delimited = value.size() >= 2 && (value.front() == u'\'' || value.front() == u'#') &&
                           value.back() == value.front();
    if (delimited) value = VbTrim(value.mid(1, value.size() - 2));
    // The first blank splits date from time: "d/m/y 8:05" yields the quoted date followed by "
    // 08:05:00". A time that does not parse rejects the whole key.
    const qsizetype blank = value.indexOf(u' ');
    const auto date = ParseDmy(blank < 0 ? value : value.left(blank));
    if (!date) return std::nullopt;
    QString literal = FormatDmy(*date);
    if (blank >= 0) {
        const auto time = TimeOfDay(VbTrim(value.mid(blank)));
        if (!time) return std::nullopt;
        literal += u' ' + time->toString(QStringLiteral("HH:mm:ss"));
    }
    return u'\'' + literal + u'\'';
}

QString DateKeyComparison(const QString& campo, const QString& valorBuscado) {
    if (const auto literal = DateKeyLiteral(valorBuscado)) return campo + QStringLiteral(" = ") + *literal + u' ';
    return QStringLiteral("1 = 0 ");
}

int KeyTypeOf(const Variant& tipodato) {
    const auto code = NumericCode(tipodato);
    if (!code) return -1;
    // The comparison is numeric, so 8.0 or " 8 " selects text, while 8.5 or 6 gives -1.
    for (int known : {kKeyText, kKeyDate, kKeyLong, kKeyDouble, kKeySingle})
        if (*code == known) return known;
    return -1;
}

// Plain digits without a leading zero are the number's own text.
bool IsPlainWholeNumber(const QString& value) {
    // More than 15 digits, or a leading zero as in "007", sends the value down the Val road
    // instead.
    if (value.isEmpty() || value.size() > 15 || (value.front() == u'0' && value.size() > 1)) return false;
    for (const QChar c : value)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString NumericKeyText(const QString& value) {
    if (IsPlainWholeNumber(value)) return value;
    const double number = Val(value);
    // Whole numbers under 1e15 are written without a decimal point, so "007" gives "7" and "12.0"
    // gives "12".
    if (std::trunc(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<long long>(number));
    // Other values get ten decimals and lose their trailing zeros: "1.50" gives "1.5000000000",
    // then "1.5".
    QString text = QString::number(number, 'f', 10);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

namespace {

// "<head><tabla> with(nolock)  WHERE LTRIM(RTRIM(<campo>)) ='<value trimmed>'<tail>": the trimmed text key.
QString TrimmedTextKeySql(QStringView head, const QString& tabla, const QString& campo, const QString& valorBuscado,
                          QStringView tail = {}) {
    const QStringView value = VbTrimmed(valorBuscado);
    // Without an apostrophe the trimmed value goes between quotes as it is; otherwise
    // AppendSqlTextLiteral writes the literal.
    if (!value.contains(u'\''))
        return JoinedText({head, tabla, u" with(nolock)  WHERE LTRIM(RTRIM(", campo, u")) ='", value, u"'", tail});
    QString sql = JoinedText({head, tabla, u" with(nolock)  WHERE LTRIM(RTRIM(", campo, u")) ="});
    AppendSqlTextLiteral(sql, value);
    sql += tail;
    return sql;
}

}  // namespace

QString ExisteEnTablaSql(const QString& tabla, const QString& valorBuscado, const QString& campo,
                         const Variant& tipodato, const QString& condicion) {
    if (!condicion.isEmpty()) {
        // A condition replaces the key comparison altogether. If it holds its own " WHERE ", in
        // any case, this text does not add one.
        const bool hasWhere = condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
        return kTopOne + tabla + QStringLiteral(" with(nolock) ") + (hasWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
               condicion;
    }
    const int code = KeyTypeOf(tipodato);
    // Only the text road compares the trimmed column with the trimmed value; the other codes go
    // through KeyComparison.
    if (code == kKeyText) return TrimmedTextKeySql(u"SELECT TOP 1  * FROM ", tabla, campo, valorBuscado);
    return kTopOne + tabla + kHintWhere + KeyComparison(campo, valorBuscado, code);
}

QString ExisteEnTablaSTSql(const QString& tabla, const QString& valorBuscado, const QString& campo,
                           const Variant& tipodato, const QString& condicion) {
    const QString head = QStringLiteral("SELECT * FROM ") + tabla;
    if (!condicion.isEmpty()) {
        const bool hasWhere = condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
        return head + QStringLiteral(" with(nolock)  ") + (hasWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
               condicion;
    }
    const QString keyHead = head + QStringLiteral(" with(nolock)   WHERE ");
    const int code = KeyTypeOf(tipodato);
    // Unlike ExisteEnTablaSql, this text road compares the untrimmed column with the untrimmed
    // value.
    if (code == kKeyText) return keyHead + campo + QStringLiteral(" =") + SqlTextLiteral(valorBuscado);
    return keyHead + KeyComparison(campo, valorBuscado, code);
}

QString DatosTablaSql(const QString& tabla, const QString& valorBuscado, const QString& campo,
                      const Variant& tipodato, const QString& condicion, bool usaTrim) {
    const int code = KeyTypeOf(tipodato);
    QString sql;
    if (code == kKeyText && usaTrim) {
        sql = TrimmedTextKeySql(kTopOne, tabla, campo, valorBuscado, u" ");
    } else {
        // The key comparison comes first and a non-blank condition is appended with AND, so the
        // condition narrows the row instead of replacing the key.
        sql = JoinedText({kTopOne, tabla, kHintWhere, campo});
        if (code == kKeyText) {
            sql += u" =";
            AppendSqlTextLiteral(sql, valorBuscado);
            sql += u' ';
        } else if (code == kKeyDate) {
            // No server reads a Jet date literal (#...#); the quoted day/month/year text
            // is what SQL Server reads under DATEFORMAT dmy and the embedded engine maps.
            sql += u" = ";
            AppendSqlTextLiteral(sql, VbTrimmed(valorBuscado));
            sql += u' ';
        } else {
            sql += u" = ";
            // A code KeyTypeOf did not recognise (-1) pastes the value unchanged.
            sql += IsNumericKey(code) ? NumericKeyText(valorBuscado) : valorBuscado;
        }
    }
    if (!VbTrimmed(condicion).isEmpty()) {
        sql += u" AND ";
        sql += condicion;
    }
    return sql;
}

QString BuscaMaximoSql(const QString& queTabla, const QString& queCampo, const std::optional<QString>& condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + queCampo + QStringLiteral(") AS MAYOR FROM ") + queTabla;
    if (condicion) sql += QStringLiteral(" WHERE ") + VbTrim(*condicion);
    return sql;
}

QString BuscaMinimoSql(const QString& queTabla, const QString& queCampo, const std::optional<QString>& condicion) {
    // Unlike BuscaMaximoSql, the minimum query carries the with(nolock) hint.
    QString sql = QStringLiteral("SELECT MIN(") + queCampo + QStringLiteral(") AS MENOR FROM ") + queTabla +
                  QStringLiteral("  with(nolock) ");
    if (condicion) sql += QStringLiteral(" WHERE ") + VbTrim(*condicion);
    return sql;
}

QString BuscaUltimoCodigoSql(const QString& queTabla, const QString& queCampo, const QString& condicion) {
    QString sql = QStringLiteral("SELECT MAX(") + queCampo + QStringLiteral(") AS MAYOR FROM ") + queTabla;
    // Here a blank condition adds nothing, and a non-blank one is appended untrimmed.
    if (!VbTrim(condicion).isEmpty()) sql += QStringLiteral(" WHERE ") + condicion;
    return sql;
}

}  // namespace qz
