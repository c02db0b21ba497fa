/*
 * Turns what the SQLite ODBC driver reports into Spanish text. SqliteWords strips the driver's
 * "[SQLite]" prefix and the trailing numeric code. SqliteTextInSpanish then tries each anchored
 * pattern of a lazily built table in order, and the first pattern that matches the whole text
 * supplies a template whose %n markers Filled replaces with that pattern's captures. When no
 * pattern fits, SqliteCodeInSpanish or SqliteReasonInSpanish build a short clause from the result
 * code: the extended code first, then its primary code, then the bare number. The compiled table
 * is a function-local static shared by every call.
 */
#include "outside/data/dialect/SqliteMessages.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace qz::sql {

namespace {

// One row of the lookup: a pattern and the UTF-8 template filled from its captures. The pointer
// refers to a string literal, so the row owns nothing.
struct KnownText {
    QRegularExpression words;  // the whole of SQLite's message
    const char* spanish;       // %1, %2... stand for the pattern's captures
};

// SQL Server's Spanish messages where the server has one for the same fault
// (208, 207, 102, 195, 209, 2714, 3902, 3903, 205, 108, 701...).
const std::vector<KnownText>& KnownTexts() {
    // Built once, on the first call, by an immediately invoked lambda; the language runs a local
    // static's initialiser only once, even with concurrent callers. SqliteTextInSpanish stops at
    // the first row that matches, so where two patterns could accept the same text, the row order
    // decides which template is used.
    static const std::vector<KnownText> known = [] {
        // Capture numbers in a template count the pattern's groups, and the (?:...) groups do not
        // capture, so they do not shift them. For example, in "cannot store (\S+) value in (\S+)
        // column (.+)", %2 is the column's type and %3 the column itself.
        const std::pair<const char*, const char*> table[] = {
            {R"x(SQL logic error)x", "Error en la instrucción SQL."},
            {R"x(no such table: (.+))x", "El nombre de objeto '%1' no es válido."},
            {R"x(no such column: (.+))x", "El nombre de columna '%1' no es válido."},
            {R"x(near "(.*)": syntax error)x", "Sintaxis incorrecta cerca de '%1'."},
            {R"x(unrecognized token: "(.*)")x", "Sintaxis incorrecta cerca de '%1'."},
            {R"x(incomplete input)x", "Sintaxis incorrecta: la instrucción está incompleta."},
            {R"x(no such function: (.+))x", "'%1' no es un nombre de función reconocido."},
            {R"x(wrong number of arguments to function (.+))x",
             "La función %1 recibió un número incorrecto de argumentos."},
            {R"x(ambiguous column name: (.+))x", "El nombre de columna '%1' es ambiguo."},
            {R"x((?:table|index|view|trigger) (.+) already exists)x",
             "Ya hay un objeto con el nombre '%1' en la base de datos."},
            {R"x(no such index: (.+))x", "El índice '%1' no existe."},
            {R"x(no such view: (.+))x", "La vista '%1' no existe."},
            {R"x(no such trigger: (.+))x", "El desencadenador '%1' no existe."},
            {R"x(no such savepoint: (.+))x", "El punto de retorno '%1' no existe."},
            {R"x(no such collation sequence: (.+))x", "La intercalación '%1' no existe."},
            {R"x(unknown database (.+))x", "La base de datos '%1' no existe."},
            {R"x(table (\S+) has (\d+) columns but (\d+) values were supplied)x",
             "La tabla '%1' tiene %2 columnas, pero se dieron %3 valores."},
            {R"x((\d+) values for (\d+) columns)x", "Se dieron %1 valores para %2 columnas."},
            {R"x(table (\S+) has no column named (.+))x", "La tabla '%1' no tiene una columna llamada '%2'."},
            {R"x(integer overflow)x", "Desbordamiento aritmético: el resultado no cabe en un número entero."},
            {R"x(too many SQL variables)x", "La instrucción tiene demasiados parámetros."},
            {R"x(cannot start a transaction within a transaction)x",
             "No se puede iniciar una transacción dentro de otra transacción."},
            {R"x(cannot commit - no transaction is active)x",
             "La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."},
            {R"x(cannot rollback - no transaction is active)x",
             "La solicitud ROLLBACK TRANSACTION no tiene la correspondiente BEGIN TRANSACTION."},
            {R"x(cannot commit transaction - SQL statements in progress)x",
             "No se puede confirmar la transacción: hay instrucciones en curso."},
            {R"x(ESCAPE expression must be a single character)x",
             "La expresión ESCAPE de LIKE debe ser un único carácter."},
            {R"x(misuse of aggregate(?: function)?:? (.+))x", "Uso incorrecto de la función de agregado %1."},
            {R"x(SELECTs to the left and right of (.+) do not have the same number of result columns)x",
             "Todas las consultas combinadas mediante un operador %1 deben tener el mismo número de expresiones "
             "en sus listas de destino."},
            {R"x((\d+)(?:st|nd|rd|th) (ORDER|GROUP) BY term out of range - should be between 1 and (\d+))x",
             "El término %1 de %2 BY está fuera del intervalo de la lista de selección (de 1 a %3)."},
            {R"x(sub-select returns (\d+) columns - expected (\d+))x",
             "La subconsulta devuelve %1 columnas, y se esperaba %2."},
            {R"x(no tables specified)x", "La instrucción no indica ninguna tabla."},
            {R"x(too many terms in compound SELECT)x", "La consulta combina demasiadas instrucciones SELECT."},
            {R"x(parser stack overflow|Expression tree is too large.*)x",
             "La instrucción anida demasiadas expresiones."},
            {R"x(too many columns (?:in|on) (.+))x", "Hay demasiadas columnas en %1."},
            {R"x(row value misused)x", "Uso incorrecto de una lista de valores entre paréntesis."},
            {R"x(cannot modify (.+) because it is a view)x", "No se puede modificar '%1' porque es una vista."},
            {R"x(table (.+) may not be modified)x", "La tabla '%1' no se puede modificar."},
            {R"x(cannot store (\S+) value in (\S+) column (.+))x",
             "No se puede guardar un valor %1 en la columna %3, de tipo %2."},
            {R"x((?:.+ )?constraint failed)x", "Una restricción de la base de datos rechazó la fila."},
            {R"x(column index out of range|bind or column index out of range)x",
             "El número de un parámetro o de una columna está fuera del intervalo."},
            // The ODBC driver's own.
            {R"x(not connected)x", "No hay conexión con la base de datos."},
            {R"x(conversion error)x", "No se pudo convertir un valor al tipo de datos pedido."},
            {R"x(invalid column)x", "El número de columna pedido no es válido."},
            {R"x(row out of range)x", "La fila pedida está fuera del resultado."},
            {R"x(no result set available)x", "La instrucción no dio un resultado que leer."},
            {R"x(transaction failed)x", "La transacción no se pudo completar."},
        };
        // anchoredPattern makes each pattern match only the entire message. "no such table: T"
        // matches its row, but "error: no such table: T" matches none.
        std::vector<KnownText> compiled;
        for (const auto& [pattern, spanish] : table)
            compiled.push_back({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern))),
                                spanish});
        return compiled;
    }();
    return known;
}

