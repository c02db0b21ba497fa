/*
 * Applies the amount rule to transfer lines. An amount is weighed against the line's loaded net,
 * the account's balance at the accounting date and what the account's other lines already move,
 * and it must keep the transfer's total within one amount. LineasRemesa reads the grid once,
 * grouping lines by account and adding amounts exactly in 128-bit sums. For one line, cuentaDe and
 * otrasLineas then give the figures that ValidaMonto weighs it against. ValidaImporte turns typed
 * text into an amount before applying the same rule.
 */
#include "transfer/ReglaImporte.h"

#include "base/Text.h"
#include "base/Variant.h"
#include "base/VbError.h"
#include "core/Helpers.h"
#include "outside/components/FuncionesGenerales.h"
#include "transfer/SaldosCaja.h"

#include <QHash>
#include <QLocale>

#include <cstdint>
#include <utility>

namespace qz {
namespace {

const QString kSupera = QStringLiteral("Importe incorrecto, no puede superar los ");
const QString kSaldoFecha = QStringLiteral(" (Saldo a la Fecha contable indicada)");

Currency Absoluto(Currency c) { return c < Currency() ? -c : c; }

// An amount and its opposite both fit.
bool CabeComoTotal(SumaImportes total) { return total <= INT64_MAX && total >= -static_cast<SumaImportes>(INT64_MAX); }

// The other lines' total could be held, and with this amount it cannot. (A
// total beyond already is no fault of the amount being typed.)
bool DesbordaTotal(Currency importe, SumaImportes otrasLineas) {
    // Example with M = INT64_MAX: other lines at M-10 plus an amount of 20 overflow, but other
    // lines already at M+5 never count as an overflow, whatever the amount. The bound leaves out
    // INT64_MIN so that the total's opposite also fits.
    return CabeComoTotal(otrasLineas) && !CabeComoTotal(otrasLineas + importe.raw());
}

// A sum as one amount, which overflows as adding the amounts one by one would.
Currency ImporteDe(SumaImportes suma) {
    // Accepts the whole int64 range, INT64_MIN included, and raises the overflow error that adding
    // Currency values would raise; cuentaDe lets it propagate.
    if (suma > INT64_MAX || suma < INT64_MIN) throw VbError(kErrOverflow);
    return Currency::fromRaw(static_cast<int64_t>(suma));
}

// Null when the cell held a read error instead of an amount.
const Currency* Leido(const LineasRemesa::Lectura& lectura) { return std::get_if<Currency>(&lectura); }

ResultadoImporte Rechazo(const QString& mensaje) { return {false, mensaje, std::nullopt, std::nullopt}; }

QString CantidadEnMoneda(Currency importe, const QString& cotizacion) { return TextoCantidad(importe, cotizacion); }

// Neither blank nor one amount as the workstation writes it: "12,5,3", or
// "1234.5" in Argentina, where a point groups thousands.
bool ImporteIlegible(const QString& valor) {
    const QString texto = valor.trimmed();
    // A blank text is not illegible: ValidaImporte treats it as no amount.
    return !texto.isEmpty() && !gFuncionesGenerales().EsNumerico(Variant(texto));
}

}  // namespace

QString TextoNumeroSimple(Currency importe) {
    // Every '.' in the plain text becomes the locale's decimal sign.
    return importe.toPlainString().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

LineasRemesa::LineasRemesa(std::vector<Linea> lineas, bool saldoPorLinea)
    : lineas_(std::move(lineas)), saldoPorLinea_(saldoPorLinea) {
    // The lines of one account write its code alike, almost always.
    QHash<QString, std::size_t> cuentaPorCodigo;
    // Each line records its account's index, so cuentaDe with an index needs no search by name.
    cuentaDeLinea_.reserve(lineas_.size());
    for (std::size_t i = 0; i < lineas_.size(); ++i) {
        const Linea& linea = lineas_[i];
        const QString codigo = VbTrim(linea.cuenta);
        // cuentaPorCodigo caches exact trimmed spellings; only a new spelling pays for the
        // case-insensitive linear search, so 'ab' and 'AB' end up in one account after one search
        // each.
        auto conocida = cuentaPorCodigo.constFind(codigo);
        if (conocida == cuentaPorCodigo.cend()) {
            std::optional<std::size_t> igual = cuentaLlamada(codigo);
            if (!igual) {
                igual = cuentas_.size();
                Cuenta nueva;
                nueva.codigo = codigo;
                cuentas_.push_back(std::move(nueva));
            }
            conocida = cuentaPorCodigo.insert(codigo, *igual);
        }
        cuentaDeLinea_.push_back(*conocida);
        Cuenta& cuenta = cuentas_[*conocida];
        // Unreadable amounts are left out of both the account's sum and the transfer's total.
        if (const Currency* importe = Leido(linea.importe)) {
            cuenta.importes += importe->raw();
            total_ += importe->raw();
        }
        const Currency* saldo = Leido(linea.saldo);
        // Balances are added only in per-line mode, where the account holds the sum of its lines'
        // nets; otherwise the column repeats the account's balance and is ignored.
        if (saldoPorLinea_ && saldo) cuenta.saldos += saldo->raw();
        // Indices are added in line order, so errorDeLectura reports the earliest unreadable line.
        if (!Leido(linea.importe) || (saldoPorLinea_ && !saldo)) cuenta.ilegibles.push_back(i);
    }
}

std::optional<std::size_t> LineasRemesa::cuentaLlamada(const QString& codigo) const {
    for (std::size_t c = 0; c < cuentas_.size(); ++c)
        if (EqualsText(cuentas_[c].codigo, codigo)) return c;
    return std::nullopt;
}

// The first error reading the account's lines as the line `indice` weighs
// them: each one's balance where it holds its own net, and the amounts of
// the others.
const VbError* LineasRemesa::errorDeLectura(std::size_t cuenta, std::optional<std::size_t> indice) const {
    // In per-line mode an unreadable balance is reported even for the line being weighed, because
    // its net is part of the account's sum; that line's own amount error is skipped, because that
    // amount is the one being checked.
    for (const std::size_t i : cuentas_[cuenta].ilegibles) {
        if (saldoPorLinea_)
            if (const auto* error = std::get_if<VbError>(&lineas_[i].saldo)) return error;
        if (i == indice) continue;
        if (const auto* error = std::get_if<VbError>(&lineas_[i].importe)) return error;
    }
    return nullptr;
}

CuentaImporte LineasRemesa::cuentaDe(const LineaImporte& linea, std::optional<std::size_t> indice) const {
    CuentaImporte resultado;
    // Outside per-line mode the bound is the line's balance at the accounting date.
    resultado.saldoAFecha = !saldoPorLinea_;
    if (!saldoPorLinea_) resultado.saldo = linea.saldoActual;
    // A line outside the grid is found by name; if no line names its account, the other-lines
    // amount stays zero.
    const std::optional<std::size_t> cuenta = indice ? cuentaDeLinea_[*indice] : cuentaLlamada(VbTrim(linea.cuenta));
    if (!cuenta) return resultado;
    // Raised before any sum is used, as reading that cell would raise it.
    if (const VbError* error = errorDeLectura(*cuenta, indice)) throw *error;
    SumaImportes otras = cuentas_[*cuenta].importes;
    if (indice)
        if (const Currency* propio = Leido(lineas_[*indice].importe)) otras -= propio->raw();
    // Example: account lines of 100, 50 and 30, weighing the 50, give 130; ImporteDe throws an
    // overflow when the remainder exceeds one amount.
    resultado.otrasLineas = ImporteDe(otras);
    if (saldoPorLinea_) resultado.saldo = ImporteDe(cuentas_[*cuenta].saldos);
    return resultado;
}

SumaImportes LineasRemesa::otrasLineas(std::optional<std::size_t> indice) const {
    // Unreadable amounts were never added to total_, so they count as nothing here.
    SumaImportes otras = total_;
    if (indice)
        if (const Currency* propio = Leido(lineas_[*indice].importe)) otras -= propio->raw();
    return otras;
}

ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, const CuentaImporte& cuenta,
                               SumaImportes otrasLineas) {
    const QString texto = valor.trimmed();
    // An empty cell is valid and carries no amount.
    if (texto.isEmpty()) return {};
    if (ImporteIlegible(texto)) return Rechazo(QStringLiteral("Campo Importe: Se requiere un valor numerico"));
    Currency importe;
    try {
        // Any conversion error is reported as too large, since ImporteIlegible has already
        // rejected non-numeric text.
        importe = gFuncionesGenerales().ConvierteMoneda(texto);
    } catch (const VbError&) {
        return Rechazo(QStringLiteral("Campo Importe: el importe ingresado es demasiado grande"));
    }
    ResultadoImporte resultado = ValidaMonto(importe, linea, cuenta, otrasLineas);
    // The amount read is returned even when the rule rejects it.
    resultado.importe = importe;
    return resultado;
}

ResultadoImporte ValidaMonto(Currency importe, const LineaImporte& linea, const CuentaImporte& cuenta,
                             SumaImportes otrasLineas) {
    // Checked first, so an overflowing total is reported before any balance message.
    if (DesbordaTotal(importe, otrasLineas))
        return Rechazo(QStringLiteral("Campo Importe: con este importe el total de la remesa es demasiado grande"));
    const Currency cero;
    // A negative amount on a negative net may not exceed the loaded net in size, nor the balance
    // at the date. Example: net -300 and balance -200; -250 passes the first test and fails the
    // second. Such an amount returns no quantity.
    if (importe < cero && linea.importeOriginal < cero) {
        if (Absoluto(importe) > Absoluto(linea.importeOriginal))
            return Rechazo(kSupera + TextoNumeroSimple(linea.importeOriginal));
        if (Absoluto(importe) > Absoluto(linea.saldoActual))
            return Rechazo(kSupera + TextoNumeroSimple(linea.saldoActual) + kSaldoFecha);
        return {};
    }
    // Zero amounts, and negative amounts on a line whose net is not negative, skip both bounds.
    if (importe > cero && importe > linea.saldoActual)
        return Rechazo(kSupera + TextoNumeroSimple(linea.saldoActual) + kSaldoFecha);
    // Example: the account holds 1000 and its other lines move 700; 300 passes, but 400 is
    // rejected since 1100 exceeds 1000. The date suffix is added only when the bound is the
    // balance at the date.
    if (importe > cero && importe + cuenta.otrasLineas > cuenta.saldo)
        return Rechazo(QStringLiteral("Importe incorrecto, la suma de los importes de la cuenta %1 no puede superar los ")
                           .arg(VbTrim(linea.cuenta))
                       + TextoNumeroSimple(cuenta.saldo) + (cuenta.saldoAFecha ? kSaldoFecha : QString()));
    ResultadoImporte resultado;
    if (EsMonedaExtranjera(linea.moneda)) resultado.cantidad = CantidadEnMoneda(importe, linea.cotizacion);
    return resultado;
}

}  // namespace qz
