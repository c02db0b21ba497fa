#include "outside/data/ado/ConnectionString.h"

#include "base/ProgramFolder.h"
#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/AdoError.h"
#include "outside/data/ado/DataAccessSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <map>

namespace qz::ado {

namespace {

constexpr int32_t kErrBadInitString = -2147217805;  // string does not follow the expected form
const QString kSource = QStringLiteral("ADODB.Connection");

[[noreturn]] void raiseMalformed(const QString& why) {
    throw VbError(kErrBadInitString,
                  QStringLiteral("El formato de la cadena de inicialización no se ajusta a la "
                                 "especificación OLE DB: %1")
                      .arg(why),
                  kSource);
}

// Splits at ';' outside values quoted with " or '.
QStringList splitPairs(const QString& text) {
    QStringList parts;
    QString current;
    QChar quote;
    bool afterEquals = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                if (i + 1 < text.size() && text[i + 1] == quote) current += text[++i];
                else quote = QChar();
            }
            continue;
        }
        if (c == u'=') afterEquals = true;
        if (afterEquals && (c == u'"' || c == u'\'') && current.section(u'=', 1).trimmed().isEmpty()) {
            quote = c;
            current += c;
        } else if (c == u';') {
            parts << current;
            current.clear();
            afterEquals = false;
        } else {
            current += c;
        }
    }
    if (!quote.isNull()) raiseMalformed(QStringLiteral("un valor entre comillas no cierra sus comillas"));
    parts << current;
    return parts;
}

QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
        const QString q(value.front());
        return value.mid(1, value.size() - 2).replace(q + q, q);
    }
    return value;
}

std::map<QString, QString> readPairs(const QString& text) {
    std::map<QString, QString> pairs;
    for (const QString& part : splitPairs(text)) {
        if (part.trimmed().isEmpty()) continue;
        const int eq = part.indexOf(u'=');
        if (eq <= 0) raiseMalformed(QStringLiteral("\"%1\" no tiene la forma clave=valor").arg(part.trimmed()));
        const QString key = part.left(eq).simplified().toLower();
        // The first spelling of a key wins, so a value that smuggles in a
        // later "Server=" cannot redirect the connection.
        pairs.emplace(key, unquoted(part.mid(eq + 1).trimmed()));
    }
    return pairs;
}

QString firstOf(const std::map<QString, QString>& pairs, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = pairs.find(QString::fromLatin1(key));
        if (it != pairs.end()) return it->second;
    }
    return {};
}

bool isSqlServerProvider(const QString& provider) {
    const QString p = provider.trimmed().toUpper();
    return p.isEmpty() || p.startsWith(u"SQLOLEDB") || p.startsWith(u"SQLNCLI") ||
           p.startsWith(u"MSOLEDBSQL") || p.startsWith(u"MSDASQL");
}

// The embedded database's name is ours to judge, so the user reads why in Spanish.
[[noreturn]] void raiseBadDatabaseName(const QString& why) { throw VbError(kErrBadInitString, why, kSource); }

QString embeddedPath(const QString& database) {
    const QString name = database.trimmed();
    if (name.isEmpty()) raiseBadDatabaseName(QStringLiteral("No se indicó el nombre de la base de datos."));
    if (name == u":memory:" || QDir::isAbsolutePath(name)) return name;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u".."))
        raiseBadDatabaseName(QStringLiteral("El nombre de base de datos \"%1\" no es válido: debe ser un nombre "
                                            "simple, sin carpetas ni \"..\", o la ruta completa del archivo.")
                                 .arg(name));
    const QString file = name.endsWith(u".db", Qt::CaseInsensitive) ? name : name + QStringLiteral(".db");
    const QDir folder(EmbeddedDatabaseFolder());
    // File names are matched without regard to case, as the suite spells them two ways.
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(file, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    return folder.filePath(file);
}

// The suite's SQL Server text reaching a shared SQLite file through the
// installation's SQLite ODBC driver: the database is named as for the
// embedded engine, and the tables' collation comes with the extension.
ConnectionTarget sqliteOverOdbc(ConnectionTarget t, const QString& driver) {
    t.engine = ConnectionTarget::Engine::Odbc;
    t.driver = driver;
    t.file = embeddedPath(t.database);
    t.sqliteExtension = SqliteExtensionFile();
    if (t.sqliteExtension.isEmpty())
        throw VbError(adErrProviderNotFound,
                      QStringLiteral("El controlador ODBC \"%1\" es el de SQLite y necesita la extensión qzsqlite.so "
                                     "del programa, que no está en la carpeta del programa (%2) ni junto al ejecutable.")
                          .arg(driver, ProgramFolder()),
                      kSource);
    return t;
}

