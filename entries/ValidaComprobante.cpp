// Checks of a voucher key before it is saved.
#include "entries/ValidaComprobante.h"

#include "base/DateText.h"
#include "base/Dialogs.h"
#include "base/Text.h"
#include "core/Helpers.h"
#include "core/Periodos.h"
#include "core/Registros.h"
#include "core/Settings.h"
#include "db/DB_Dll.h"
#include "db/SqlLiterals.h"
#include "entries/ComprobantesSql.h"
#include "entries/Talonarios.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/components/NumberReading.h"
#include "outside/data/ado/Recordset.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace qz {

namespace {

const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// A bound of the operating window; a setting that is no date is reported
// and leaves the bound at day zero.
QDate LimiteOperativo(const QString& clave, const QString& aviso) {
    // With a bad FECHAOPERHASTA the upper bound is day zero and every later date fails; with a bad
    // FECHAOPERDESDE the lower check passes for any later date.
    const auto fecha = ParseDmy(VbTrim(Cfg(clave)));
    if (fecha) return *fecha;
    MsgBox(aviso, vbCritical, QStringLiteral("AVISO AL OPERADOR"));
    return QDate(1899, 12, 30);
}

bool EsExterno(const QString& tc) {
    const QString valor = CStr(gDB().DatosTabla(QStringLiteral("V_TA_CPTE"), tc, QStringLiteral("EXTERNO"),
                                                QStringLiteral("CODIGO"), Variant(int32_t{8}), QString(), true, false));
    // A blank EXTERNO value counts as not external.
    return !VbTrim(valor).isEmpty() && ValorLogico(valor, true);
}

bool ComoBooleano(const Variant& valor) { return valor.isNull() ? false : CBool(valor); }

// A book that lets the user choose any number for the letter.
bool RangoLibre(ado::Recordset& rs, const QString& letra) {
    // Both range bounds of the letter at 0 and the number modifiable: no range is enforced.
    return ComoBooleano(rs.Fields(QStringLiteral("Modificanumeracion")).Value()) &&
           ValorNumerico(rs.Fields(ColumnaLetra(letra, QStringLiteral("_NRO_HASTA"))).Value()) == 0 &&
           ValorNumerico(rs.Fields(ColumnaLetra(letra, QStringLiteral("_NRO_DESDE"))).Value()) == 0;
}

// with(nolock) reads the books without taking shared locks; the condition is required, since it is
// always joined by AND.
QString LibroSql(const QString& codigo, const QString& condicion) {
    return QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") + SqlTextLiteral(codigo) +
           QStringLiteral(" AND ") + condicion;
}

// The books of the branch, in the database's order: the last whose range
// holds the number becomes gTalonario. True when the last book examined
// was an external one.
bool EligeLibroDelNumero(const QString& codigo, const QString& sucursal, const QString& letra, double numero) {
    DB_Dll& db = gDB();
    const auto rs = std::make_shared<ado::Recordset>();
    // Only books whose default branch for the letter equals the branch read as a plain amount are
    // scanned.
    db.AbrirRecordset(LibroSql(codigo, ColumnaLetra(letra, QStringLiteral("_SUC_DEFAULT")) + QStringLiteral(" = ") +
                                           ReadPlainAmount(sucursal).toPlainString()),
                      rs);
    bool externo = false;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const Variant valor = rs->Fields(QStringLiteral("Externo")).Value();
        externo = !valor.isNull() && ValorLogico(CStr(valor), true);
        // Scanning stops at an external book or one with a free range; the result is true only in
        // the first case.
        if (externo || RangoLibre(*rs, letra)) break;
        const double desde = ValorNumerico(rs->Fields(ColumnaLetra(letra, QStringLiteral("_NRO_DESDE"))).Value());
        const double hasta = ValorNumerico(rs->Fields(ColumnaLetra(letra, QStringLiteral("_NRO_HASTA"))).Value());
        // A later matching book overwrites an earlier one: with ranges 1 to 500 and 1 to 1000,
        // number 250 ends on the second. With no match gTalonario keeps its earlier value.
        if (desde <= numero && numero <= hasta) gTalonario = CInt(rs->Fields(QStringLiteral("Talonario")).Value());
    }
    db.CierraRecordset(rs);
    return externo;
}

