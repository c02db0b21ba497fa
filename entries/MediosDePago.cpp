/*
 * Classifies a ledger account by its payment means, reading the account's row of ma_cuentas by its
 * main code or its optional code. Each test decides which code to look up and in what order, turns
 * the row into a Cuenta with trimmed fields, and checks MedioDePago against the test's list. Each
 * lookup closes its recordset before returning. A lookup that finds nothing answers false and
 * leaves Descripcion as it was, except in EsCuentaEfectivoORetencion, which empties it first.
 */
#include "entries/MediosDePago.h"

#include "base/Text.h"
#include "core/Registros.h"
#include "db/DB_Dll.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Recordset.h"

#include <optional>

namespace qz {

namespace {

// What the tests read of an account.
struct Cuenta {
    QString codigo;
    QString descripcion;
    QString medioDePago;
    QString tipoVista;

    // Each code in the list is compared with EqualsText. The first match answers true, and an
    // empty list answers false.
    bool MedioEs(std::initializer_list<const char*> medios) const {
        for (const char* medio : medios)
            if (EqualsText(medioDePago, QString::fromLatin1(medio))) return true;
        return false;
    }
};

Cuenta Lee(ado::Recordset& rs) {
    return Cuenta{VbTrim(TextoCampo(rs, QStringLiteral("Codigo"))), VbTrim(TextoCampo(rs, QStringLiteral("Descripcion"))),
                  VbTrim(TextoCampo(rs, QStringLiteral("MedioDePago"))), VbTrim(TextoCampo(rs, QStringLiteral("TipoVista")))};
}

std::optional<Cuenta> BuscaPor(const QString& columna, const QString& codigo) {
    DB_Dll& db = gDB();
    const auto rs = std::make_shared<ado::Recordset>();
    std::optional<Cuenta> cuenta;
    // The recordset is read only when the row exists, and it is closed in either case.
    if (db.ExisteEnTabla(QStringLiteral("ma_cuentas"), VbTrim(codigo), columna, rs, Variant(int32_t{8}), QString(), true))
        cuenta = Lee(*rs);
    db.CierraRecordset(rs);
    return cuenta;
}

// A line's account is named by its own code; the optional code is the
// suite's second way to name it.
std::optional<Cuenta> BuscaPorCodigoUOpcional(const QString& codigo) {
    // The main code is tried first. A code that is one account's main code and another account's
    // optional code therefore names the first account.
    if (auto cuenta = BuscaPor(QStringLiteral("Codigo"), codigo)) return cuenta;
    return BuscaPor(QStringLiteral("CodigoOpcional"), codigo);
}

}  // namespace

bool EsCuentaEfectivoORetencion(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo) {
    Descripcion.clear();
    std::optional<Cuenta> cuenta;
    // A non-empty Codigo wins even when CodigoOpcional is also given. It is tested untrimmed here,
    // but BuscaPor trims it.
    if (!Codigo.isEmpty()) {
        cuenta = BuscaPor(QStringLiteral("Codigo"), Codigo);
    } else if (!VbTrim(CodigoOpcional).isEmpty()) {
        QString codigo = VbTrim(CodigoOpcional);
        bool porOpcional = true;
        std::shared_ptr<ado::Recordset> rs;
        // This path looks the account up through ExisteCuenta, which fills rs. The recordset is
        // closed whether or not a row was found.
        if (ExisteCuenta(codigo, rs, true, porOpcional)) cuenta = Lee(*rs);
        gDB().CierraRecordset(rs);
    }
    if (!cuenta) return false;
    Descripcion = cuenta->descripcion;
    return cuenta->MedioEs({"EF", "RI", "RG", "RB", "RO"});
}

bool EsCuentaCheque(const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo) {
    std::optional<Cuenta> cuenta;
    if (!Codigo.isEmpty())
        cuenta = BuscaPor(QStringLiteral("Codigo"), Codigo);
    else if (!VbTrim(CodigoOpcional).isEmpty())
        cuenta = BuscaPorCodigoUOpcional(CodigoOpcional);
    if (!cuenta) return false;
    Descripcion = cuenta->descripcion;
    return cuenta->MedioEs({"CH"});
}

bool EsCuentaChequePropio(const QString& CodigoOpcional, QString& Codigo, const QString& Reservado,
                          QString& Descripcion) {
    (void)Reservado;
    std::optional<Cuenta> cuenta;
    // Here CodigoOpcional comes before Codigo, the reverse of the other two tests. It is tested
    // untrimmed, so a text of blanks alone counts as given.
    if (!CodigoOpcional.isEmpty())
        cuenta = BuscaPorCodigoUOpcional(CodigoOpcional);
    else if (!VbTrim(Codigo).isEmpty())
        cuenta = BuscaPor(QStringLiteral("Codigo"), Codigo);
    if (!cuenta) return false;
    Descripcion = cuenta->descripcion;
    Codigo = cuenta->codigo;
    // Both conditions must hold: a "CH" account of any view type other than "BC" is a cheque but
    // not an own cheque.
    return EqualsText(cuenta->tipoVista, QStringLiteral("BC")) && cuenta->MedioEs({"CH"});
}

// The line's code goes in as CodigoOpcional with no Codigo, so it is looked up by main code and
// then by optional code.
bool EsCuentaCheque(const QString& CodigoCuenta) {
    QString descripcion;
    return EsCuentaCheque(CodigoCuenta, descripcion, QString());
}

// Reservado is passed empty, and the found code and description are thrown away.
bool EsCuentaChequePropio(const QString& CodigoCuenta) {
    QString codigo, descripcion;
    return EsCuentaChequePropio(CodigoCuenta, codigo, QString(), descripcion);
}

}  // namespace qz
