/*
 * Creates a record in a small master table from text the user typed, with the next free number as
 * its code. CreaRegistro does all the work in one transaction. It checks the user's task right,
 * refuses a duplicate description and reads the highest code under a lock. It then computes the
 * next code with string arithmetic on its decimal digits and checks that it fits the column. Next
 * it inserts the record and, for sale or purchase motives, copies eight posting rows from a
 * template. Every outcome except Creado is rolled back, and SentenciaConValores and MensajeAlta
 * turn the result into the text the user sees.
 */
#include "controls/search/AltaRapida.h"

#include "base/DateText.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "db/SqlLiterals.h"
#include "db/SqlQuotes.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Command.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace qz {

namespace {

// One table where quick creation may be offered: its name, the task right a user needs for it, and
// the width its codes are right-aligned to.
struct Alta {
    const char* tabla;
    const char* tarea;
    int largo;
};

// BuscaTablaDeAlta walks this list in order and takes the first name that EqualsText finds equal
// to the request.
const Alta kTablasDeAlta[] = {
    {"TA_ESTADOS", "D010301", 4},        {"TA_CCOSTO", "D010301", 4},         {"TA_CLASIFICACIONES", "D010301", 4},
    {"TA_TIPOVEHICULO", "D010301", 4},   {"TA_MARCAVEHICULO", "D010301", 4},  {"TA_PAISES", "D010301", 4},
    {"TA_TIPICOS", "D010301", 4},        {"TA_TIPODOCUMENTO", "D010301", 4},  {"V_TA_Bancos", "D010301", 4},
    {"V_Ta_Cajas", "D010301", 4},        {"V_TA_Categoria", "D010301", 4},    {"V_TA_Cpra_Vta", "D010301", 4},
    {"V_TA_DEPOSITO", "D010301", 4},     {"V_TA_DESTINO", "D010301", 4},      {"V_TA_MotivoCpra", "D010301", 4},
    {"V_TA_MotivoStock", "D010301", 4},  {"V_TA_MotivoVta", "D010301", 4},    {"V_TA_Origen", "D010301", 4},
    {"V_TA_Rubros", "D010301", 4},       {"V_TA_STATUS", "D010301", 4},       {"V_TA_Tecnicos", "D010301", 4},
    {"V_TA_TIPOACEITES", "D010301", 4},  {"V_TA_TipoArticulo", "D010301", 4}, {"V_TA_Unidad", "D010301", 4},
    {"V_TA_UnidadNegocio", "D010301", 4}, {"V_MA_MANTENIMIENTOS", "D010180", 25},
    {"V_TA_VENDEDORES", "D010160", 4},
};

// The posting rows of a motive: the table, its motive column and the columns
// copied from the template row, in the order they are written.
struct TablaDeImputacion {
    const char* motivo;
    const char* tabla;
    const char* columnaMotivo;
    const char* plantilla;
    QStringList copiadas;
};

// The columns that both motive kinds copy from their template row, ahead of each kind's own
// columns.
QStringList ColumnasComunes() {
    return {"Repuestos",     "Servicios",     "Otros",           "V_DFI_CTAVTA",  "V_DFI_IMPINT",
            "V_DFI_PERCIB",  "V_DFI_PERCIVA", "V_DFI_PERCGAN",   "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
            "C_CFI_IMPINT",  "C_CFI_PERCIB",  "C_CFI_PERCIVA",   "C_CFI_PERCGAN", "C_CFI_DESCUENTO",
            "PG_DESCUENTO",  "PG_RETGAN",     "PG_RETIB",        "PG_RETIVA",     "PG_ANTICIPOS",
            "CB_DESCUENTO",  "CB_RETGAN",     "CB_RETIB",        "CB_RETIVA",     "CB_ANTICIPOS"};
}

const std::vector<TablaDeImputacion>& TablasDeImputacion() {
    // Built on first use and kept for the rest of the run. CreaRegistro compares the created table
    // with each entry's motivo to decide whether posting rows are copied.
    static const std::vector<TablaDeImputacion> tablas{
        {"V_TA_MotivoVta", "[dbo].[V_TA_Input_Ventas]", "IdMotivoVta",
         "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc",
         ColumnasComunes() + QStringList{"DFI_IVARI", "DFI_IVARNI", "COSTO_MERCADERIA", "V_DFI_IMPITC"}},
        {"V_TA_MotivoCpra", "V_TA_Input_Compras", "IdMotivoCpra",
         "SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc",
         ColumnasComunes() + QStringList{"CFI_IVARI", "CFI_IVARNI", "C_CFI_IMPITC", "CFI_IVARI1", "CFI_IVARI2"}},
    };
    return tablas;
}

// Runs a statement on the given connection with the connection's own timeout. The values are bound
// in order to its '?' markers; when filas is given, it receives the affected-row count the command
// reports.
std::shared_ptr<ado::Recordset> Ejecuta(ado::Connection& cn, const QString& texto, const std::vector<Variant>& valores,
                                        long* filas = nullptr) {
    ado::Command cmd;
    cmd.setActiveConnection(cn.shared_from_this());
    cmd.setCommandText(texto);
    cmd.setCommandTimeout(cn.CommandTimeout());
    return cmd.Execute(filas, valores);
}

// State is checked before EOF_ so that a recordset that is not open counts as having no row.
bool HayFila(const std::shared_ptr<ado::Recordset>& rs) { return rs->State() == ado::adStateOpen && !rs->EOF_(); }

bool ExisteDescripcion(ado::Connection& cn, const PedidoAlta& p, const QString& descripcion) {
    // The stored description is trimmed in SQL and the candidate in code, so blanks around either
    // side do not get past the duplicate check. Table and column names are placed into the text;
    // only the description is bound.
    return HayFila(Ejecuta(cn,
                           QStringLiteral("SELECT %1 FROM %2 WHERE LTRIM(RTRIM(%1)) = ?").arg(p.campoDescripcion, p.tabla),
                           {Variant(VbTrim(descripcion))}));
}

// The highest code among right-aligned numbers and full-width codes that
// begin with 9. The lock hint keeps the table's codes for this transaction
// on a server; the embedded engine's write transaction already holds them.
Variant CodigoMaximo(ado::Connection& cn, const PedidoAlta& p) {
    const QString sql = QStringLiteral("SELECT MAX(%1) as %1 FROM %2 WITH (UPDLOCK, HOLDLOCK) where (left(%1,1) = ' ' "
                                       "or left(%1,1) = '9') ")
                            .arg(p.campoCodigo, p.tabla);
    auto rs = Ejecuta(cn, sql, {});
    return HayFila(rs) ? rs->Fields(0).Value() : Variant();
}

// Whether the code fits the table's code column; a column that is not text,
// or whose width the engine does not tell, is left to the insert.
bool CabeEnColumna(ado::Connection& cn, const PedidoAlta& p, const QString& codigo, ResultadoAlta& r) {
    // WHERE 1 = 0 returns no rows but still describes the code column's type and width.
    auto rs = Ejecuta(cn, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(p.campoCodigo, p.tabla), {});
    if (rs->State() != ado::adStateOpen || rs->Fields().Count() < 1) return true;
    const ado::Field& campo = rs->Fields(0);
    const bool texto = campo.Type() == ado::adChar || campo.Type() == ado::adVarChar ||
                       campo.Type() == ado::adWChar || campo.Type() == ado::adVarWChar;
    // Both fields are filled whether or not the code fits, so a NoCabe message can name the column
    // and its width.
    r.campoCodigo = p.campoCodigo;
    r.anchoColumna = texto ? campo.DefinedSize() : 0;
    // Example: a width of 4 and a next code of "10000" (5 characters) fails. A width of 0 (not
    // text, or not reported) always passes.
    return r.anchoColumna <= 0 || codigo.size() <= r.anchoColumna;
}

struct Insercion {
    QString texto;
    std::vector<Variant> valores;
};

// Builds a parameterised insert with one '?' per column. For a plain table T this gives "INSERT
// INTO T (code,description) VALUES (?,?)", with the code and the description bound.
Insercion InsercionDelRegistro(const PedidoAlta& p, const QString& codigo, const QString& descripcion) {
    QStringList columnas{p.campoCodigo, p.campoDescripcion};
    std::vector<Variant> valores{Variant(codigo), Variant(descripcion)};
    if (EqualsText(p.tabla, QLatin1String("V_TA_Cpra_Vta"))) {
        columnas << QStringLiteral("CantidadDias") << QStringLiteral("HabilitadoPara") << QStringLiteral("DtoMaximo")
                 << QStringLiteral("FechaHora_Grabacion");
        // New sale conditions get fixed values: 1 for CantidadDias, "VC" for HabilitadoPara, 100
        // for DtoMaximo, and the request's date as the recording stamp.
        valores.insert(valores.end(), {Variant(int32_t{1}), Variant("VC"), Variant(int32_t{100}), Variant(p.hoy)});
    } else if (EqualsText(p.tabla, QLatin1String("V_MA_MANTENIMIENTOS"))) {
        columnas << QStringLiteral("CUENTA");
        // A new maintenance record also stores the account, trimmed.
        valores.emplace_back(VbTrim(p.cuenta));
    }
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(p.tabla, columnas.join(QStringLiteral(",")), marcas.join(QStringLiteral(","))),
            std::move(valores)};
}

