/*
 * Rechecks a transfer's amounts at save time against what the box holds then. It asks SaldoAhora
 * for each bound it needs, builds a LineasRemesa with those bounds in the balance column, and
 * weighs every moving line with ValidaMonto. NetoDeLinea finds a line's own net among a box load's
 * lines, which gives the per-line bound.
 */
#include "transfer/SaldosAlGrabar.h"

#include "base/Text.h"

namespace qz {
namespace {

// Keys are compared trimmed and with case ignored.
bool MismaClave(const QString& a, const QString& b) { return EqualsText(VbTrim(a), VbTrim(b)); }

bool MismaCuenta(const LineaAlGrabar& a, const LineaAlGrabar& b) { return MismaClave(a.linea.cuenta, b.linea.cuenta); }

// Whether a line of the same account as `i` moves something, `i` included.
bool CuentaQueSeMueve(const std::vector<LineaAlGrabar>& lineas, std::size_t i) {
    for (const LineaAlGrabar& otra : lineas)
        if (otra.importe != Currency() && MismaCuenta(otra, lineas[i])) return true;
    return false;
}

}  // namespace

std::optional<SaldoInsuficiente> PrimerSaldoInsuficiente(const std::vector<LineaAlGrabar>& lineas, bool saldoPorLinea,
                                                         const SaldoAhora& saldoAhora) {
    // Each line's bound now: its own net, or its account's balance, read
    // once for all the account's lines.
    std::vector<Currency> limites(lineas.size());
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        // Lines of accounts that move nothing are never asked about and keep a zero bound.
        if (!CuentaQueSeMueve(lineas, i)) continue;
        std::size_t leida = i;
        // In per-account mode, the first earlier line of the same account already holds the
        // balance, and its bound is set because it shares the moving account. Per-line mode asks
        // every line, since each has its own net.
        if (!saldoPorLinea)
            for (std::size_t j = 0; j < i && leida == i; ++j)
                if (MismaCuenta(lineas[j], lineas[i])) leida = j;
        if (leida != i) {
            limites[i] = limites[leida];
            continue;
        }
        const std::optional<Currency> saldo = saldoAhora(lineas[i].linea);
        // A failed read stops the check at that line, with no balance to report.
        if (!saldo) return SaldoInsuficiente{VbTrim(lineas[i].linea.cuenta), std::nullopt};
        limites[i] = *saldo;
    }
    std::vector<LineasRemesa::Linea> leidas;
    leidas.reserve(lineas.size());
    for (std::size_t i = 0; i < lineas.size(); ++i)
        leidas.push_back({lineas[i].linea.cuenta, lineas[i].importe, limites[i]});
    const LineasRemesa remesa(std::move(leidas), saldoPorLinea);
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        if (lineas[i].importe == Currency()) continue;
        LineaImporte linea = lineas[i].linea;
        // The bound replaces the loaded balance, so the rule uses the figures read now. Example,
        // per-account mode: balance 100 and two lines of one account moving 60 and 50; the first
        // gives 60 + 50 = 110, above 100, so that account is reported with 100.
        linea.saldoActual = limites[i];
        const CuentaImporte cuenta = remesa.cuentaDe(linea, i);
        if (!ValidaMonto(lineas[i].importe, linea, cuenta, remesa.otrasLineas(i)).valido)
            return SaldoInsuficiente{VbTrim(linea.cuenta), cuenta.saldo};
    }
    return std::nullopt;
}

Currency NetoDeLinea(const std::vector<LineaSaldo>& cargadas, const LineaImporte& linea) {
    for (const LineaSaldo& cargada : cargadas)
        if (MismaClave(cargada.cuenta, linea.cuenta) && MismaClave(cargada.moneda, linea.moneda) &&
            MismaClave(cargada.cotizacion, linea.cotizacion))
            return cargada.importeOriginal;
    // No matching line gives zero.
    return {};
}

}  // namespace qz
