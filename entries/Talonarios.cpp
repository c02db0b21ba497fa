// The voucher books of a type and the choice of the next voucher key.
#include "entries/Talonarios.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/Text.h"
#include "core/Helpers.h"
#include "core/Registros.h"
#include "core/Settings.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "db/SqlLiterals.h"
#include "entries/ComprobantesSql.h"
#include "entries/Pasos.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"

#include <QCoreApplication>

namespace qz {

int16_t gTalonario = 0;

namespace {

bool EsUnTipoDe(const QString& tc, const QStringList& tipos) { return gFuncionesGenerales().EstaEnLista(tc, tipos); }

// "*0005" stands for "only books of branch 5", "*A" for "only books issuing A".
bool EsFiltro(const QString& texto) { return VbTrim(texto).size() > 1 && VbTrim(texto).startsWith(u'*'); }

// Drops the first character of the trimmed text, the asterisk of a filter: "*0005" gives "0005".
QString SinAsterisco(const QString& texto) { return Mid(VbTrim(texto), 2); }

// Books of one code, with an optional extra condition joined by AND; an empty condition adds
// nothing, and the order clause is always appended, so orden must not be empty.
QString ConsultaLibros(const QString& codigo, const QString& condicion, const QString& orden) {
    return QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") + SqlTextLiteral(codigo) +
           (condicion.isEmpty() ? QString() : QStringLiteral(" AND ") + condicion) + QStringLiteral(" ORDER BY ") +
           orden;
}

// The expiry test for a reference date. Dates are compared as dates when
// both read as one, else as texts.
bool NoVencido(const QString& fechaReferencia, const Variant& vence) {
    const QString venceTexto = VbTrim(CStr(gFuncionesGenerales().ValorSinNulo(vence)));
    // An empty reference date or an empty expiry never makes a book expired.
    if (VbTrim(fechaReferencia).isEmpty() || venceTexto.isEmpty()) return true;
    const auto referencia = ParseDmy(VbTrim(fechaReferencia));
    // Only a reference that ParseDmy reads and an expiry stored as a date are compared as dates; a
    // reference equal to the expiry still counts as in force.
    if (referencia && vence.type() == VarType::Date) return *referencia <= vence.asDate().date();
    return CompareText(fechaReferencia, venceTexto) <= 0;
}

// The choice's working values, carried from book to book.
class EleccionDeLibro {
public:
    // Holds references to the caller's out values and writes them as books are accepted, so it
    // must not outlive them; only tc is copied.
    EleccionDeLibro(const QString& tc, QString& sucursal, QString& numero, QString& letra, bool& modifica,
                    const QString& fechaReferencia, QString& numeroHasta)
        : tc_(tc), sucursal_(sucursal), numero_(numero), letra_(letra), modifica_(modifica),
          fechaReferencia_(fechaReferencia), numeroHasta_(numeroHasta) {}

    // Examines the book on the current row; true when it was accepted.
    bool Examina(ado::Recordset& rs) {
        AjustaLetra(rs);
        const Variant ultimo = rs.Fields(ColumnaLetra(letra_, QStringLiteral("_ULTIMO_NRO"))).Value();
        const Variant hasta = rs.Fields(ColumnaLetra(letra_, QStringLiteral("_NRO_HASTA"))).Value();
        // A book whose next number has reached its upper number is used up.
        if (ultimo.isNull() || hasta.isNull() || !(ValorNumerico(ultimo) < ValorNumerico(hasta))) {
            agotado_ = true;
            return false;
        }
        // An expired book is skipped without touching the used-up flag or the fall-back values.
        if (!NoVencido(fechaReferencia_, rs.Fields(ColumnaVence(letra_)).Value())) return false;
        const Variant sucursal = ValorCampo(rs, ColumnaLetra(letra_, QStringLiteral("_SUC_DEFAULT")));
        // The fall-back is refreshed by every unexpired book with numbers left, even one then
        // rejected for its branch, so Termina falls back to the last such book read.
        sucursalRespaldo_ = TextoSucursal(sucursal);
        numeroRespaldo_ = TextoNumeroDeLibro(ultimo);
        // For these types a branch the caller already holds must match the book's default branch
        // by value: "0005" and 5 agree.
        if (EsUnTipoDe(tc_, {"FP", "FC", "NC", "ND", "OT", "PR"}) && !VbTrim(sucursal_).isEmpty() &&
            ValorNumerico(sucursal) != Val(sucursal_))
            return false;
        sucursal_ = sucursalRespaldo_;
        numero_ = numeroRespaldo_;
        numeroHasta_ = ConDigitos(ValorNumerico(hasta), 8);
        gTalonario = CInt(rs.Fields(QStringLiteral("TALONARIO")).Value());
        modifica_ = ValorLogico(TextoCampo(rs, QStringLiteral("Modificanumeracion")), true);
        // Clears the flag left by earlier used-up books; since the loop stops at the accepted
        // book, the message in Termina appears only when none was accepted.
        agotado_ = false;
        return true;
    }

