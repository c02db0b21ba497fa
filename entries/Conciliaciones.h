#pragma once

#include "core/StatementBatch.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qz {

// The reconciliation lock: whether a statement batch may run, given the
// finished bank reconciliations of VT_CUENTAS_CONC. It reads the batch's
// inserts into MV_ASIENTOS (and, outside the new-entries mode, the rows its
// deletions of MV_ASIENTOS would remove) and refuses the batch when one of
// them touches an account on a day a finished reconciliation covers: the
// user is told which reconciliation, once, and the answer is False.
//  - Nuevo: every inserted row is checked; a batch without entry-row
//    inserts is accepted without a query.
//  - Modifica (Nuevo false): a removed row of a locked account must be
//    written back with the same date, amount and side; rows added for other
//    accounts are checked as new ones.
//  - Neither: every removed row is checked.
// A check that fails (a query, an insert it cannot read) goes to the error
// dialog ("ValidaCuentasConc"): retry runs it again, any other answer
// refuses the batch, since a check that did not run cannot let it through.
bool ValidaCuentasConc(const ListaSentencias& Sentencias, bool Nuevo, bool Modifica);

// An entry row a statement inserts, with its values as the statement holds
// them (a text without its quotes, anything else as written): what the lock
// reads back from that statement.
struct RenglonConocido {
    QString cuenta;
    QString fecha;
    QString importe;
    QString debeHaber;
};
// The rows of the statements whose builder knows them. A statement counts
// as known only while the batch holds that very text (the same characters
// the builder recorded, not a copy that happens to read alike): a text held
// here cannot change, so holding it is knowing what it says.
class RenglonesConocidos {
public:
    void Agrega(const QString& sentencia, std::vector<RenglonConocido> renglones);
    // The known rows of the statement; none when it is not one recorded.
    const std::vector<RenglonConocido>* De(const QString& sentencia) const;
    size_t size() const { return porTexto_.size(); }
    void clear() { porTexto_.clear(); }

private:
    struct Conocida {
        QString sentencia;
        std::vector<RenglonConocido> renglones;
    };
    std::unordered_map<const QChar*, Conocida> porTexto_;
};

// The row of an INSERT built from AgregaCampoValor's pairs; none when the
// pairs lack one of the columns the lock reads.
std::optional<RenglonConocido> RenglonDeCampos(const ListaCampos& campos);

// The same lock, taking the known rows of each statement of the batch that
// `conocidos` holds with exactly that text instead of reading it back (the
// save builds its rows and knows them); any other statement is read.
bool ValidaCuentasConc(const ListaSentencias& Sentencias, bool Nuevo, bool Modifica,
                       const RenglonesConocidos& conocidos);

// The position, from 1, of the first element of Lista (cut at Separador,
// case ignored, elements trimmed) that equals Nombre; when none does, the
// number of elements. 0 for an empty list.
int32_t PosicionEnLista(const QString& Lista, const QString& Nombre, const QString& Separador);

}  // namespace qz
