/*
 * Turns a box's debit and credit groups into the lines of the amounts grid and fills in their
 * current balances, with helpers for foreign-currency quantities. CombinaSaldos lays out the debit
 * groups first. It nets each credit group into the lines of its key or appends it negated, then
 * drops the zero nets. AsignaSaldosActuales then asks for one balance per account.
 */
#include "transfer/SaldosCaja.h"

#include "base/Text.h"
#include "base/VbError.h"
#include "core/Helpers.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace qz {
namespace {

QString TextoDe(const Variant& valor) { return CStr(gFuncionesGenerales().ValorSinNulo(valor)); }

LineaSaldo LineaDe(const GrupoSaldo& grupo, Currency importe, const QString& dh) {
    LineaSaldo linea;
    linea.cuenta = grupo.codigo;
    linea.descripcion = grupo.descripcion;
    linea.importe = importe;
    // The loaded net also becomes the line's bound.
    linea.importeOriginal = importe;
    linea.moneda = TextoDe(grupo.moneda);
    linea.cotizacion = TextoDe(grupo.cotizacion);
    if (EsMonedaExtranjera(linea.moneda)) linea.cantidad = TextoCantidad(importe, linea.cotizacion);
    linea.dh = dh;
    linea.medioDePago = grupo.medioDePago;
    return linea;
}

// A group's key as a line's is compared with it: account, currency and
// rate as trimmed texts. None when its currency or rate is Null: such a
// group matches no line.
struct Clave {
    QString cuenta;
    QString moneda;
    QString cotizacion;
};

std::optional<Clave> ClaveDe(const GrupoSaldo& grupo) {
    // A Null currency or rate gives no key, so that credit group is always appended as a line of
    // its own.
    if (grupo.moneda.isNull() || grupo.cotizacion.isNull()) return std::nullopt;
    return Clave{VbTrim(grupo.codigo), VbTrim(TextoDe(grupo.moneda)), VbTrim(TextoDe(grupo.cotizacion))};
}

bool MismaClave(const LineaSaldo& linea, const Clave& clave) {
    return EqualsText(VbTrim(linea.cuenta), clave.cuenta) && EqualsText(VbTrim(linea.moneda), clave.moneda)
           && EqualsText(VbTrim(linea.cotizacion), clave.cotizacion);
}

void Neta(LineaSaldo& linea, const GrupoSaldo& credito) {
    // Example: debit 500 and credit 200 give 300 and "D"; a credit of 700 gives -200 and "H". The
    // credit's payment method replaces the debit's.
    linea.importe = linea.importe - credito.importe;
    linea.importeOriginal = linea.importe;
    if (EsMonedaExtranjera(linea.moneda)) linea.cantidad = TextoCantidad(linea.importe, linea.cotizacion);
    linea.dh = linea.importe < Currency() ? QStringLiteral("H") : QStringLiteral("D");
    linea.medioDePago = credito.medioDePago;
}

}  // namespace

bool EsMonedaExtranjera(const QString& moneda) { return Val(moneda) > 1; }

double Cantidad(Currency importe, const QString& cotizacion) {
    const double tasa = ReadPlainAmount(cotizacion).toDouble();
    // Example: 1000 at rate 4 gives 250; a rate that reads as 0 returns the amount unconverted
    // instead of dividing by zero.
    return tasa != 0 ? importe.toDouble() / tasa : importe.toDouble();
}

QString TextoCantidad(Currency importe, const QString& cotizacion) {
    const double cantidad = Cantidad(importe, cotizacion);
    try {
        return FmtMoneda(QString::number(cantidad, 'f', 10), -1, false);
    } catch (const VbError& e) {
        // Only an overflow falls back to QLocale, without group separators and with
        // DecimalesMoneda decimals; any other error propagates.
        if (e.number != kErrOverflow) throw;
        // A huge amount at a tiny rate: beyond what an amount holds, in the same form.
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(cantidad, 'f', DecimalesMoneda());
    }
}

std::vector<LineaSaldo> CombinaSaldos(const std::vector<GrupoSaldo>& debe, const std::vector<GrupoSaldo>& haber) {
    std::vector<LineaSaldo> lineas;
    for (const GrupoSaldo& grupo : debe) lineas.push_back(LineaDe(grupo, grupo.importe, QStringLiteral("D")));
    for (const GrupoSaldo& credito : haber) {
        // Only lines present before this credit are compared, and they include credit lines
        // appended earlier, so a second credit of an unmatched key nets into the first one's line.
        const std::size_t hastaAhora = lineas.size();
        const std::optional<Clave> clave = ClaveDe(credito);
        bool encontrada = false;
        // Every matching line is netted, not just the first; a credit without a key skips the
        // loop.
        for (std::size_t i = 0; clave && i < hastaAhora; ++i) {
            if (!MismaClave(lineas[i], *clave)) continue;
            Neta(lineas[i], credito);
            encontrada = true;
        }
        // An unmatched credit is appended negated and marked "H".
        if (!encontrada) lineas.push_back(LineaDe(credito, -credito.importe, QStringLiteral("H")));
    }
    std::erase_if(lineas, [](const LineaSaldo& l) { return l.importeOriginal == Currency(); });
    return lineas;
}

void AsignaSaldosActuales(std::vector<LineaSaldo>& lineas, const std::function<Currency(const QString& cuenta)>& saldoDeCuenta) {
    QHash<QString, Currency> leidos;
    for (LineaSaldo& linea : lineas) {
        // A line without an account is never asked about and keeps its default balance.
        if (linea.cuenta.isEmpty()) continue;
        // The cache is keyed by the exact account text, so spellings that differ in spaces or case
        // are asked separately.
        auto saldo = leidos.constFind(linea.cuenta);
        if (saldo == leidos.cend()) saldo = leidos.insert(linea.cuenta, saldoDeCuenta(linea.cuenta));
        linea.saldoActual = *saldo;
    }
}

}  // namespace qz
