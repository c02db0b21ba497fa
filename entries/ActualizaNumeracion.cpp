// The counter statements of a save: the advance of the voucher book and the
// control row that keeps one voucher number from being saved twice.
#include "entries/ActualizaNumeracion.h"

#include "base/Dialogs.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "entries/ComprobantesSql.h"
#include "entries/Pasos.h"
#include "entries/Talonarios.h"
#include "entries/ValidaComprobante.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"

#include <QDateTime>

namespace qz {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Where the counter row was found: nowhere yet, in the voucher book view V_TA_CPTE, or in
// TA_COMPROBANTES. Each later step checks it, so only the first table that has the row is used.
enum class Camino { Ninguno, Libro, TablaDeComprobantes };

// Digits between blanks: " *[0-9]+ *", a line end after them allowed.
bool EsEntero(QStringView numero) {
    // A single trailing '\n' is dropped first. After that come leading blanks, then at least one
    // digit, then only blanks. So " 12 " passes, while "", "1 2" and "-3" fail.
    if (numero.endsWith(u'\n')) numero.chop(1);
    qsizetype i = 0;
    while (i < numero.size() && numero[i] == u' ') ++i;
    const qsizetype digitos = i;
    while (i < numero.size() && numero[i] >= u'0' && numero[i] <= u'9') ++i;
    if (i == digitos) return false;
    while (i < numero.size() && numero[i] == u' ') ++i;
    return i == numero.size();
}

// Returns the text unchanged or throws a type-mismatch error. Avanza calls it only to check the
// number. SentenciaContador calls it so that only blanks and digits are spliced into the UPDATE.
QString NumeroEntero(const QString& numero) {
    if (!EsEntero(numero))
        throw VbError(kErrTypeMismatch, QStringLiteral("El número de comprobante '%1' no es un número").arg(numero));
    return numero;
}

// Shows one less than the number it is given, the same way SentenciaControl records it. For
// example, Numero "125" is shown as voucher 124, and the branch is shown at four digits.
void AvisaSinNumeracion(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra) {
    const QString sucursal4 = ConDigitos(Val(sucursal), 4);
    MsgBox(QStringLiteral("No se puede grabar el comprobante ") + VbTrim(tc) + u' ' +
               FormatoNumeroComprobante(sucursal4, QString::number(Val(numero) - 1, 'f', 0), letra) +
               QStringLiteral(": ningún talonario de la sucursal ") + sucursal4 +
               QStringLiteral(" lleva su numeración.") + kCrLf + QStringLiteral("Verifique las Tablas de Comprobantes"),
           vbCritical, QStringLiteral("ATENCION"));
}

// The counter of the book on the current row, for the voucher of the
// caller's branch. False when the book belongs to another branch, or when
// nothing was built.
struct Contador {
    // The members below are references to the caller's arguments. Letra can be changed here and
    // Sql can be rebuilt here, and both changes reach the caller.
    const QString& codigo;
    const QString& sucursal;
    const QString& numero;
    QString& letra;
    bool soloSql;
    QString& sql;
    bool registraControl;
    bool soloControl;
    bool esOrdenDeCompra;

    // An empty letter becomes "X", and that value is written back to the caller. Branches are
    // compared as numbers, so "3" and "0003" match.
    bool Avanza(ado::Recordset& rs, bool enTablaDeComprobantes) {
        NumeroEntero(numero);
        if (VbTrim(letra).isEmpty()) letra = QStringLiteral("X");
        const QString columna = ColumnaLetra(letra, QStringLiteral("_ULTIMO_NRO"));
        const QString sucursalLibro = CStr(ValorCampo(rs, ColumnaLetra(letra, QStringLiteral("_SUC_DEFAULT"))));
        // The branch and the numbers are the program's own digits, and the books'.
        if (ReadPlainDouble(sucursalLibro) != ReadPlainDouble(sucursal)) return false;
        // The counter only moves forward.
        const Variant ultimo = rs.Fields(columna).Value();
        // A counter is behind when its stored last + 1 <= numero. With last 124 and numero 125,
        // 125 > 125 is false, so it is behind and moves to 125. With last 130 it stays. A row from
        // TA_COMPROBANTES, or a null last, always counts as behind.
        const bool atrasado = enTablaDeComprobantes || ultimo.isNull() ||
                              !(ReadStoredAmount(ultimo) + Currency::fromInt(1) > ReadPlainAmount(numero));
        // Writes through the optimistic dynamic recordset that abreLibro opened. The time stamp
        // keeps only hours and minutes. The result is true once the branch matches, even if
        // nothing was updated.
        if (!soloSql) {
            if (atrasado) {
                rs.Fields(columna) = Variant(ReadPlainDouble(numero));
                const QDateTime ahora = QDateTime::currentDateTime();
                rs.Fields(QStringLiteral("fechahora_modificacion")) =
                    Variant(QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute())));
                rs.Update();
            }
            return true;
        }
        // Counter statement: on the book path, SoloControl leaves it out. On the TA_COMPROBANTES
        // path it is always built. A built counter statement replaces the caller's Sql.
        bool construido = false;
        if (atrasado && (enTablaDeComprobantes || !soloControl)) {
            sql = SentenciaContador(letra, numero, codigo, gTalonario, enTablaDeComprobantes);
            construido = true;
        }
        const bool contable = EqualsText(CStr(ValorCampo(rs, QStringLiteral("Sistema"))), QStringLiteral("Contable"));
        // The control row is added for the "Contable" system, for RegistraControl, or for an "OC"
        // voucher. It is appended to the counter statement or, if no counter statement was built,
        // to whatever Sql already held.
        if (contable || registraControl || esOrdenDeCompra) {
            sql += SentenciaControl(codigo, sucursal, numero, letra);
            construido = true;
        }
        return construido;
    }
};

}  // namespace