int readTimeout(const std::map<QString, QString>& pairs) {
    const QString text = firstOf(pairs, {"connect timeout", "connection timeout", "timeout"});
    if (text.isEmpty()) return -1;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 0)
        raiseMalformed(QStringLiteral("el tiempo de espera de conexión \"%1\" no es un número").arg(text));
    return seconds;
}

}  // namespace

ConnectionTarget ParseConnectionString(const QString& connectionString) {
    if (connectionString.trimmed().isEmpty()) raiseMalformed(QStringLiteral("la cadena de conexión está vacía"));
    const auto pairs = readPairs(connectionString);
    ConnectionTarget t;
    const QString provider = firstOf(pairs, {"provider"});
    t.user = firstOf(pairs, {"uid", "user id", "user"});
    t.password = firstOf(pairs, {"pwd", "password"});
    t.connectTimeout = readTimeout(pairs);
    t.driver = unquoted(firstOf(pairs, {"driver"}));
    if (t.driver.startsWith(u'{') && t.driver.endsWith(u'}')) t.driver = t.driver.mid(1, t.driver.size() - 2);
    if (provider.contains(QStringLiteral("oracle"), Qt::CaseInsensitive)) {
        t.engine = ConnectionTarget::Engine::Oracle;
        t.database = firstOf(pairs, {"data source", "database"});
        if (t.database.isEmpty()) raiseMalformed(QStringLiteral("la cadena de Oracle no indica el origen de datos"));
        return t;
    }
    t.server = firstOf(pairs, {"server", "data source", "address", "addr", "network address"}).trimmed();
    t.database = firstOf(pairs, {"database", "initial catalog"}).trimmed();
    const bool odbcProvider = provider.isEmpty() || provider.startsWith(QStringLiteral("MSDASQL"), Qt::CaseInsensitive);
    if (!t.driver.isEmpty() && odbcProvider) {
        t.engine = ConnectionTarget::Engine::Odbc;
        if (IsSqliteOdbcDriver(t.driver)) t.sqliteExtension = SqliteExtensionFile();
        return t;
    }
    if (!isSqlServerProvider(provider))
        throw VbError(adErrProviderNotFound,
                      AdoErrorDescription(adErrProviderNotFound) + QStringLiteral(" (%1)").arg(provider), kSource);
    if (t.server.compare(u"SQLITE", Qt::CaseInsensitive) == 0) {
        t.engine = ConnectionTarget::Engine::Embedded;
        t.file = embeddedPath(t.database);
        return t;
    }
    // A blank "Servidor" in the login dialog: the user is told what to fill in.
    if (t.server.isEmpty())
        throw VbError(kErrBadInitString,
                      QStringLiteral("No se indicó el servidor de la base de datos: escriba en \"Servidor\" el nombre "
                                     "del servidor (SQLITE para un archivo de base de datos de esta computadora)."),
                      kSource);
    const QString driver = CurrentDataAccessSettings().sqlServerDriver;
    if (IsSqliteOdbcDriver(driver)) return sqliteOverOdbc(std::move(t), driver);
    t.engine = ConnectionTarget::Engine::SqlServer;
    SqlServerAddressOf(t.server);  // a port that is no port is refused before any driver is asked
    return t;
}

SqlServerAddress SqlServerAddressOf(const QString& server) {
    const QString text = server.trimmed();
    const qsizetype comma = text.lastIndexOf(u',');
    SqlServerAddress address;
    address.host = (comma > 0 ? text.left(comma) : text).trimmed();
    const qsizetype backslash = address.host.indexOf(u'\\');
    if (backslash >= 0) address.instance = address.host.mid(backslash + 1).trimmed();
    if (comma > 0) {
        const QString portText = text.mid(comma + 1).trimmed();
        bool number = false;
        const int port = portText.toInt(&number);
        if (!number || port < 1 || port > 65535)
            throw VbError(kErrBadInitString,
                          QStringLiteral("El puerto \"%1\" del servidor \"%2\" no es un número de puerto (de 1 a 65535).")
                              .arg(portText, text),
                          kSource);
        address.port = port;
    } else if (address.instance.isEmpty()) {
        address.port = kSqlServerDefaultPort;
    }
    return address;
}

bool IsSqliteOdbcDriver(const QString& driver) { return driver.contains(QStringLiteral("sqlite"), Qt::CaseInsensitive); }

QString OdbcQuoted(const QString& value) {
    // Plain values go as they are: some drivers (SQLite's) do not read braces.
    static const QString special = QStringLiteral(";{}=");
    const bool plain = !value.isEmpty() && value.trimmed() == value &&
                       std::none_of(value.begin(), value.end(), [](QChar c) { return special.contains(c); });
    if (plain) return value;
    QString v = value;
    return QStringLiteral("{") + v.replace(u'}', QStringLiteral("}}")) + QStringLiteral("}");
}