// Eight rows, one per VAT condition, copied from the motive with the lowest
// id; the template's Nulls stay Null. Without a template nothing is written.
void CopiaImputaciones(ado::Connection& cn, const TablaDeImputacion& t, const QString& codigo) {
    // The template row is read once and used for all eight rows.
    auto plantilla = Ejecuta(cn, QLatin1String(t.plantilla), {});
    if (!HayFila(plantilla)) return;
    QStringList columnas{QLatin1String(t.columnaMotivo), QStringLiteral("CondIva")};
    columnas += t.copiadas;
    QStringList nombres, marcas;
    for (const QString& c : columnas) {
        // Names are bracketed in the statement. The bound values follow the same order: motive
        // code, CondIva, then t.copiadas.
        nombres << u'[' + c + u']';
        marcas << QStringLiteral("?");
    }
    const QString texto = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QLatin1String(t.tabla), nombres.join(QStringLiteral(",")), marcas.join(QStringLiteral(",")));
    for (int condicion = 1; condicion <= 8; ++condicion) {
        // CondIva is written as three blanks followed by the condition number, for example "   3".
        // Each copied column takes the template's value as it was read.
        std::vector<Variant> valores{Variant(codigo), Variant(QStringLiteral("   %1").arg(condicion))};
        for (const QString& c : t.copiadas) valores.push_back(plantilla->Fields(c).Value());
        Ejecuta(cn, texto, valores);
    }
}

