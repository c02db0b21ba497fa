#include "db/SqlLiterals.h"

#include "base/Text.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/data/dialect/SqlTokenizer.h"

#include <algorithm>
#include <array>

namespace qz {

namespace {

template <std::size_t N>
bool In(const std::array<int, N>& set, int code) {
    return std::find(set.begin(), set.end(), code) != set.end();
}

constexpr std::array kDateTypes{7, 64, 133, 134, 135, 137};
constexpr std::array kTextTypes{8, 129, 130, 200, 201, 202, 203};
constexpr std::array kNumericTypes{2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131};

// The one-character markers, told apart without a text comparison: a save
// writes some twenty values per row.
bool IsMarker(const QString& tipo, char16_t marker) { return tipo.size() == 1 && tipo.front() == marker; }

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Whether a number is written already as an amount's literal: an optional
// minus, whole digits without leading zeros, at most four decimals without
// trailing zeros, never "-0". Read as an amount and written again it comes
// back as it is, whatever the workstation writes: most numbers a save
// writes (entry numbers, sequences, amounts it wrote itself) are.
bool IsAmountLiteral(QStringView text) {
    constexpr qsizetype kWholeDigits = 14;  // well inside an amount's range
    const bool negative = text.startsWith(u'-');
    if (negative) text = text.mid(1);
    qsizetype whole = 0;
    while (whole < text.size() && IsDigit(text[whole])) ++whole;
    if (whole == 0 || whole > kWholeDigits || (whole > 1 && text.front() == u'0')) return false;
    if (whole == text.size()) return !(negative && text == u"0");
    const QStringView decimals = text.mid(whole + 1);
    if (text[whole] != u'.' || decimals.isEmpty() || decimals.size() > 4 || decimals.back() == u'0') return false;
    return std::all_of(decimals.begin(), decimals.end(), IsDigit);
}

QString AmountLiteral(const QString& text) {
    if (IsAmountLiteral(text)) return text;
    const Currency amount = ReadPlainAmount(text);
    return gFuncionesGenerales().ReemplazaCaracter(amount.toPlainString(), QStringLiteral(","), QStringLiteral("."));
}

}  // namespace

QString SQLValue(const Variant& valor, const QString& tipo) {
    if (IsMarker(tipo, u'@')) {
        const Variant number = valor.isNull() ? Variant(int32_t{0}) : valor;
        return AmountLiteral(CStr(number));
    }
    if (valor.isNull()) return QStringLiteral("NULL");
    const QString text = CStr(valor);
    if (IsMarker(tipo, u'\'')) return SqlTextLiteral(text);
    return text;
}

QString SqlTextLiteral(const QString& text) {
    return sql::TextLiteral(text);
}

bool adodate(int qtype) { return In(kDateTypes, qtype); }
bool ADOText(int qtype) { return In(kTextTypes, qtype); }
bool ADONumeric(int qtype) { return In(kNumericTypes, qtype); }
bool ADOCurrency(int qtype) { return qtype == 6; }
bool ADOBoolean(int qtype) { return qtype == 11; }
QString ADOComilla(int qtype) { return adodate(qtype) || ADOText(qtype) ? QStringLiteral("'") : QString(); }

}  // namespace qz
