// The number request, the branch check and the search of a voucher's entry rows.
#include "entries/NumeroComprobante.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "core/Helpers.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "entries/ComprobantesSql.h"
#include "entries/Pasos.h"
#include "entries/Talonarios.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Recordset.h"

namespace qz {

namespace {

// Types whose numbers are kept by other movements: a proposal without entry
// rows is left as it is.
const QStringList kTiposConNumeracionPropia = {
    "OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP",
    "VJ", "EEFC", "EEND", "EENC", "IR", "VS", "SI", "AJP", "AJN", "TRP"};
// For these types, a proposed number is checked against the identifiers in V_MV_STOCK instead of
// the entry rows.
const QStringList kTiposDeStock = {"AJP", "AJN", "VS", "IR", "TR"};

// Only the value is quoted. The column goes in raw, so callers can pass expressions such as
// SUBSTRING(IDCOMPROBANTE,1,4).
QString Igual(const QString& columna, const QString& valor) {
    return columna + QStringLiteral(" = ") + SqlTextLiteral(valor);
}

// The four voucher keys together. They are used on control rows as well as on entry rows.
QString MismoComprobante(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    return Igual(QStringLiteral("TC"), tc) + QStringLiteral(" AND ") + Igual(QStringLiteral("SUCURSAL"), sucursal) +
           QStringLiteral(" AND ") + Igual(QStringLiteral("NUMERO"), numero) + QStringLiteral(" AND ") +
           Igual(QStringLiteral("LETRA"), letra);
}

// The identifier is branch + number + letter. "0001" + "00000123" + "A" gives "000100000123A", 13
// characters, which is why the branch is read at positions 1 to 4 and the letter at 13.
bool ExisteIdComprobante(const QString& tabla, const QString& tc, const QString& id) {
    return HayFilas(QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock) WHERE ") +
                    Igual(QStringLiteral("TC"), tc) + QStringLiteral(" AND ") + Igual(QStringLiteral("IDCOMPROBANTE"), id));
}

// The largest identifier of the type for the branch and letter.
Variant UltimoIdComprobante(const QString& tabla, const QString& tc, const QString& sucursal, const QString& letra) {
    return PrimerValor(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM ") + tabla +
                       QStringLiteral(" with(nolock) WHERE ") + Igual(QStringLiteral("TC"), tc) +
                       QStringLiteral(" AND ") + Igual(QStringLiteral("SUBSTRING(IDCOMPROBANTE,1,4)"), sucursal) +
                       QStringLiteral(" AND ") + Igual(QStringLiteral("SUBSTRING(IDCOMPROBANTE,13,1)"), letra));
}

// A number not above the one the largest identifier holds moves one past it.
void PasaElUltimoId(const Variant& ultimo, QString& numero) {
    // With no identifier for the branch and letter yet, the number is left as it is.
    if (ultimo.isNull() || ultimo.isEmpty()) return;
    // Mid(…, 5, 8) takes the eight-digit number that follows the branch: "000100000123A" gives
    // 123. A proposal of "00000100" becomes ConDigitos(124, 8), while "00000200" is kept.
    const double usado = Val(Mid(CStr(ultimo), 5, 8));
    if (!(Val(numero) > usado)) numero = ConDigitos(usado + 1, 8);
}

void SiguienteSiExisteId(const QString& tabla, const QString& tc, const QString& sucursal, QString& numero,
                         const QString& letra) {
    // The proposal moves only when its own identifier is taken. A free lower number leaves it as
    // it is.
    if (ExisteIdComprobante(tabla, tc, sucursal + numero + letra))
        PasaElUltimoId(UltimoIdComprobante(tabla, tc, sucursal, letra), numero);
}

// The number after the largest one of the entry rows of the type, branch and letter.
QString SiguienteEnAsientos(const QString& tc, const QString& sucursal, const QString& letra) {
    const Variant ultimo = PrimerValor(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM MV_ASIENTOS with(nolock) WHERE ") +
                                       Igual(QStringLiteral("TC"), tc) + QStringLiteral(" AND ") +
                                       Igual(QStringLiteral("SUCURSAL"), sucursal) + QStringLiteral(" AND ") +
                                       Igual(QStringLiteral("LETRA"), letra));
    // With no rows the first number is "00000001". Otherwise "00000123" becomes ConDigitos(124,
    // 8).
    return ultimo.isNull() ? QStringLiteral("00000001") : ConDigitos(ValorNumerico(ultimo) + 1, 8);
}

QString SiguienteDeCompras(const QString& tc, const QString& sucursal, const QString& letra) {
    const Variant ultimo = PrimerValor(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO FROM C_MV_CPTE with(nolock) WHERE ") +
                                       Igual(QStringLiteral("TC"), tc) + QStringLiteral(" AND ") +
                                       Igual(QStringLiteral("SUCURSAL"), sucursal) + QStringLiteral(" AND ") +
                                       Igual(QStringLiteral("LETRA"), letra) +
                                       QStringLiteral(" AND NUMERO < '99999999'"));
    return ultimo.isNull() ? QStringLiteral("00000001") : ConDigitos(ValorNumerico(ultimo) + 1, 8);
}

// Moves the proposal past numbers already used, by where the type's
// movements keep them.
void BuscaNumeroUsado(const QString& tc, const QString& sucursal, QString& numero, const QString& letra) {
    FuncionesGenerales& fg = gFuncionesGenerales();
    // The checks run in a fixed order: VJ, then the stock types, then the entry rows. Each
    // matching branch returns, so a type is checked in one place only.
    if (EqualsText(tc, QStringLiteral("VJ"))) {
        SiguienteSiExisteId(QStringLiteral("MV_VIAJES"), tc, sucursal, numero, letra);
        return;
    }
    if (fg.EstaEnLista(tc, kTiposDeStock)) {
        SiguienteSiExisteId(QStringLiteral("V_MV_STOCK"), tc, sucursal, numero, letra);
        return;
    }
    QString descripcion;
    // A number found on entry rows moves past the largest one there. CBFP is then also pushed past
    // the identifiers in V_MV_CPTE.
    if (ExisteComprobanteEnAsientos(tc, sucursal, numero, letra, descripcion, QString(), true)) {
        numero = SiguienteEnAsientos(tc, sucursal, letra);
        if (EqualsText(tc, QStringLiteral("CBFP")))
            PasaElUltimoId(UltimoIdComprobante(QStringLiteral("V_MV_CPTE"), tc, sucursal, letra), numero);
        return;
    }
    // When the number is not on entry rows, these types keep the proposal and skip the deletion of
    // the control row below.
    if (fg.EstaEnLista(tc, kTiposConNumeracionPropia)) return;
    // OC moves only when its identifier already exists in C_MV_CPTE, and it never reaches the
    // control-row deletion.
    if (EqualsText(tc, QStringLiteral("OC"))) {
        if (ExisteIdComprobante(QStringLiteral("C_MV_CPTE"), tc, sucursal + numero + letra))
            numero = SiguienteDeCompras(tc, sucursal, letra);
        return;
    }
    // A number nobody used: a control row left for it would refuse its save.
    // Another workstation may be saving this very number now: the statement
    // waits for that transaction, and must not then take away the control
    // row of the voucher it wrote, or the number would be issued twice.
    gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE WHERE ") +
                             MismoComprobante(tc, sucursal, numero, letra) +
                             QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE ") +
                             MismoComprobante(gFuncionesGenerales().FormatoCodigo(tc, 4), sucursal, numero, letra) +
                             u')');
}

