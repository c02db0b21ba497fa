/*
 * Reads a box's balances from the database for a balance load and for the check made at save time.
 * LeeGruposSaldo and LeeSaldoActual run the statements built elsewhere and read their columns, and
 * LeeLineasSaldo nets the debit groups against the credit groups through CombinaSaldos.
 * SaldosAhoraLeidos keeps what it has read until alDia sees a different change mark. It keeps
 * either one balance per account or one set of per-line nets. leeCuentasQueSeMueven can fill the
 * per-account cache in one statement before `de` is asked line by line.
 */
#include "transfer/LecturaSaldos.h"

#include "base/Text.h"
#include "core/Globals.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/data/ado/Recordset.h"
#include "transfer/ConsultasSaldos.h"
#include "transfer/SaldosAlGrabar.h"

#include <QSet>
#include <QStringList>

#include <utility>

namespace qz {
namespace {

// A read counts as opened only when the recordset exists and its State is not 0; every reader
// below gives no value otherwise.
bool Abierto(const RecordsetPtr& rs) { return rs && rs->State() != 0; }

// The sum of one column over every row of a query, Null read as 0.
std::optional<Currency> SumaConsulta(const QString& sql, const QString& columna) {
    // Uses its own recordset and closes it after the last row; a failed open returns no value,
    // while a query with no rows sums to the default Currency, the zero the rest of the code
    // compares with.
    auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(sql, rs);
    if (!Abierto(rs)) return std::nullopt;
    Currency suma;
    for (; !rs->EOF_(); rs->MoveNext()) suma += ReadStoredAmount(rs->Fields(columna).Value());
    gDB().CierraRecordset(rs);
    return suma;
}

}  // namespace

// On success `rs` is left open for the caller to close; LeeLineasSaldo reads both sides into one
// recordset and closes it once.
std::optional<std::vector<GrupoSaldo>> LeeGruposSaldo(const ConsultaDeSaldos& c, char lado, const RecordsetPtr& rs) {
    gDB().AbrirRecordset(ConsultaTotalesCaja(c.filtroProforma, c.caja, c.desde, c.hasta, c.filtroComprobantes, lado), rs);
    if (!Abierto(rs)) return std::nullopt;
    // Any side other than 'D' reads the credit column.
    const QString suma = lado == 'D' ? QStringLiteral("ImporteD") : QStringLiteral("ImporteH");
    const FuncionesGenerales& f = gFuncionesGenerales();
    std::vector<GrupoSaldo> grupos;
    for (; !rs->EOF_(); rs->MoveNext()) {
        // Texts pass through ValorSinNulo, but currency and rate stay as raw Variants so that a
        // Null one still reaches CombinaSaldos, where it keeps a credit group from netting into
        // any line.
        grupos.push_back({CStr(f.ValorSinNulo(rs->Fields(QStringLiteral("Codigo")).Value())),
                          CStr(f.ValorSinNulo(rs->Fields(QStringLiteral("Descripcion")).Value())),
                          CStr(f.ValorSinNulo(rs->Fields(QStringLiteral("MedioDePago")).Value())),
                          ReadStoredAmount(rs->Fields(suma).Value()), rs->Fields(QStringLiteral("Moneda")).Value(),
                          rs->Fields(QStringLiteral("Cotizacion")).Value()});
    }
    return grupos;
}

std::optional<std::vector<LineaSaldo>> LeeLineasSaldo(const ConsultaDeSaldos& consulta) {
    auto rs = std::make_shared<ado::Recordset>();
    // The credit read is tried only after the debit read succeeded; the first failure returns no
    // lines.
    const std::optional<std::vector<GrupoSaldo>> debe = LeeGruposSaldo(consulta, 'D', rs);
    if (!debe) return std::nullopt;
    const std::optional<std::vector<GrupoSaldo>> haber = LeeGruposSaldo(consulta, 'H', rs);
    if (!haber) return std::nullopt;
    gDB().CierraRecordset(rs);
    return CombinaSaldos(*debe, *haber);
}

// Example: debits summing 500 and credits summing 200 give 300; a negative result means the
// credits exceed the debits.
std::optional<Currency> LeeSaldoActual(const ConsultaDeSaldos& c, const QString& cuenta) {
    const std::optional<Currency> debe =
        SumaConsulta(ConsultaSaldoActual(c.filtroProforma, c.caja, cuenta, c.fecha, 'D'), QStringLiteral("ImporteD"));
    if (!debe) return std::nullopt;
    const std::optional<Currency> haber =
        SumaConsulta(ConsultaSaldoActual(c.filtroProforma, c.caja, cuenta, c.fecha, 'H'), QStringLiteral("ImporteH"));
    if (!haber) return std::nullopt;
    return *debe - *haber;
}

SaldosAhoraLeidos::SaldosAhoraLeidos(ConsultaDeSaldos consulta, bool netosPorLinea)
    : consulta_(std::move(consulta)), netosPorLinea_(netosPorLinea) {}

// The cache survives only when a mark is given and equals the one it was read under. Example:
// marks 7 then 7 keep it; 7 then 8, or any call without a mark, clear both caches and record the
// new mark.
void SaldosAhoraLeidos::alDia(std::optional<quint64> marca) {
    if (marca && marca == marca_) return;
    marca_ = marca;
    saldos_.clear();
    netos_.reset();
}

void SaldosAhoraLeidos::leeCuentasQueSeMueven(const std::vector<LineaAlGrabar>& lineas) {
    // In per-line mode the bounds are not per account, so there is nothing to read ahead.
    if (netosPorLinea_) return;
    QStringList cuentas;
    QSet<QString> claves;
    for (const LineaAlGrabar& l : lineas) {
        const QString clave = VbTrim(l.linea.cuenta).toUpper();
        // Skips lines moving zero, accounts already cached and repeats of a key; the statement
        // gets the untrimmed account text of the first line of each key.
        if (l.importe == Currency() || saldos_.contains(clave) || claves.contains(clave)) continue;
        claves.insert(clave);
        cuentas << l.linea.cuenta;
    }
    if (cuentas.isEmpty()) return;
    auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(ConsultaSaldosDeCuentas(consulta_.filtroProforma, consulta_.caja, cuentas, consulta_.fecha), rs);
    // When the read fails nothing is cached, so `de` later reads each account alone.
    if (!Abierto(rs)) return;
    QHash<QString, Currency> leidos;
    // Every account asked for starts at zero, so one with no rows caches a zero balance instead of
    // being read again alone.
    for (const QString& clave : claves) leidos.insert(clave, Currency());
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString clave = VbTrim(CStr(rs->Fields(QStringLiteral("CUENTA")).Value())).toUpper();
        const Currency importe = ReadStoredAmount(rs->Fields(QStringLiteral("Importe")).Value());
        // A DH of D adds the row's amount and anything else subtracts it; rows for accounts not
        // asked for are ignored. Example: D 100 and H 30 for one account cache 70.
        const bool debe = EqualsText(VbTrim(CStr(rs->Fields(QStringLiteral("DH")).Value())), QStringLiteral("D"));
        if (leidos.contains(clave)) leidos[clave] += debe ? importe : -importe;
    }
    gDB().CierraRecordset(rs);
    saldos_.insert(leidos);
}

std::optional<Currency> SaldosAhoraLeidos::de(const LineaImporte& linea) {
    if (netosPorLinea_) {
        // Loaded once per cache state; a failed load leaves netos_ empty, so the next call tries
        // again.
        if (!netos_) netos_ = LeeLineasSaldo(consulta_);
        if (!netos_) return std::nullopt;
        return NetoDeLinea(*netos_, linea);
    }
    const QString cuenta = VbTrim(linea.cuenta).toUpper();
    // Uses the same trimmed, upper-cased key as leeCuentasQueSeMueven; only successful reads are
    // cached, so a failed account is read again next time.
    if (const auto leido = saldos_.constFind(cuenta); leido != saldos_.cend()) return *leido;
    const std::optional<Currency> saldo = LeeSaldoActual(consulta_, linea.cuenta);
    if (saldo) saldos_.insert(cuenta, *saldo);
    return saldo;
}

}  // namespace qz