// The range and expiry of the chosen book, appended to Mensaje.
bool RespetaElLibro(ado::Recordset& libro, const QString& tc, const QString& letra, double numero, bool valido,
                    const QString& fecha, QString& mensaje) {
    // The book's number in gTalonario is quoted as the control number in every message.
    const QString control = QString::number(gTalonario);
    const Variant vence = ValorCampo(libro, ColumnaVence(letra));
    // Expiry is checked even when valido came in false; it assigns Mensaje, replacing what it
    // held, while the range messages append.
    if (!VbTrim(fecha).isEmpty() && !VbTrim(CStr(vence)).isEmpty() && CDate(vence) < CDate(Variant(fecha))) {
        mensaje = QStringLiteral("El rango de numeracion del comprobante ") + tc + QStringLiteral(" Control nro: ") +
                  control +
                  QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") + tc;
        valido = false;
    }
    const Variant desde = ValorCampo(libro, ColumnaLetra(letra, QStringLiteral("_NRO_DESDE")));
    const Variant hasta = ValorCampo(libro, ColumnaLetra(letra, QStringLiteral("_NRO_HASTA")));
    const QString numeroTexto = QString::number(static_cast<long long>(numero));
    // Each range check runs only while still valid, so at most one of them is reported: with NRO
    // DESDE 100, number 50 gets the lower-bound message.
    if (valido && numero < ValorNumerico(desde)) {
        mensaje += kCr + QStringLiteral("El Nomero de comprobante (") + numeroTexto +
                   QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + CStr(desde) +
                   QStringLiteral(") , Nro de Control: ") + control;
        valido = false;
    }
    if (valido && numero > ValorNumerico(hasta)) {
        mensaje += kCr + QStringLiteral("El Nomero de comprobante (") + numeroTexto +
                   QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + CStr(hasta) +
                   QStringLiteral(") , Nro de Control: ") + control;
        valido = false;
    }
    return valido;
}

// The voucher number as entry rows store it: eight digits.
QString NumeroGuardado(const QString& numero) {
    const QString texto = VbTrim(numero);
    static const QRegularExpression soloDigitos(QStringLiteral("^[0-9]+$"));
    // Only an all-digit number is padded: "123" becomes "00000123"; anything else, such as "12A",
    // is returned untouched and untrimmed.
    return soloDigitos.match(texto).hasMatch() ? ConDigitos(Val(texto), 8) : numero;
}

QString AsientoDelComprobanteSql(const QString& subdiario, const QString& tc, const QString& sucursal,
                                 const QString& numero, const QString& letra, const QString& fecha) {
    // TOP 1: one matching entry row is enough; the branch is compared as given, the type code
    // formatted to four characters.
    QString sql = QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS with(nolock) WHERE TIPO_REG = ") +
                  SqlTextLiteral(subdiario) + QStringLiteral(" AND TC = ") +
                  SqlTextLiteral(gFuncionesGenerales().FormatoCodigo(VbTrim(tc), 4)) + QStringLiteral(" AND SUCURSAL = ") +
                  SqlTextLiteral(sucursal) + QStringLiteral(" AND NUMERO = ") + SqlTextLiteral(NumeroGuardado(numero)) +
                  QStringLiteral(" AND LETRA = ") + SqlTextLiteral(VbTrim(letra));
    // The date condition is added only when the date reads as day/month/year.
    if (const auto dia = ParseDmy(VbTrim(fecha))) sql += QStringLiteral(" AND Fecha = ") + SqlTextLiteral(FormatDmy(*dia));
    return sql;
}

// A VAT condition as a number; one that cannot be read counts as 0.
double NumeroDeCondicion(const QString& condicion) {
    // A VbError from Val yields 0 instead of reaching the caller.
    try {
        return Val(condicion);
    } catch (const VbError&) {
        return 0;
    }
}

