// The reconciliation lock: no entry row of a reconciled account on a
// reconciled day may be added, replaced or removed.
#include "entries/Conciliaciones.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/FunctionRef.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "core/AvisoAlOperador.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "entries/ComprobantesSql.h"
#include "entries/LecturaAsientos.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/data/ado/Recordset.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

namespace qz {

namespace {

// A finished reconciliation covering an account on a day.
struct Bloqueo {
    // The account as the checked row named it; id, desde and hasta serve only the refusal message.
    QString cuenta;
    QString id;
    QString desde;
    QString hasta;
};

// An entry row as the lock compares it.
struct Renglon {
    QString cuenta;
    QString fecha;  // dd/mm/yyyy
    // Stays zero, and debeHaber stays empty, when the row was read without amounts.
    Currency importe;
    QString debeHaber;
};

QString ComoFecha(const Variant& valor) {
    // A date column is written as dd/mm/yyyy so it compares with the statement's texts; any other
    // value is read as text, with Null as empty.
    if (valor.type() == VarType::Date) return FormatDmy(valor.asDate().date());
    return CStr(gFuncionesGenerales().ValorSinNulo(valor));
}

[[noreturn]] void Ilegible(const QString& motivo) {
    // Anything the lock cannot read becomes a type-mismatch error that reaches the error dialog
    // through Corre, so it never passes unchecked.
    throw VbError(kErrTypeMismatch, QStringLiteral("No se puede verificar la conciliación: ") + motivo);
}

Renglon Comparable(const QString& cuenta, const QString& fecha, const QString& importe, const QString& debeHaber,
                   bool conImporte) {
    Renglon r{cuenta, fecha, {}, {}};
    // Amount and side are read only for the Modifica check; new and removed rows need just account
    // and day.
    if (conImporte) {
        r.importe = ReadPlainAmount(importe);
        r.debeHaber = debeHaber;
    }
    return r;
}

// The inserted rows of a statement that name an account, as the lock
// compares them: known, or read back. `conImporte` also reads amount and side.
std::vector<Renglon> RenglonesInsertados(const QString& sentencia, bool conImporte,
                                         const RenglonesConocidos* conocidos) {
    std::vector<Renglon> renglones;
    if (sentencia.isEmpty()) return renglones;  // the empty element after each statement of a batch
    // A statement the builder recorded gives its rows directly, without parsing the text.
    if (const auto* conocidas = conocidos ? conocidos->De(sentencia) : nullptr) {
        for (const RenglonConocido& r : *conocidas)
            renglones.push_back(Comparable(r.cuenta, r.fecha, r.importe, r.debeHaber, conImporte));
        return renglones;
    }
    for (const InsertAsiento& insert : InsertsDeAsientos(sentencia)) {
        // An insert that takes its rows from a query has nothing to read here.
        if (!insert.conValores) continue;
        if (!insert.ilegible.isEmpty()) Ilegible(QStringLiteral("un asiento insertado ") + insert.ilegible);
        const int cuenta = insert.Columna(QStringLiteral("Cuenta"));
        // An insert with no Cuenta column writes nothing the lock guards.
        if (cuenta < 0) continue;
        const int fecha = insert.Columna(QStringLiteral("Fecha"));
        const int importe = insert.Columna(QStringLiteral("Importe"));
        const int debeHaber = insert.Columna(QStringLiteral("DEBE-HABER"));
        // A row that names an account but cannot be placed on a day, or in Modifica lacks amount
        // or side, raises an error instead of being let through.
        if (fecha < 0 || (conImporte && (importe < 0 || debeHaber < 0)))
            Ilegible(QStringLiteral("un asiento insertado no informa su fecha, importe o lado"));
        for (const QStringList& fila : insert.filas)
            renglones.push_back(Comparable(fila[cuenta], fila[fecha], conImporte ? fila[importe] : QString(),
                                           conImporte ? fila[debeHaber] : QString(), conImporte));
    }
    return renglones;
}

class VerificaConciliaciones {
public:
    explicit VerificaConciliaciones(const RenglonesConocidos* conocidos) : conocidos_(conocidos) {}

    bool Nuevos(const ListaSentencias& sentencias) {
        for (const QString& sentencia : sentencias) {
            std::vector<Renglon> insertados;
            // Each statement is parsed in its own step, so a retry repeats only that statement.
            // The first locked row ends the check after its message.
            if (!Corre([&] { insertados = RenglonesInsertados(sentencia, false, conocidos_); })) return false;
            for (const Renglon& r : insertados)
                if (!Libre(r)) return false;
        }
        return true;
    }