    // After the books: the letter trimmed, the fall-back proposal for a
    // caller that passed no number, and the used-up message.
    void Termina(const QString& tcMensaje) {
        letra_ = VbTrim(letra_);
        // The fall-back applies only while Numero is still empty, so a number the caller passed
        // survives when no book is accepted.
        if (numero_.isEmpty()) {
            sucursal_ = sucursalRespaldo_;
            numero_ = numeroRespaldo_;
        }
        if (agotado_)
            MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + tcMensaje +
                       QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el "
                                      "comprobante ") +
                       tcMensaje,
                   vbOKOnly, QCoreApplication::applicationName());
    }

private:
    // A book that does not issue the letter in use proposes its own first
    // letter, which stays in force for the books after it.
    void AjustaLetra(ado::Recordset& rs) {
        const Variant letras = rs.Fields(QStringLiteral("Letras")).Value();
        if (!letras.isNull()) {
            const QString texto = CStr(letras);
            // The letter is looked up anywhere in the book's letters text; type OT keeps its
            // letter even when the book does not list it.
            if (InStrText(1, texto, letra_) == 0 && !EqualsText(tc_, QStringLiteral("OT"))) letra_ = Left(texto, 1);
        }
        if (VbTrim(letra_).isEmpty()) letra_ = QStringLiteral("X");
    }

    const QString tc_;
    QString& sucursal_;
    QString& numero_;
    QString& letra_;
    bool& modifica_;
    const QString& fechaReferencia_;
    QString& numeroHasta_;
    bool agotado_ = false;
    // Branch and number of the last unexpired book with numbers left, whether or not it was
    // accepted.
    QString sucursalRespaldo_;
    QString numeroRespaldo_;
};

// The user's own branch and letter for the types that have them.
void AplicaDefaultsDeUsuario(const QString& tc, QString& sucursal, QString& letra) {
    // Only these four types, and only when the caller brought no branch, take the user's defaults.
    if (!EsUnTipoDe(tc, {"OT", "FC", "NC", "ND"}) || !VbTrim(sucursal).isEmpty()) return;
    const auto rs = std::make_shared<ado::Recordset>();
    if (ExisteRegistro(QStringLiteral("TA_Usuarios"), gUsuarioLogeado, QStringLiteral("Nombre"), rs,
                       Variant(int32_t{8}), QString(), true)) {
        const QString sucot = VbTrim(TextoCampo(*rs, QStringLiteral("sucot")));
        // The user's branch becomes a filter, "*" plus the code, so the branch step below
        // restricts the books to it; "0000" is ignored like an empty one.
        if (!sucot.isEmpty() && sucot != QLatin1String("0000")) sucursal = u'*' + sucot;
        const QString letot = TextoCampo(*rs, QStringLiteral("letot"));
        if (!VbTrim(letot).isEmpty()) letra = letot;
    }
    gDB().CierraRecordset(rs);
}

}  // namespace

QString ObtieneTCNumeracion(const QString& TC) {
    const QString tipo = VbTrim(Cfg(QStringLiteral("NUM_") + VbTrim(TC)));
    return tipo.isEmpty() ? TC : tipo;
}