// The branch goes in as a number, not quoted. The rows are the type's books whose default branch
// is this one.
QString LibrosDeSucursal(const QString& tc, const QString& sucursal) {
    return QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE ") + Igual(QStringLiteral("CODIGO"), tc) +
           QStringLiteral(" AND A_SUC_DEFAULT = ") + NumeroSql(sucursal);
}

}  // namespace

void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, bool& Modifica,
                             bool Verificar, const QString& Reservado, const QString& UNegocio, bool SinMapeo) {
    (void)Reservado;
    // A blank type leaves every output argument unchanged.
    if (VbTrim(TC).isEmpty()) return;
    Pasos paso(PreguntaTratamiento(QStringLiteral("Obtener_Nro_Comprobante")));
    QString tipoNumeracion;
    // With SinMapeo, the voucher type is its own numbering type.
    paso([&] { tipoNumeracion = SinMapeo ? TC : ObtieneTCNumeracion(TC); });
    paso([&] {
        // The upper limit is passed by reference, but its value after the call is not used.
        QString numeroHasta = QStringLiteral("99999999");
        Obtener_Nro_Comprobante_Contable(tipoNumeracion, Sucursal, Numero, Letra, Modifica, QString(), UNegocio,
                                         numeroHasta);
    });
    // Without Verificar, the number taken from the books is not checked against used numbers.
    if (!Verificar) return;
    // The check uses the voucher type TC itself, not the numbering type found above.
    paso([&] { BuscaNumeroUsado(TC, Sucursal, Numero, Letra); });
}