// Both paths update V_TA_CPTE. The only difference is the spacing before the talonario number. A
// non-integer Numero throws before any text is returned.
QString SentenciaContador(const QString& Letra, const QString& Numero, const QString& Codigo, int16_t Talonario,
                          bool EnTablaDeComprobantes) {
    return QStringLiteral(" UPDATE V_TA_CPTE SET ") + ColumnaLetra(Letra, QStringLiteral("_ULTIMO_NRO = ")) +
           NumeroEntero(Numero) + QStringLiteral(" WHERE CODIGO = ") + SqlTextLiteral(Codigo) +
           (EnTablaDeComprobantes ? QStringLiteral(" AND TALONARIO =") : QStringLiteral(" AND TALONARIO=")) +
           QString::number(Talonario);
}

// The CRLF on both sides lets this statement follow an UPDATE in one script. The stored number is
// NumeroSiguiente - 1 at eight digits, so "125" records 124.
QString SentenciaControl(const QString& Codigo, const QString& Sucursal, const QString& NumeroSiguiente,
                         const QString& Letra) {
    return kCrLf + QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (") +
           SqlTextLiteral(Codigo) + u',' + SqlTextLiteral(ConDigitos(Val(Sucursal), 4)) + u',' +
           SqlTextLiteral(ConDigitos(Val(NumeroSiguiente) - 1, 8)) + u',' + SqlTextLiteral(VbTrim(Letra)) + u')' + kCrLf;
}

// Returns true only when a counter or control was handled, or the type is numbered outside, and
// Pasos reports no abandoned step. The warning is skipped when the configuration message was
// already shown.
bool ActualizaNumeracionComprobante(const QString& TC, const QString& Sistema, const QString& Sucursal,
                                    const QString& Numero, QString& Letra, bool SoloSQL, QString& Sql,
                                    bool RegistraControl, bool SoloControl) {
    DB_Dll& db = gDB();
    Pasos paso(PreguntaTratamiento(QStringLiteral("ConsultaComprobante")));
    const auto rs = std::make_shared<ado::Recordset>();
    QString tc = TC;
    QString codigo;
    Camino camino = Camino::Ninguno;
    bool sinLibros = false;
    bool asegurado = false;
    // Reads codigo when it is called, so it must run after the step that formats codigo. The row
    // is locked optimistically so that Avanza can update it.
    const auto abreLibro = [&](const QString& tabla, const QString& condicion) {
        db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock) WHERE CODIGO = ") +
                              SqlTextLiteral(codigo) + condicion + QStringLiteral(" AND TALONARIO = ") +
                              QString::number(gTalonario),
                          rs, {}, ado::adOpenDynamic, ado::adLockOptimistic);
        return !rs->EOF_();
    };

    paso([&] { tc = ObtieneTCNumeracion(TC); });
    paso([&] {
        codigo = gFuncionesGenerales().FormatoCodigo(VbTrim(tc), 4);
        QString mensaje;
        // The message text filled in here is not used.
        ValidaNumeroComprobante(tc, Sucursal, Numero, Letra, mensaje, QString());
    });
    paso([&] {
        if (abreLibro(QStringLiteral("V_TA_CPTE"), QString())) camino = Camino::Libro;
    });
    paso([&] {
        if (camino != Camino::Ninguno) return;
        if (abreLibro(QStringLiteral("TA_COMPROBANTES"), QStringLiteral(" AND SISTEMA = ") + SqlTextLiteral(VbTrim(Sistema))))
            camino = Camino::TablaDeComprobantes;
    });
    paso([&] {
        if (camino != Camino::Ninguno) return;
        // Fallback lookup by code alone, in any talonario. If it finds a row that is not marked
        // Externo, camino stays Ninguno and AvisaSinNumeracion runs.
        db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") + SqlTextLiteral(codigo), rs);
        sinLibros = rs->EOF_();
        if (sinLibros) {
            MsgBox(QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado"),
                   vbCritical, QStringLiteral("ATENCION"));
            return;
        }
        // An outside issuer numbers the type: there is no counter of ours.
        const Variant externo = rs->Fields(QStringLiteral("Externo")).Value();
        // An external type clears the caller's Sql and succeeds without touching any counter.
        if (!externo.isNull() && CBool(externo)) {
            Sql.clear();
            asegurado = true;
        }
    });
    paso([&] {
        if (camino == Camino::Ninguno) return;
        Contador contador{codigo, Sucursal,        Numero,      Letra,
                          SoloSQL, Sql,    RegistraControl, SoloControl, EqualsText(VbTrim(tc), QStringLiteral("OC"))};
        asegurado = contador.Avanza(*rs, camino == Camino::TablaDeComprobantes);
    });
    // Runs whatever the steps did, so the recordset never stays open.
    db.CierraRecordset(rs);
    if (!asegurado && !paso.abandonado() && !sinLibros) AvisaSinNumeracion(tc, Sucursal, Numero, Letra);
    return asegurado && !paso.abandonado();
}

}  // namespace qz