void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& Modifica, const QString& FechaReferencia, const QString& UNegocio,
                                      QString& NumeroHasta) {
    DB_Dll& db = gDB();
    const QString tc = VbTrim(TC);
    const QString codigo = gFuncionesGenerales().FormatoCodigo(tc, 4);
    const auto rs = std::make_shared<ado::Recordset>();
    QString filtro;
    bool sinLibros = false;
    EleccionDeLibro eleccion(tc, Sucursal, Numero, Letra, Modifica, FechaReferencia, NumeroHasta);
    // Every step below runs under this one error question; once the user leaves, the remaining
    // steps do nothing.
    Pasos paso(PreguntaTratamiento(QStringLiteral("Obtener_Nro_Comprobante_Contable")));

    // User defaults come before the X default so a user letter takes precedence.
    paso([&] { AplicaDefaultsDeUsuario(tc, Sucursal, Letra); });
    paso([&] {
        if (VbTrim(Letra).isEmpty()) Letra = QStringLiteral("X");
    });
    // A letter "*A" becomes A and limits the books to those whose Letras contain it.
    paso([&] {
        if (!EsFiltro(Letra)) return;
        Letra = SinAsterisco(Letra);
        filtro = CondicionContiene(QStringLiteral("Letras"), Letra);
    });
    // The books of the filtered branch, when any exist, are the condition; with none the condition
    // is emptied and every book of the type is read.
    paso([&] {
        if (!EsFiltro(Sucursal)) return;
        Sucursal = SinAsterisco(Sucursal);
        filtro = QStringLiteral("A_SUC_DEFAULT = ") + NumeroSql(Sucursal);
        if (!HayFilas(ConsultaLibros(codigo, filtro, QStringLiteral("TALONARIO")))) filtro.clear();
    });
    paso([&] {
        if (VbTrim(UNegocio).isEmpty()) {
            db.AbrirRecordset(ConsultaLibros(codigo, filtro, QStringLiteral("TALONARIO")), rs);
            return;
        }
        // The unit's own books first, then the books of every unit.
        const QString unidad = QStringLiteral("(UNEGOCIO = ") +
                               SqlTextLiteral(gFuncionesGenerales().FormatoCodigo(UNegocio, 4)) +
                               QStringLiteral(" OR UNEGOCIO = '' OR UNEGOCIO IS NULL)");
        db.AbrirRecordset(ConsultaLibros(codigo, filtro.isEmpty() ? unidad : unidad + QStringLiteral(" AND ") + filtro,
                                         QStringLiteral("UNEGOCIO DESC, TALONARIO")),
                          rs);
        // When the unit query finds nothing, every book of the code is read again, without unit or
        // filter.
        if (rs->EOF_()) db.AbrirRecordset(ConsultaLibros(codigo, QString(), QStringLiteral("TALONARIO")), rs);
    });
    paso([&] {
        // Without books the defaults stand and neither the loop nor Termina runs.
        sinLibros = rs->EOF_();
        if (!sinLibros) return;
        Sucursal = QStringLiteral("1");
        Numero = QStringLiteral("1");
        Letra = QStringLiteral("X");
    });
    // Books are examined in order until one is accepted, the user leaves, or the recordset ends or
    // is closed.
    while (!sinLibros && !paso.abandonado() && rs->State() == ado::adStateOpen && !rs->EOF_()) {
        bool aceptado = false;
        // A failing examination that is ignored leaves aceptado false, so the next book is tried;
        // leaving stops the loop.
        if (!paso([&] { aceptado = eleccion.Examina(*rs); })) break;
        if (aceptado) break;
        rs->MoveNext();
    }
    if (!sinLibros) paso([&] { eleccion.Termina(TC); });
    db.CierraRecordset(rs);
}

QString FormatoNumeroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra) {
    const auto numero = [](const QString& texto) { return IsNumeric(Variant(texto)) ? CDbl(Variant(texto)) : 0.0; };
    return ConDigitos(numero(Sucursal), 4) + u'-' + ConDigitos(numero(Numero), 8) +
           gFuncionesGenerales().AjustaAncho(Letra, 1);
}

}  // namespace qz