bool ProponeNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                              bool Verificar, const QString& UNegocio) {
    DB_Dll& db = gDB();
    const auto rs = std::make_shared<ado::Recordset>();
    bool respuesta = false;
    bool externo = false;
    bool tieneLibros = false;
    bool hayLibroDeSucursal = false;
    // The run goes on only for a type that is not external and that has a book for this branch or
    // no books at all.
    const auto sigue = [&] { return !externo && (hayLibroDeSucursal || !tieneLibros); };
    RunStepsGoingOn({
        [&] { respuesta = VbTrim(Sucursal) == QLatin1String("9900"); },
        [&] {
            const QString valor = CStr(db.DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("EXTERNO"),
                                                     QStringLiteral("CODIGO"), Variant(int32_t{8}), QString(), true, false));
            // A blank EXTERNO counts as false. An external type answers true and skips all the
            // later steps.
            externo = !VbTrim(valor).isEmpty() && ValorLogico(valor, true);
            if (externo) respuesta = true;
        },
        [&] {
            if (externo) return;
            // The first check asks whether the type has any book at all; the branch's own book is
            // read only when it does.
            tieneLibros = db.ExisteEnTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("CODIGO"), {},
                                           Variant(int32_t{8}), QString(), true);
            if (!tieneLibros) return;
            db.AbrirRecordset(LibrosDeSucursal(TC, Sucursal), rs);
            // rs stays open after this step because the number step reads the book row from it. It
            // is closed only at the end.
            hayLibroDeSucursal = !rs->EOF_();
        },
        [&] {
            // A type without books answers true. A type whose books are all for other branches
            // gets no true here, so it answers false unless the branch is "9900".
            if (sigue()) respuesta = true;
        },
        [&] {
            // The number is the letter's _ULTIMO_NRO column of the branch's book, taken as it is
            // and padded to eight digits: 123 gives "00000123".
            if (sigue() && hayLibroDeSucursal && !VbTrim(Letra).isEmpty())
                Numero = ConDigitos(ValorNumerico(ValorCampo(*rs, ColumnaLetra(Letra, QStringLiteral("_ULTIMO_NRO")))), 8);
        },
        [&] {
            QString descripcion;
            // Only with Verificar is a number already on entry rows moved past the largest one
            // there.
            if (sigue() && !VbTrim(Letra).isEmpty() && Verificar &&
                ExisteComprobanteEnAsientos(TC, Sucursal, Numero, Letra, descripcion, QString(), true))
                Numero = SiguienteEnAsientos(TC, Sucursal, Letra);
        },
        [&] {
            // The branch's book must belong to the current business unit or to none. Otherwise the
            // operator is told, and the answer becomes false.
            if (!sigue() || VbTrim(UNegocio).isEmpty()) return;
            const QString unidad = QStringLiteral(" AND (UNEGOCIO = ") +
                                   SqlTextLiteral(gFuncionesGenerales().FormatoCodigo(UNegocio, 4)) +
                                   QStringLiteral(" OR UNEGOCIO IS NULL)");
            if (HayFilas(LibrosDeSucursal(TC, Sucursal) + unidad)) return;
            MsgBox(QStringLiteral("La unidad de negocio actual es distinta al punto de venta utilizado"), vbInformation,
                   QStringLiteral("Aviso al operador"));
            respuesta = false;
        },
    });
    db.CierraRecordset(rs);
    return respuesta;
}

bool ExisteComprobanteEnAsientos(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra, QString& Descripcion, const QString& Cuenta, bool SinBloqueo) {
    // OC is never looked for on entry rows, so it always answers false.
    if (EqualsText(VbTrim(TC), QStringLiteral("OC"))) return false;
    DB_Dll& db = gDB();
    // The type is padded with FormatoCodigo(TC, 4) before matching the entry rows. SinBloqueo adds
    // with(nolock) to the read.
    QString sql = QStringLiteral("SELECT TOP 1 Mes_Operativo, [NUMERO ASIENTO] FROM MV_ASIENTOS") +
                  (SinBloqueo ? QStringLiteral(" with(nolock)") : QString()) + QStringLiteral(" WHERE ") +
                  MismoComprobante(gFuncionesGenerales().FormatoCodigo(TC, 4), Sucursal, Numero, Letra);
    // A non-empty Cuenta restricts the match to that account's lines of the voucher.
    if (!Cuenta.isEmpty()) sql += QStringLiteral(" AND ") + Igual(QStringLiteral("CUENTA"), Cuenta);
    const auto rs = std::make_shared<ado::Recordset>();
    db.AbrirRecordset(sql, rs);
    const bool existe = !rs->EOF_();
    // Descripcion gets the month in 2 digits and the entry number in 6: month 3 and entry 45 give
    // "03 - 000045". When nothing is found it is left unchanged.
    if (existe)
        Descripcion = ConDigitos(ValorNumerico(ValorCampo(*rs, QStringLiteral("Mes_Operativo"))), 2) +
                      QStringLiteral(" - ") + ConDigitos(ValorNumerico(ValorCampo(*rs, QStringLiteral("NUMERO ASIENTO"))), 6);
    db.CierraRecordset(rs);
    return existe;
}

}  // namespace qz