// The template with %1, %2... replaced by the captures, in one pass: a
// capture holding "%1" stays as it is.
QString Filled(const char* spanish, const QRegularExpressionMatch& match) {
    const QString text = QString::fromUtf8(spanish);
    QString out;
    // Walks the template once, copying characters and replacing each % followed by a digit with
    // that capture. Only one digit is read, so only captures 0 to 9 can be named. A % at the end,
    // or before a non-digit, is copied literally. A capture number the pattern lacks gives the
    // empty string that captured() returns for it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            // The pre-increment makes the loop step past the digit, so the digit is not copied
            // after the capture.
            out += match.captured(text[++i].digitValue());
            continue;
        }
        out += text[i];
    }
    return out;
}

// Gives the extended codes that have a wording of their own, with related codes sharing one
// clause. nullptr sends SqliteCodeInSpanish on to the primary code.
const char* ExtendedCodeInSpanish(int code) {
    switch (code) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ: return "no se pudo leer el disco";
    case SQLITE_IOERR_WRITE: return "no se pudo escribir en el disco";
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC: return "el disco no confirmó lo escrito";
    case SQLITE_IOERR_TRUNCATE: return "no se pudo cambiar el largo del archivo";
    case SQLITE_IOERR_FSTAT: return "no se pudo leer el estado del archivo";
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_UNLOCK:
    case SQLITE_IOERR_CHECKRESERVEDLOCK: return "falló un bloqueo del archivo";
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DELETE_NOENT: return "no se pudo borrar un archivo auxiliar de la base de datos";
    case SQLITE_IOERR_ACCESS: return "no se pudo comprobar el acceso al archivo";
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMLOCK:
    case SQLITE_IOERR_SHMMAP: return "falló su índice de memoria compartida (-shm)";
    case SQLITE_IOERR_SEEK: return "no se pudo ubicar una posición del archivo";
    case SQLITE_IOERR_MMAP: return "falló la lectura del archivo proyectado en memoria";
    case SQLITE_IOERR_CLOSE:
    case SQLITE_IOERR_DIR_CLOSE: return "no se pudo cerrar el archivo";
    case SQLITE_IOERR_CORRUPTFS: return "el sistema de archivos está dañado";
    case SQLITE_IOERR_DATA: return "una página no coincide con su suma de control";
    case SQLITE_IOERR_NOMEM: return "no hay memoria suficiente";
    case SQLITE_IOERR_GETTEMPPATH:
    case SQLITE_CANTOPEN_NOTEMPDIR: return "no se encontró una carpeta temporal";
    case SQLITE_CANTOPEN_ISDIR: return "la ruta es una carpeta";
    case SQLITE_CANTOPEN_FULLPATH:
    case SQLITE_CANTOPEN_CONVPATH: return "no se pudo obtener la ruta completa del archivo";
    case SQLITE_CANTOPEN_SYMLINK: return "la ruta es un enlace simbólico";
    case SQLITE_CANTOPEN_DIRTYWAL: return "no se puede abrir su registro de escritura (-wal)";
    case SQLITE_READONLY_DBMOVED: return "el archivo fue movido, borrado o reemplazado";
    case SQLITE_READONLY_DIRECTORY: return "la carpeta es de sólo lectura";
    case SQLITE_BUSY_RECOVERY: return "otro programa está recuperando su registro de escritura";
    case SQLITE_BUSY_SNAPSHOT: return "otro usuario grabó mientras esta transacción leía";
    case SQLITE_LOCKED_SHAREDCACHE: return "otra conexión de este programa bloquea una tabla";
    case SQLITE_CORRUPT_INDEX: return "un índice está dañado";
    case SQLITE_CORRUPT_SEQUENCE: return "la tabla de secuencias está dañada";
    case SQLITE_CORRUPT_VTAB: return "una tabla virtual está dañada";
    case SQLITE_CONSTRAINT_TRIGGER: return "un desencadenador rechazó la fila";
    default: return nullptr;
    }
}

