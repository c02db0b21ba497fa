#include "db/SqlLiterals.h"

#include "base/Text.h"
#include "outside/components/FuncionesGenerales.h"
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

}  // namespace

QString SQLValue(const Variant& valor, const QString& tipo) {
    if (IsMarker(tipo, u'@')) {
        const Variant number = valor.isNull() ? Variant(int32_t{0}) : valor;
        const Currency amount = gFuncionesGenerales().ConvierteMoneda(CStr(number));
        return gFuncionesGenerales().ReemplazaCaracter(amount.toPlainString(), QStringLiteral(","), QStringLiteral("."));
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