namespace {

void addAttribute(QString& out, const char* key, const QString& value) {
    if (value.isEmpty()) return;
    out += QString::fromLatin1(key) + u'=' + OdbcQuoted(value) + u';';
}

bool isFreeTds(const QString& driver) { return driver.contains(QStringLiteral("freetds"), Qt::CaseInsensitive) ||
                                               driver.contains(QStringLiteral("tdsodbc"), Qt::CaseInsensitive); }

// Other drivers read the name as the Windows client does. FreeTDS takes the
// port as an attribute of its own and has no default for a host named alone:
// with Debian's freetds.conf ("tds version = auto") it opens no connection
// at all, so the Windows client's 1433 is given. An instance named without a
// port is left for FreeTDS to ask the server's browser service about.
void addSqlServerAddress(QString& out, const QString& driver, const QString& server) {
    if (!isFreeTds(driver)) {
        addAttribute(out, "Server", server);
        return;
    }
    const SqlServerAddress address = SqlServerAddressOf(server);
    addAttribute(out, "Server", address.host);
    if (address.port) addAttribute(out, "Port", QString::number(*address.port));
    addAttribute(out, "ClientCharset", QStringLiteral("UTF-8"));
}

// The SQLite driver reads each value up to the next ';', braces included,
// so a value is written as it is, and one that holds ';' is refused.
void addSqliteAttribute(QString& out, const char* key, const QString& value) {
    if (value.isEmpty()) return;
    if (value.contains(u';') || value.contains(QChar(0)))
        throw VbError(kErrBadInitString,
                      QStringLiteral("El controlador ODBC de SQLite no admite \";\" en \"%1\": renombre la carpeta o "
                                     "el archivo.")
                          .arg(value),
                      kSource);
    out += QString::fromLatin1(key) + u'=' + value + u';';
}

// No login (a file has none); the file is never created by a typo, the
// foreign keys hold as on the embedded engine, and the extension gives the
// tables their collation and the translated statements their functions. The
// driver's own wait for a lock is kept short: the engine waits as long as
// the command time-out says (see OdbcEngine).
QString sqliteDriverString(const ConnectionTarget& t) {
    QString out;
    addAttribute(out, "DRIVER", t.driver);
    addSqliteAttribute(out, "Database", t.file.isEmpty() ? t.database : t.file);
    if (t.sqliteExtension.contains(u','))
        throw VbError(kErrBadInitString,
                      QStringLiteral("El controlador ODBC de SQLite no admite \",\" en la ruta de la extensión \"%1\".")
                          .arg(t.sqliteExtension),
                      kSource);
    addSqliteAttribute(out, "LoadExt", t.sqliteExtension);
    return out + QStringLiteral("NoCreat=1;FKSupport=1;Timeout=%1;").arg(kSqliteDriverLockWaitMs);
}

}  // namespace

QString OdbcDriverName(const ConnectionTarget& t) {
    switch (t.engine) {
    case ConnectionTarget::Engine::Oracle: return CurrentDataAccessSettings().oracleDriver;
    case ConnectionTarget::Engine::SqlServer: return CurrentDataAccessSettings().sqlServerDriver;
    case ConnectionTarget::Engine::Odbc: return t.driver;
    case ConnectionTarget::Engine::Embedded: break;
    }
    return {};
}

QString OdbcConnectionString(const ConnectionTarget& t) {
    const QString driver = OdbcDriverName(t);
    QString out;
    switch (t.engine) {
    case ConnectionTarget::Engine::Oracle:
        addAttribute(out, "DRIVER", driver);
        addAttribute(out, "DBQ", t.database);
        break;
    case ConnectionTarget::Engine::SqlServer:
        addAttribute(out, "DRIVER", driver);
        addSqlServerAddress(out, driver, t.server);
        addAttribute(out, "Database", t.database);
        break;
    case ConnectionTarget::Engine::Odbc:
        if (IsSqliteOdbcDriver(t.driver)) return sqliteDriverString(t);
        addAttribute(out, "DRIVER", t.driver);
        addSqlServerAddress(out, t.driver, t.server);
        addAttribute(out, "Database", t.database);
        break;
    case ConnectionTarget::Engine::Embedded:
        return {};
    }
    addAttribute(out, "UID", t.user);
    addAttribute(out, "PWD", t.password);
    return out;
}

bool SpeaksSqlite(const ConnectionTarget& target) {
    return target.engine == ConnectionTarget::Engine::Embedded ||
           (target.engine == ConnectionTarget::Engine::Odbc && IsSqliteOdbcDriver(target.driver));
}

}  // namespace qz::ado