    bool Borrados(const ListaSentencias& sentencias) {
        std::vector<Renglon> borrados;
        // The rows are read from the database before the batch runs, so they are the rows as they
        // stand now.
        if (!LeeBorrados(sentencias, borrados)) return false;
        for (const Renglon& r : borrados)
            if (!Libre(r)) return false;
        return true;
    }

    bool Modificados(const ListaSentencias& sentencias) {
        std::vector<Renglon> borrados;
        std::vector<Renglon> insertados;
        if (!LeeBorrados(sentencias, borrados)) return false;
        for (const QString& sentencia : sentencias) {
            std::vector<Renglon> deLaSentencia;
            if (!Corre([&] { deLaSentencia = RenglonesInsertados(sentencia, true, conocidos_); })) return false;
            insertados.insert(insertados.end(), deLaSentencia.begin(), deLaSentencia.end());
        }
        // Only removed rows of a locked account need to come back unchanged; a removed row of an
        // unlocked account needs nothing.
        for (const Renglon& borrado : borrados) {
            std::optional<Bloqueo> bloqueo;
            if (!Corre([&] { bloqueo = Busca(borrado); })) return false;
            if (bloqueo && !DevueltoSinCambios(borrado, insertados)) return Rechaza(*bloqueo);
        }
        for (const Renglon& insertado : insertados) {
            // Accounts are matched by trimmed text with case ignored. An insert whose account
            // appears among the removed rows is not looked up here.
            const bool reemplaza = std::any_of(borrados.begin(), borrados.end(), [&](const Renglon& b) {
                return EqualsText(VbTrim(b.cuenta), VbTrim(insertado.cuenta));
            });
            if (!reemplaza && !Libre(insertado)) return false;
        }
        return true;
    }

private:
    // Runs one step of the check; false when it failed and was not retried.
    // A step per statement and per row: it is called, not copied.
    static bool Corre(FunctionRef<void()> paso) {
        // The dialog's answer decides: Retry repeats the step, and any other answer is treated as
        // Abort.
        return RunStep(paso, [](const VbError& error) {
            return AvisoAlOperador(error, std::nullopt, QStringLiteral("ValidaCuentasConc")) == vbRetry ? int(vbRetry)
                                                                                                         : int(vbAbort);
        });
    }

    // The reconciliation that covers the row's account on its day, if any.
    // A save's rows share a date and a few accounts: each pair is read once.
    std::optional<Bloqueo> Busca(const Renglon& r) {
        // The date is trimmed and parsed; a text that is not a date is an error, not a free row.
        const auto dia = ParseDmy(VbTrim(r.fecha));
        if (!dia) Ilegible(QStringLiteral("la fecha '%1' de la cuenta %2 no es una fecha").arg(r.fecha, VbTrim(r.cuenta)));
        // The key holds the parsed day, so two spellings of the same day share one lookup. The
        // account is the raw text.
        const auto clave = std::make_pair(r.cuenta, *dia);
        const auto leido = leidos_.find(clave);
        if (leido != leidos_.end()) return leido->second;
        // An empty result is stored too, so an account that is free on a day is not queried again.
        return leidos_[clave] = Lee(r.cuenta, FormatDmy(*dia));
    }

    static std::optional<Bloqueo> Lee(const QString& cuenta, const QString& dia) {
        // A reconciliation covers the day when FECHAD <= day <= FECHAH, with both ends included.
        const QString fecha = SqlTextLiteral(dia);
        DB_Dll& db = gDB();
        const auto rs = std::make_shared<ado::Recordset>();
        db.AbrirRecordset(QStringLiteral("SELECT * FROM VT_CUENTAS_CONC with(nolock) WHERE CUENTA = ") +
                              SqlTextLiteral(cuenta) + QStringLiteral(" AND FECHAD <= ") + fecha +
                              QStringLiteral(" AND FECHAH >= ") + fecha,
                          rs);
        std::optional<Bloqueo> bloqueo;
        // Only the first covering reconciliation is reported.
        if (!rs->EOF_())
            bloqueo = Bloqueo{cuenta, CStr(ValorCampo(*rs, QStringLiteral("IDCONCILIACION"))),
                              ComoFecha(rs->Fields(QStringLiteral("FECHAD")).Value()),
                              ComoFecha(rs->Fields(QStringLiteral("FECHAH")).Value())};
        db.CierraRecordset(rs);
        return bloqueo;
    }