// Renders a value as SQL text for display only. Empty and Null become NULL, dates become a
// day-first text literal, strings become a text literal, and anything else becomes its CStr text.
QString Literal(const Variant& v) {
    switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return QStringLiteral("NULL");
    case VarType::Date: return SqlTextLiteral(FormatDmy(v.asDate().date()));
    case VarType::String: return SqlTextLiteral(v.asString());
    default: return CStr(v);
    }
}

// Whole numbers as decimal digits, worked digit by digit so that a code of
// any length keeps every digit.

QString SinCerosIniciales(QString digitos) {
    while (digitos.size() > 1 && digitos.front() == u'0') digitos.remove(0, 1);
    // Strips leading zeros but keeps at least one digit: "007" gives "7" and "000" gives "0". An
    // empty input also gives "0".
    return digitos.isEmpty() ? QStringLiteral("0") : digitos;
}

// Adds one to a decimal digit string. Trailing 9s turn into 0 and the first other digit goes up,
// or a 1 is prepended when every digit was 9. So "199" gives "200" and "99" gives "100".
QString MasUno(QString digitos) {
    qsizetype i = digitos.size() - 1;
    for (; i >= 0 && digitos[i] == u'9'; --i) digitos[i] = u'0';
    if (i < 0) digitos.prepend(u'1');
    else digitos[i] = QChar(digitos[i].unicode() + 1);
    return digitos;
}

