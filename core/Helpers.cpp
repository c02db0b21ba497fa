/*
 * Shared helpers: reading settings words as Booleans, stamp patterns, cutting an element out of a
 * list, formatting amounts, and testing that a file opens. The text forms of FmtMoneda parse the
 * text into a Currency and pass it to the Currency form. That form resolves the Decimales code
 * through DecimalesDe, which uses the locale's digits from DigitosMoneda.
 */
#include "core/Helpers.h"

#include "base/CurrencyText.h"
#include "base/DateText.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "core/Globals.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

bool EsUnaDe(const QString& texto, std::initializer_list<const char*> palabras) {
    for (const char* palabra : palabras)
        if (EqualsText(texto, QString::fromLatin1(palabra))) return true;
    return false;
}

// The codes are resolved in order. -1 takes gCantidadDecimales, rounded. A 0, from that or from
// the caller, takes the locale's currency digits. -2 becomes none, and any other negative raises
// kErrInvalidCall. So gCantidadDecimales "-2" gives 0 decimals and "-3" raises.
int DecimalesDe(int Decimales, const QLocale& locale) {
    int d = Decimales;
    if (d == -1) d = static_cast<int>(std::nearbyint(Val(gCantidadDecimales)));
    if (d == 0) d = DigitosMoneda(locale);
    if (d == -2) d = 0;
    if (d < 0) throw VbError(kErrInvalidCall);
    return d;
}

}  // namespace

bool ValorLogico(QString& Texto, bool PorDefecto) {
    // Written back to the caller's variable. "0" is false under either default, so an empty word
    // always reads false.
    if (Texto.isEmpty()) Texto = QStringLiteral("0");
    if (PorDefecto) return !EsUnaDe(Texto, {"FALSE", "FALSO", "0", "NO", "N"});
    return EsUnaDe(Texto, {"TRUE", "VERDADERO", "-1", "1", "SI", "S"});
}

bool ValorLogico(const QString& Texto, bool PorDefecto) {
    QString copia = Texto;
    return ValorLogico(copia, PorDefecto);
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }
QString FormatoFechaHoraTexto(const QDateTime& momento) { return FormatStamp(momento); }

QString ObtieneElemento(const QString& Texto, int32_t N, const QString& Separador) {
    QString texto = VbTrim(Texto);
    int32_t pieza = 0;
    // With separator ",", " a, b,,c " gives "a" for 1, "b" for 2, "" for 3 and "c" for 4, and
    // empty for 0 or 5. An empty separator makes the whole trimmed text element 1.
    while (!texto.isEmpty()) {
        const int posicion = Separador.isEmpty() ? 0 : InStrText(1, texto, Separador);
        ++pieza;
        if (posicion == 0) return pieza == N ? texto : QString();
        if (pieza == N) return VbTrim(Left(texto, posicion - 1));
        texto = VbTrim(Mid(texto, posicion + 1));
    }
    return {};
}

int DigitosMoneda(const QLocale& locale) {
    // Asked for every amount shown: read once per locale.
    static QLocale leido;
    static int digitosLeidos = -1;
    if (digitosLeidos >= 0 && locale == leido) return digitosLeidos;
    // Formats one unit with a blank symbol and counts the digits after the last decimal point, so
    // "1,00" gives 2. Only the last locale asked for is cached.
    const QString ejemplo = locale.toCurrencyString(1.0, QStringLiteral(" "));
    const int punto = ejemplo.lastIndexOf(locale.decimalPoint());
    int digitos = 0;
    if (punto >= 0)
        for (int i = punto + locale.decimalPoint().size(); i < ejemplo.size() && ejemplo.at(i).isDigit(); ++i) ++digitos;
    leido = locale;
    digitosLeidos = digitos;
    return digitos;
}

int DecimalesMoneda(const QLocale& locale) { return DecimalesDe(-1, locale); }

QString FmtMoneda(const QString& Valor, int Decimales, bool Miles, int16_t& Ancho, const QLocale& locale) {
    if (Decimales == -3) return Valor;
    const Currency monto = IsPlainNumber(Valor) ? ReadPlainAmount(Valor) : ReadTypedAmount(Valor, locale);
    return FmtMoneda(monto, Decimales, Miles, Ancho, locale);
}

QString FmtMoneda(const QString& Valor, int Decimales, bool Miles) {
    int16_t sinAncho = 0;
    return FmtMoneda(Valor, Decimales, Miles, sinAncho);
}

QString FmtMoneda(Currency Valor, int Decimales, bool Miles, int16_t& Ancho, const QLocale& locale) {
    if (Decimales == -3) return Valor.toPlainString();
    const int d = DecimalesDe(Decimales, locale);
    // Rounded to at most four places, then written with d decimals.
    QString texto = CurrencyText(Valor.round(std::min(d, 4)), d, Miles, locale);
    if (Ancho > 0) {
        // The cap is also written back to the caller's Ancho.
        if (Ancho > 25) Ancho = 25;
        texto = gFuncionesGenerales().AjustaAncho(texto, Ancho);
    }
    return texto;
}

QString FmtMoneda(Currency Valor, int Decimales, bool Miles) {
    int16_t sinAncho = 0;
    return FmtMoneda(Valor, Decimales, Miles, sinAncho);
}

bool ExisteArchivo(const QString& Ruta) {
    const QString ruta = QString(Ruta).remove(u'"');
    // A directory, or a path left empty once the quotes are removed, counts as no file.
    if (ruta.isEmpty() || QFileInfo(ruta).isDir()) return false;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return false;
    archivo.close();
    return true;
}

}  // namespace qz