    // Whether the row may be written: false once the user was told why not.
    bool Libre(const Renglon& r) {
        std::optional<Bloqueo> bloqueo;
        if (!Corre([&] { bloqueo = Busca(r); })) return false;
        return bloqueo ? Rechaza(*bloqueo) : true;
    }

    static bool Rechaza(const Bloqueo& b) {
        MsgBox(QStringLiteral("La cuenta ") + VbTrim(b.cuenta) + QStringLiteral(" se encuentra en la Conciliación Nro ") +
                   VbTrim(b.id) + QStringLiteral(" (") + b.desde + QStringLiteral(" - ") + b.hasta +
                   QStringLiteral(") la misma se encuentra finalizada, por lo que su acción será cancelada.  Para "
                                  "completarla deberá solicitar la apertura momentanea de dicha conciliación"),
               vbInformation | vbOKOnly, QStringLiteral("Aviso al Usuario"));
        // Always false, so callers can return its result as their own.
        return false;
    }

    // A removed row of a locked account passes only when every insert of
    // that account writes it back with the same date, amount and side.
    static bool DevueltoSinCambios(const Renglon& borrado, const std::vector<Renglon>& insertados) {
        // Example: a removed row of a locked account with amount 100 and side "D". One insert of
        // that account with the same day, amount and side passes. A second insert of the account
        // with any difference fails. No insert of the account at all also fails.
        bool encontrado = false;
        for (const Renglon& r : insertados) {
            if (!EqualsText(VbTrim(r.cuenta), VbTrim(borrado.cuenta))) continue;
            // Days are compared after parsing, so leading zeros do not matter; two unparsable
            // dates compare equal.
            if (ParseDmy(VbTrim(r.fecha)) != ParseDmy(borrado.fecha) || r.importe != borrado.importe ||
                !EqualsText(VbTrim(r.debeHaber), VbTrim(borrado.debeHaber)))
                return false;
            encontrado = true;
        }
        return encontrado;
    }

    // The rows every deletion of the batch would remove, in batch order.
    static bool LeeBorrados(const ListaSentencias& sentencias, std::vector<Renglon>& borrados) {
        for (const QString& sentencia : sentencias) {
            for (const QString& condicion : BorradosDeAsientos(sentencia)) {
                // Blank conditions select nothing to check and are skipped.
                if (VbTrim(condicion).isEmpty()) continue;
                if (!Corre([&] { LeeFilasBorradas(condicion, borrados); })) return false;
            }
        }
        return true;
    }

    static void LeeFilasBorradas(const QString& condicion, std::vector<Renglon>& borrados) {
        DB_Dll& db = gDB();
        const auto rs = std::make_shared<ado::Recordset>();
        // The condition is appended as it comes, right after the table name.
        db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS with(nolock)") + condicion, rs);
        // The rows are gathered locally and added only after the read completes. A step that fails
        // midway and is retried therefore adds no duplicates.
        std::vector<Renglon> filas;
        for (; !rs->EOF_(); rs->MoveNext())
            filas.push_back(Renglon{TextoDe(*rs, "Cuenta"), ComoFecha(rs->Fields(QStringLiteral("fecha")).Value()),
                                    ReadStoredAmount(rs->Fields(QStringLiteral("Importe")).Value()),
                                    TextoDe(*rs, "Debe-Haber")});
        db.CierraRecordset(rs);
        borrados.insert(borrados.end(), filas.begin(), filas.end());
    }

    static QString TextoDe(ado::Recordset& rs, const char* campo) {
        return CStr(ValorCampo(rs, QString::fromLatin1(campo)));
    }

