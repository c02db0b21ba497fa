#pragma once

#include "base/Currency.h"
#include "base/VbError.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace qz {

// What the amount rule reads of the line being edited.
struct LineaImporte {
    QString cuenta;
    Currency importeOriginal;  // the net the line was loaded with
    Currency saldoActual;      // the account's balance at the accounting date
    QString moneda;
    QString cotizacion;
};

// What the line's account holds and what its other lines (its other
// currencies and rates) move: they share it with this line.
struct CuentaImporte {
    Currency otrasLineas;     // the amounts on the account's other lines
    Currency saldo;           // what the account holds in all
    bool saldoAFecha = true;  // `saldo` is the balance at the accounting date, not the sum of the lines' nets
};

struct ResultadoImporte {
    bool valido = true;
    QString mensaje;
    std::optional<QString> cantidad;  // the new quantity of a foreign-currency line
    std::optional<Currency> importe;  // the amount read, when the text held one
};

// A sum of amounts, exact whatever their count: a transfer's lines can add
// up beyond what one amount holds.
__extension__ typedef __int128 SumaImportes;

// The amounts on a transfer's lines, read once, as the rule weighs one line
// against the others: what each account (its code trimmed, case ignored)
// holds and what its lines move, and what all the lines move. Checking every
// line of a save costs one reading of the grid, not one per line.
class LineasRemesa {
public:
    // A cell's amount, or the error of reading one from its text.
    using Lectura = std::variant<Currency, VbError>;
    struct Linea {
        QString cuenta;
        Lectura importe;
        Lectura saldo;  // the balance column; only read when each line holds its own net
    };

    // `saldoPorLinea`: launched from a point of sale, the balance column
    // holds each line's own net and the account holds the sum of them;
    // otherwise it holds the account's balance on every line of it.
    LineasRemesa(std::vector<Linea> lineas, bool saldoPorLinea);

    // What the account of `linea` holds and what its other lines move;
    // `indice` is its place among the lines read, none when it is none of
    // them. An amount of the account that cannot be read raises its error,
    // as reading it would.
    CuentaImporte cuentaDe(const LineaImporte& linea, std::optional<std::size_t> indice) const;
    // What every other line moves; an amount that cannot be read counts as nothing.
    SumaImportes otrasLineas(std::optional<std::size_t> indice) const;

private:
    struct Cuenta {
        QString codigo;  // trimmed
        SumaImportes importes = 0;
        SumaImportes saldos = 0;
        std::vector<std::size_t> ilegibles;  // its lines whose amount or balance cannot be read, in order
    };
    std::optional<std::size_t> cuentaLlamada(const QString& codigo) const;
    const VbError* errorDeLectura(std::size_t cuenta, std::optional<std::size_t> indice) const;

    std::vector<Linea> lineas_;
    std::vector<std::size_t> cuentaDeLinea_;
    std::vector<Cuenta> cuentas_;
    SumaImportes total_ = 0;
    bool saldoPorLinea_;
};

// An amount as the user reads it: the locale's decimal sign, no thousands
// separators, no trailing zeros ("1500,5").
QString TextoNumeroSimple(Currency importe);

// Checks an amount typed on a line. A positive amount may bring the sum of
// the account's lines up to what the account holds, not beyond. Whatever its
// sign, no amount may take the total of the transfer (its own and
// `otrasLineas`, the amounts on the other lines) beyond what an amount can
// hold, either way: the save moves the total and its opposite.
ResultadoImporte ValidaImporte(const QString& valor, const LineaImporte& linea, const CuentaImporte& cuenta,
                               SumaImportes otrasLineas = 0);
// The same rule for an amount already read.
ResultadoImporte ValidaMonto(Currency importe, const LineaImporte& linea, const CuentaImporte& cuenta,
                             SumaImportes otrasLineas = 0);

}  // namespace qz