// `digitos` is above zero.
QString MenosUno(QString digitos) {
    qsizetype i = digitos.size() - 1;
    for (; i >= 0 && digitos[i] == u'0'; --i) digitos[i] = u'9';
    digitos[i] = QChar(digitos[i].unicode() - 1);
    return SinCerosIniciales(digitos);
}

// How a fraction's decimals compare with one half.
int ComparaConMedio(const QString& fraccion) {
    // Only the first digit matters, plus whether any later digit is non-zero. "" and "49" give -1,
    // "5" and "500" give 0, "51" and "6" give 1.
    if (fraccion.isEmpty() || fraccion[0] < u'5') return -1;
    if (fraccion[0] > u'5') return 1;
    for (qsizetype i = 1; i < fraccion.size(); ++i)
        if (fraccion[i] != u'0') return 1;
    return 0;
}

// entero.fraccion rounded to a whole number, halves to the even one.
QString RedondeaPar(const QString& entero, const QString& fraccion) {
    const int medio = ComparaConMedio(fraccion);
    // entero must not be empty; its last digit breaks ties. For example 13.5 gives 14 and 12.5
    // gives 12.
    const bool impar = (entero.back().unicode() - u'0') % 2 == 1;
    return medio > 0 || (medio == 0 && impar) ? MasUno(entero) : entero;
}

// A code is never this long: a number whose whole part would be is no code.
constexpr qsizetype kDigitosMaximos = 1000;

