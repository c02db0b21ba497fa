#pragma once

#include "base/Currency.h"
#include "db/DB_Dll.h"
#include "transfer/ReglaImporte.h"
#include "transfer/SaldosAlGrabar.h"
#include "transfer/SaldosCaja.h"

#include <QHash>

#include <QString>

#include <optional>
#include <vector>

namespace qz {

// What a balance load of the origin box reads: the values of its statements.
struct ConsultaDeSaldos {
    QString caja;                // as stored ("   2")
    QString desde;               // the balance range and the accounting date, dd/mm/yyyy
    QString hasta;
    QString fecha;
    QString filtroProforma;      // FiltroProforma of the option selected
    QString filtroComprobantes;  // FiltroComprobantes of a point of sale's vouchers; empty otherwise
};

// The box's debit ('D') or credit ('H') groups over the range, read into
// `rs`; none when the read failed (the user was told).
std::optional<std::vector<GrupoSaldo>> LeeGruposSaldo(const ConsultaDeSaldos& consulta, char lado,
                                                      const RecordsetPtr& rs);

// The box's lines over the range, each the net of its account, currency and
// rate (CombinaSaldos); none when a read failed (the user was told).
std::optional<std::vector<LineaSaldo>> LeeLineasSaldo(const ConsultaDeSaldos& consulta);

// An account's balance in the box at the accounting date, all its
// currencies and rates together; none when a read failed (the user was told).
std::optional<Currency> LeeSaldoActual(const ConsultaDeSaldos& consulta, const QString& cuenta);

// What the box holds now for a save's lines (SaldoAhora): each account's
// balance at the accounting date, or, launched from a point of sale, each
// line's own net; read as the load reads them, once for a state of the
// database. `alDia` forgets them when the database's change mark moved
// since they were read (or when the engine keeps no mark).
class SaldosAhoraLeidos {
public:
    SaldosAhoraLeidos(ConsultaDeSaldos consulta, bool netosPorLinea);
    void alDia(std::optional<quint64> marca);
    // The balances of the lines' accounts that move something, read in one
    // statement (not launched from a point of sale); an account it could
    // not read is read alone when asked for.
    void leeCuentasQueSeMueven(const std::vector<LineaAlGrabar>& lineas);
    std::optional<Currency> de(const LineaImporte& linea);

private:
    ConsultaDeSaldos consulta_;
    bool netosPorLinea_;
    std::optional<quint64> marca_;
    QHash<QString, Currency> saldos_;  // by account, trimmed and upper-cased
    std::optional<std::vector<LineaSaldo>> netos_;
};

}  // namespace qz