// code & 0xff keeps the low byte, which is the primary result code inside an extended one. For
// example, SQLITE_IOERR_READ reduces to SQLITE_IOERR. Zero and any low byte not listed give
// nullptr.
const char* PrimaryCodeInSpanish(int code) {
    switch (code & 0xff) {
    case SQLITE_ERROR: return "error en la instrucción";
    case SQLITE_INTERNAL: return "error interno de SQLite";
    case SQLITE_PERM: return "permiso de acceso denegado";
    case SQLITE_ABORT: return "la instrucción se canceló";
    case SQLITE_BUSY: return "la base de datos está bloqueada";
    case SQLITE_LOCKED: return "una tabla está bloqueada";
    case SQLITE_NOMEM: return "no hay memoria suficiente";
    case SQLITE_READONLY: return "la base de datos es de sólo lectura";
    case SQLITE_INTERRUPT: return "la instrucción fue interrumpida antes de terminar";
    case SQLITE_IOERR: return "error de entrada o salida del disco";
    case SQLITE_CORRUPT: return "la estructura interna del archivo no es coherente";
    case SQLITE_NOTFOUND: return "no se encontró lo pedido";
    case SQLITE_FULL: return "el disco está lleno";
    case SQLITE_CANTOPEN: return "no se puede abrir el archivo";
    case SQLITE_PROTOCOL: return "falló el protocolo de bloqueo";
    case SQLITE_SCHEMA: return "la estructura de la base de datos cambió";
    case SQLITE_TOOBIG: return "un texto o un valor binario es demasiado grande";
    case SQLITE_CONSTRAINT: return "una restricción rechazó la fila";
    case SQLITE_MISMATCH: return "el tipo de datos no coincide";
    case SQLITE_MISUSE: return "uso incorrecto de la biblioteca SQLite";
    case SQLITE_NOLFS: return "el sistema no admite archivos tan grandes";
    case SQLITE_AUTH: return "autorización denegada";
    case SQLITE_FORMAT: return "formato no reconocido";
    case SQLITE_RANGE: return "número fuera del intervalo";
    case SQLITE_NOTADB: return "el archivo no tiene el formato de una base de datos";
    default: return nullptr;
    }
}

}  // namespace