// The decision of the duplicate check; `decidido` holds it as soon as it is known.
bool BuscaDuplicado(const QString& tc, const QString& sucursal, QString& numero, const QString& letra,
                    QString& mensaje, QString& mes, QString& nroAsiento, const QString& fecha, bool& decidido) {
    DB_Dll& db = gDB();
    // The subdiary of the type selects the entry rows searched and is named in the message.
    const QString subdiario = CStr(db.DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), tc,
                                                 QStringLiteral("SUBDIARIO"), QStringLiteral("TC"), Variant(int32_t{8}),
                                                 QString(), true, false));
    const auto rs = std::make_shared<ado::Recordset>();
    db.AbrirRecordset(AsientoDelComprobanteSql(subdiario, tc, sucursal, numero, letra, fecha), rs);
    // Without a hit on the given date the voucher is searched on any date, so a posting on another
    // day still counts as a duplicate.
    if (rs->EOF_()) db.AbrirRecordset(AsientoDelComprobanteSql(subdiario, tc, sucursal, numero, letra, QString()), rs);
    if (rs->EOF_()) {
        db.CierraRecordset(rs);
        // No entry row holds the voucher: decided, and not a duplicate.
        return decidido = true;
    }
    const QString modificable = CStr(db.DatosTabla(QStringLiteral("TA_COMPROBANTES"), tc,
                                                   QStringLiteral("ModificaNumeracion"), QStringLiteral("Codigo"),
                                                   Variant(int32_t{8}), QString(), true, false))
                                    .toUpper();
    // Any value but FALSO, FALSE or 0, a blank one included, reports where the voucher is posted
    // and returns false without proposing a number.
    if (modificable != QLatin1String("FALSO") && modificable != QLatin1String("FALSE") &&
        modificable != QLatin1String("0")) {
        mes = TextoCampo(*rs, QStringLiteral("Mes_Operativo"));
        nroAsiento = TextoCampo(*rs, QStringLiteral("numero asiento"));
        mensaje = QStringLiteral("Comprobante registrado en el Asiento ") + mes + u'-' + nroAsiento;
        if (!VbTrim(subdiario).isEmpty()) mensaje += kCrLf + QStringLiteral(" Para el subdiario: ") + subdiario;
        decidido = false;
        db.CierraRecordset(rs);
        return false;
    }
    db.CierraRecordset(rs);
    const QString recordado = numero;
    // The number is offered one higher: "00000123" becomes "124", unpadded.
    numero = QString::number(static_cast<long long>(Val(numero)) + 1);
    const int respuesta = MsgBox(QStringLiteral("El Comprobante Duplicado, el nuevo numero es: ") +
                                     FormatoNumeroComprobante(sucursal, numero, letra),
                                 vbExclamation | vbYesNo, QStringLiteral("Atencion"));
    if (respuesta == vbYes) {
        // The next number may be posted as well: it is checked the same way.
        QString mesSiguiente, nroSiguiente;
        // A yes checks the new number recursively with no date; that check may itself raise it
        // again and ask, and its month and entry are discarded.
        if (ValidaComprobanteDuplicado(tc, sucursal, numero, letra, mensaje, mesSiguiente, nroSiguiente, QString()))
            return decidido = true;
    }
    // Declining, or a next number that is also taken, restores the caller's number.
    numero = recordado;
    mensaje = QStringLiteral("Comprobante duplicado");
    return decidido = false;
}

}  // namespace

bool FechaOperativaValida(const QDate& Fecha) {
    const QDate desde = LimiteOperativo(QStringLiteral("FECHAOPERDESDE"),
                                        QStringLiteral("Verifique la configuracion FECHA DESDE en Fechas Operativas Posibles"));
    const QDate hasta = LimiteOperativo(QStringLiteral("FECHAOPERHASTA"),
                                        QStringLiteral("Verifique la configuracion FECHA HASTA en Fechas Operativas Posibles"));
    // Both bounds are inclusive, and a bad setting repeats its message on every call.
    return desde <= Fecha && Fecha <= hasta;
}

bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha) {
    DB_Dll& db = gDB();
    const double numero = Val(Numero);
    // A letter outside the book letters is refused before any book is read.
    if (!VbTrim(Letra).isEmpty() && !EsLetraDeTalonario(Letra)) {
        Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") +
                  QString::fromLatin1(kLetrasComprobante);
        return false;
    }
    // A blank letter is written back to the caller as X.
    if (VbTrim(Letra).isEmpty()) Letra = QStringLiteral("X");
    if (EsExterno(TC)) {
        const bool propioDeOtro = gFuncionesGenerales().EstaEnLista(VbTrim(TC), {"FCC", "NDC", "NCC"});
        const bool letraInterna = EqualsText(VbTrim(Letra), QStringLiteral("R")) || EqualsText(VbTrim(Letra), QStringLiteral("X"));
        // External types skip the books: only FCC, NDC and NCC with letter R or X are refused,
        // with no message.
        return !(propioDeOtro && letraInterna);
    }
    const QString codigo = gFuncionesGenerales().FormatoCodigo(VbTrim(TC), 4);
    // Runs first because it sets gTalonario, which selects the book read next.
    const bool ultimoExterno = EligeLibroDelNumero(codigo, Sucursal, Letra, numero);
    const auto libro = std::make_shared<ado::Recordset>();
    db.AbrirRecordset(LibroSql(codigo, QStringLiteral("Talonario = ") + QString::number(gTalonario)), libro);
    // No book under gTalonario means the numbering is not set up.
    if (libro->EOF_()) {
        db.CierraRecordset(libro);
        Mensaje = QStringLiteral("Debe configurar la numeracioN de Comprobantes");
        return false;
    }
    // An external last book or a free range accepts any number with an empty message.
    if (ultimoExterno || RangoLibre(*libro, Letra)) {
        db.CierraRecordset(libro);
        Mensaje.clear();
        return true;
    }
    // A number Val reads as 0 or less starts invalid, so only the expiry check can still add a
    // message.
    const bool valido = RespetaElLibro(*libro, TC, Letra, numero, numero > 0, Fecha, Mensaje);
    db.CierraRecordset(libro);
    if (!valido) {
        // The advice is appended after a blank line, even when no check left a message.
        Mensaje += kCr + kCr + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
        return false;
    }
    Mensaje.clear();
    return true;
}

bool ValidaComprobanteDuplicado(const QString& TC, const QString& Sucursal, QString& Numero, const QString& Letra,
                                QString& Mensaje, QString& Mes, QString& NroAsiento, const QString& Fecha) {
    bool decidido = false;
    try {
        return BuscaDuplicado(TC, Sucursal, Numero, Letra, Mensaje, Mes, NroAsiento, Fecha, decidido);
    } catch (const VbError& error) {
        MsgBox(error.description, vbOKOnly, QCoreApplication::applicationName());
    }
    // After an error the dialog shows its description and the result is decidido as it stood:
    // false unless the no-row case had been reached.
    return decidido;
}

QString ObtieneLetraComprobante(const QString& CondEmisor, const QString& CondReceptor) {
    // The server date is fetched only for emitter 1 with receiver 5, the one case that reads it;
    // otherwise a null date is passed.
    const bool segunFecha = NumeroDeCondicion(CondEmisor) == 1 && NumeroDeCondicion(CondReceptor) == 5;
    return LetraSegunCondiciones(CondEmisor, CondReceptor, segunFecha ? FechaServidor().date() : QDate());
}

QString LetraSegunCondiciones(const QString& CondEmisor, const QString& CondReceptor, const QDate& FechaServidor) {
    // An emitter other than 1 gives C; for emitter 1, receiver 1 gives A, receiver 5 gives A from
    // the date fixed below on and B before it, and any other receiver gives B.
    if (NumeroDeCondicion(CondEmisor) != 1) return QStringLiteral("C");
    const double receptor = NumeroDeCondicion(CondReceptor);
    if (receptor == 1) return QStringLiteral("A");
    if (receptor == 5) return FechaServidor >= QDate(2021, 7, 1) ? QStringLiteral("A") : QStringLiteral("B");
    return QStringLiteral("B");
}

}  // namespace qz