// The number of a plain text "[-]digits[.digits][e[+-]digits]" plus one,
// rounded to a whole number (halves to even), as decimal digits.
std::optional<QString> SiguienteNumero(const std::string& plain) {
    // Example "1.5e2": the mantissa "1.5" has its point after 1 digit and the exponent moves it 2
    // places. The whole part becomes "150", the fraction is empty, and the result is "151".
    const QString texto = QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
    const bool negativo = texto.startsWith(u'-');
    const qsizetype e = texto.indexOf(u'e');
    // The mantissa is the text between an optional leading minus and the 'e', or up to the end
    // when there is no 'e'.
    const QString mantisa = texto.mid(negativo ? 1 : 0, e < 0 ? -1 : e - (negativo ? 1 : 0));
    bool exponenteValido = true;
    const qlonglong exponente = e < 0 ? 0 : texto.mid(e + 1).toLongLong(&exponenteValido);
    // An unreadable or out-of-range exponent stops here, before any string of that size is built.
    if (!exponenteValido || exponente > kDigitosMaximos || exponente < -kDigitosMaximos) return std::nullopt;
    const qsizetype punto = mantisa.indexOf(u'.');
    const QString digitos = QString(mantisa).remove(u'.');
    // coma is where the decimal point falls within digitos once the exponent is applied; it may be
    // zero or negative.
    const qsizetype coma = (punto < 0 ? mantisa.size() : punto) + exponente;
    if (coma > kDigitosMaximos) return std::nullopt;
    // A point past the end pads the whole part with zeros. A point at or before the start leaves
    // it empty, and SinCerosIniciales then turns it into "0".
    QString entero = coma <= 0 ? QString() : digitos.left(coma).leftJustified(coma, u'0');
    // With coma negative, the fraction gets -coma leading zeros: "5e-3" gives coma -2 and fraction
    // "005".
    const QString fraccion = coma < 0 ? QString(-coma, u'0') + digitos : digitos.mid(std::max<qsizetype>(coma, 0));
    entero = SinCerosIniciales(entero);
    // A negative zero is handled as zero, so "-0" and "-0.00" both give "1".
    const bool cero = entero == u"0" && !fraccion.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // For a value x that is not negative, the result is round(x + 1): one is added to the whole
    // part and the result is rounded on the fraction. So "12.5" becomes 13.5 and then "14".
    if (!negativo || cero) return RedondeaPar(MasUno(entero), fraccion);
    // 1 - (entero.fraccion)
    if (entero != u"0") {
        // For -w.f with w at least 1, -w.f + 1 equals -((w - 1).f). So "-3.7" becomes -2.7 and
        // then "-3"; a result of "0" gets no sign.
        const QString resultado = RedondeaPar(MenosUno(entero), fraccion);
        return resultado == u"0" ? resultado : u'-' + resultado;
    }
    // For -0.f the value is 1 - 0.f. "-0.3" gives 0.7, which rounds to "1"; "-0.5" gives 0.5,
    // which rounds to "0" as halves go to even; "-0.7" gives "0".
    return ComparaConMedio(fraccion) < 0 ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

std::optional<TablaDeAlta> BuscaTablaDeAlta(const QString& tabla) {
    for (const Alta& t : kTablasDeAlta)
        if (EqualsText(tabla, QLatin1String(t.tabla))) return TablaDeAlta{QLatin1String(t.tabla), QLatin1String(t.tarea), t.largo};
    return std::nullopt;
}

QString NombreOferta(const QString& tabla) {
    QString nombre = tabla;
    // Example: "V_TA_Rubros" loses "v_ta_" and becomes "Rubros".
    for (const char* quitar : {"v_ta_", "v_ma_", "ta_", "ma_"}) nombre = ReplaceText(nombre, QLatin1String(quitar), {});
    return nombre;
}

bool TieneTarea(ado::Connection& conexion, const QString& usuario, const QString& tarea) {
    // Any matching row counts as holding the right. No row, or a result that is not open, means no
    // right.
    return HayFila(Ejecuta(conexion, QStringLiteral("SELECT tarea FROM ta_tareas WHERE tarea = ? AND usuario = ?"),
                           {Variant(tarea), Variant(usuario)}));
}

std::optional<QString> SiguienteCodigo(const Variant& maximo, int largo) {
    // LeadingNumberText reads the number the code's text begins with. Example: a highest code of "
    // 12" with largo 4 gives "  13". A result longer than largo is kept whole.
    const std::string previo = (maximo.isNull() || maximo.isEmpty()) ? std::string() : LeadingNumberText(CStr(maximo));
    const std::optional<QString> codigo = previo.empty() ? QStringLiteral("1") : SiguienteNumero(previo);
    if (!codigo) return std::nullopt;
    return codigo->size() < largo ? codigo->rightJustified(largo, u' ') : *codigo;
}

QString DescripcionParaAlta(const QString& texto) {
    const FuncionesGenerales& f = gFuncionesGenerales();
    // LargoFijo runs before commas and apostrophes are removed, so text that contains any ends up
    // shorter than the fitted length.
    return f.QuitaCaracteres(f.LargoFijo(VbTrim(texto), 50), QStringLiteral(","), QStringLiteral("'"));
}

ResultadoAlta CreaRegistro(ado::Connection& conexion, const PedidoAlta& p) {
    ResultadoAlta r;
    // Blank text or a blank table returns NadaQueHacer without touching the database.
    if (VbTrim(p.texto).isEmpty() || VbTrim(p.tabla).isEmpty()) return r;
    const auto tabla = BuscaTablaDeAlta(p.tabla);
    const QString descripcion = DescripcionParaAlta(p.texto);
    bool enTransaccion = false;
    try {
        // Everything from the right check to the posting rows happens in this one transaction, so
        // the code read under lock stays held until the commit or rollback.
        conexion.BeginTrans();
        enTransaccion = true;
        // The right is checked again at creation time. A table that is not in kTablasDeAlta, or a
        // blank user, also ends as SinPermiso.
        if (!tabla || VbTrim(p.usuario).isEmpty() || !TieneTarea(conexion, p.usuario, tabla->tarea)) {
            r.estado = ResultadoAlta::Estado::SinPermiso;
        } else if (ExisteDescripcion(conexion, p, descripcion)) {
            r.estado = ResultadoAlta::Estado::Duplicado;
        } else if (const std::optional<QString> codigo = SiguienteCodigo(CodigoMaximo(conexion, p), tabla->largoCodigo);
                   !codigo || !CabeEnColumna(conexion, p, *codigo, r)) {
            r.estado = ResultadoAlta::Estado::NoCabe;
            // When no code could be computed, r.codigo stays empty and the message leaves the code
            // out.
            r.codigo = codigo.value_or(QString());
        } else {
            r.codigo = *codigo;
            const Insercion insercion = InsercionDelRegistro(p, r.codigo, descripcion);
            // The statement with its values in place is kept before the insert, so the SinFilas
            // and Fallo messages can show it.
            r.sentencia = SentenciaConValores(insercion.texto, insercion.valores);
            long filas = 0;
            Ejecuta(conexion, insercion.texto, insercion.valores, &filas);
            // An insert that reports no affected rows is treated as a refusal and rolled back.
            if (filas < 1) {
                r.estado = ResultadoAlta::Estado::SinFilas;
            } else {
                for (const TablaDeImputacion& t : TablasDeImputacion())
                    if (EqualsText(p.tabla, QLatin1String(t.motivo))) CopiaImputaciones(conexion, t, r.codigo);
                // The commit comes only after the record and any posting rows are written.
                // Clearing enTransaccion stops the catch block from trying to roll back a
                // committed transaction.
                conexion.CommitTrans();
                enTransaccion = false;
                r.estado = ResultadoAlta::Estado::Creado;
                return r;
            }
        }
        // Reached by every refused outcome (SinPermiso, Duplicado, NoCabe, SinFilas), so nothing
        // they touched is kept.
        conexion.RollbackTrans();
    } catch (const VbError& e) {
        // A rollback is tried only when a transaction was begun and the connection is still open.
        // An error from the rollback itself is swallowed, so the original failure is the one
        // reported.
        if (enTransaccion && conexion.State() == ado::adStateOpen) {
            try {
                conexion.RollbackTrans();
            } catch (const VbError&) {
                // The transaction ended with the failure itself.
            }
        }
        r.estado = ResultadoAlta::Estado::Fallo;
        r.error = e.description;
    }
    return r;
}

QString SentenciaConValores(const QString& texto, const std::vector<Variant>& valores) {
    // siguiente is shared by every call of the mapping, so the values are used in order through
    // the whole statement. Any '?' past the last value stays as it is.
    size_t siguiente = 0;
    return MapOutsideQuotes(texto, [&](const QString& tramo) {
        QString salida;
        for (const QChar c : tramo) {
            if (c == u'?' && siguiente < valores.size()) salida += Literal(valores[siguiente++]);
            else salida += c;
        }
        return salida;
    });
}

QString MensajeAlta(const ResultadoAlta& r, const QString& tabla) {
    // Shared opening of the SinFilas and Fallo messages, which then add the table and the
    // statement.
    static const QString kError = QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.");
    switch (r.estado) {
    case ResultadoAlta::Estado::SinPermiso:
        return QStringLiteral("No tiene autorización para dar de alta registros de ") + NombreOferta(tabla) + u'.';
    case ResultadoAlta::Estado::Duplicado: return QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista");
    case ResultadoAlta::Estado::NoCabe: {
        QString mensaje = QStringLiteral("No se dio de alta el registro en ") + NombreOferta(tabla) +
                          QStringLiteral(": el código siguiente");
        if (!VbTrim(r.codigo).isEmpty()) mensaje += QStringLiteral(" (") + VbTrim(r.codigo) + u')';
        mensaje += QStringLiteral(" no cabe en ");
        // With a known width the message names the number of characters and the column; with width
        // 0 it only says the code does not fit.
        mensaje += r.anchoColumna > 0 ? QStringLiteral("los %1 caracteres de la columna %2").arg(r.anchoColumna).arg(r.campoCodigo)
                                      : QStringLiteral("un código");
        return mensaje + QStringLiteral(".\r\nUtilice la opción del menú correspondiente.");
    }
    case ResultadoAlta::Estado::SinFilas: return kError + QStringLiteral("\r\n") + tabla + QStringLiteral("\r\n") + r.sentencia;
    case ResultadoAlta::Estado::Fallo: return kError + QStringLiteral("\r\n") + tabla + r.sentencia;
    // These outcomes give an empty message, which imgMas_Click does not show.
    case ResultadoAlta::Estado::NadaQueHacer:
    case ResultadoAlta::Estado::Creado: break;
    }
    return {};
}

}  // namespace qz