QString SqliteWords(const QString& reported) {
    static const QString kDriver = QStringLiteral("[SQLite]");
    // The prefix test is exact and case-sensitive; any other message is handed back untouched.
    if (!reported.startsWith(kDriver)) return reported;
    // The driver ends SQLite's message with SQLite's code: " (19)".
    static const QRegularExpression kCode(QStringLiteral(R"( \(-?\d+\)$)"));
    // For "[SQLite]no such table: T (1)", mid gives "no such table: T (1)" and remove leaves "no
    // such table: T"; trimmed then drops any blank between the prefix and the message.
    QString words = reported.mid(kDriver.size());
    words.remove(kCode);
    return words.trimmed();
}

std::optional<QString> SqliteTextInSpanish(const QString& words) {
    // Every pattern holds literal words, so an empty text matches no row and gives nullopt.
    for (const KnownText& known : KnownTexts())
        if (const QRegularExpressionMatch match = known.words.match(words); match.hasMatch())
            return Filled(known.spanish, match);
    return std::nullopt;
}

QString SqliteCodeInSpanish(int extendedCode) {
    // The extended code is tried first, so SQLITE_IOERR_WRITE reads "no se pudo escribir en el
    // disco" rather than the generic disk clause. A code known to neither switch, such as 0,
    // becomes "código 0 de SQLite".
    if (const char* words = ExtendedCodeInSpanish(extendedCode)) return QString::fromUtf8(words);
    if (const char* words = PrimaryCodeInSpanish(extendedCode)) return QString::fromUtf8(words);
    return QStringLiteral("código %1 de SQLite").arg(extendedCode);
}

QString SqliteReasonInSpanish(int extendedCode, const QString& words) {
    // Matches only at the start of the text and captures the name up to the first closing
    // parenthesis; whatever follows is ignored. When it matches, the result code is not consulted
    // at all. For example, "malformed database schema (t1) - x" gives "el esquema está dañado en
    // 't1'".
    static const QRegularExpression kSchema(QStringLiteral(R"(^malformed database schema \(([^)]*)\))"));
    if (const QRegularExpressionMatch schema = kSchema.match(words); schema.hasMatch())
        return QStringLiteral("el esquema está dañado en '%1'").arg(schema.captured(1));
    return SqliteCodeInSpanish(extendedCode);
}

}  // namespace qz::sql