    const RenglonesConocidos* conocidos_;
    // The cache lives as long as one verification, so one batch.
    std::map<std::pair<QString, QDate>, std::optional<Bloqueo>> leidos_;
};

// A value of AgregaCampoValor's as the lock reads it from the statement.
QString ValorLeido(const QString& literal) {
    // An unquoted literal is returned as written. A quoted one loses its outer quotes and has its
    // doubled quotes undone: 'a''b' gives a'b.
    if (literal.size() < 2 || literal.front() != u'\'' || literal.back() != u'\'') return literal;
    QString valor = literal.mid(1, literal.size() - 2);
    if (valor.contains(u'\'')) valor.replace(QLatin1String("''"), QLatin1String("'"));
    return valor;
}

// A pair's column name as the lock reads it: without its brackets.
QStringView NombreLeido(const QString& campo) {
    QStringView nombre(campo);
    // Only a name wrapped in a full pair of brackets is unwrapped.
    if (nombre.size() >= 2 && nombre.startsWith(u'[') && nombre.endsWith(u']')) nombre = nombre.mid(1, nombre.size() - 2);
    return nombre;
}

}  // namespace

bool ValidaCuentasConc(const ListaSentencias& Sentencias, bool Nuevo, bool Modifica) {
    // With no known rows, every statement is read back from its text.
    return ValidaCuentasConc(Sentencias, Nuevo, Modifica, {});
}

bool ValidaCuentasConc(const ListaSentencias& Sentencias, bool Nuevo, bool Modifica,
                       const RenglonesConocidos& conocidos) {
    // The verifier keeps only a pointer to conocidos, which is valid for this call alone.
    VerificaConciliaciones verifica(&conocidos);
    if (Nuevo) return verifica.Nuevos(Sentencias);
    // Nuevo takes precedence over Modifica.
    return Modifica ? verifica.Modificados(Sentencias) : verifica.Borrados(Sentencias);
}

void RenglonesConocidos::Agrega(const QString& sentencia, std::vector<RenglonConocido> renglones) {
    if (sentencia.isEmpty()) return;
    // The key is the address of the text's characters. Storing the QString in the entry keeps that
    // shared buffer alive, so the address keeps naming this text while it is held. A second record
    // for the same buffer replaces the first.
    porTexto_[sentencia.constData()] = Conocida{sentencia, std::move(renglones)};
}

const std::vector<RenglonConocido>* RenglonesConocidos::De(const QString& sentencia) const {
    const auto it = porTexto_.find(sentencia.constData());
    // A match needs the same buffer address and the same length.
    if (it == porTexto_.end() || it->second.sentencia.size() != sentencia.size()) return nullptr;
    return &it->second.renglones;
}

std::optional<RenglonConocido> RenglonDeCampos(const ListaCampos& campos) {
    // The first pair of each column counts, as the first column of a name does.
    const std::array<QStringView, 4> columnas{u"Cuenta", u"Fecha", u"Importe", u"DEBE-HABER"};
    std::array<const QString*, 4> valores{};
    size_t hallados = 0;
    // The scan stops once all four columns are found.
    for (auto par = campos.begin(); par != campos.end() && hallados < columnas.size(); ++par) {
        const QStringView nombre = NombreLeido(par->Campo);
        for (size_t c = 0; c < columnas.size(); ++c)
            if (!valores[c] && nombre.size() == columnas[c].size() && nombre.compare(columnas[c], Qt::CaseInsensitive) == 0) {
                valores[c] = &par->Valor;
                ++hallados;
            }
    }
    for (const QString* valor : valores)
        if (!valor) return std::nullopt;
    // Values are unquoted in the order of the struct: account, date, amount, side.
    return RenglonConocido{ValorLeido(*valores[0]), ValorLeido(*valores[1]), ValorLeido(*valores[2]),
                           ValorLeido(*valores[3])};
}

// Example: ("A, B ,C", "b", ","). The first cut gives "A" and count 1. The rest is "B ,C", cut at
// position 3 into "B", which matches, so the result is 2. For ("A,B", "Z", ",") the last piece "B"
// is counted without a separator, giving 2.
int32_t PosicionEnLista(const QString& Lista, const QString& Nombre, const QString& Separador) {
    QString resto = VbTrim(Lista);
    int32_t cuenta = 0;
    for (;;) {
        // InStrText is 1-based and returns 0 when not found. With an empty separator, a non-empty
        // list counts as one element.
        const int posicion = Separador.isEmpty() ? 0 : InStrText(1, resto, Separador);
        if (posicion == 0) return resto.isEmpty() ? cuenta : cuenta + 1;
        ++cuenta;
        if (EqualsText(VbTrim(Left(resto, posicion - 1)), Nombre)) return cuenta;
        resto = VbTrim(Mid(resto, posicion + Separador.size()));
        if (resto.isEmpty()) return cuenta;
    }
}

}  // namespace qz
