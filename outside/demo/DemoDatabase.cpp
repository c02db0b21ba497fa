/*
 * Builds the demo database, and the statistics database beside it, as embedded database files from
 * lists of SQL statements. CreateDemoDatabase first asks WhyCannotBuildAt whether anything stands
 * in the way. createAt then makes the folder, runs the statements into a "<path>.creating" file
 * inside one transaction, and renames that file over the target. The statistics database is then
 * built the same way. Failures raised here are thrown as VbError with kSource as their source.
 */
#include "outside/demo/DemoDatabase.h"

#include "base/ProgramFolder.h"
#include "base/SystemError.h"
#include "base/VbError.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoDestination.h"
#include "outside/demo/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace qz::demo {
namespace {

const char* const kSource = "CreateDemoDatabase";
// Error number of every VbError raised through fail, whether the folder, the rename or the
// destination check went wrong.
const int32_t kErrPathFileAccess = 75;

[[noreturn]] void fail(const QString& description) {
    throw VbError(kErrPathFileAccess, description, QString::fromLatin1(kSource));
}

// Runs the statements in one transaction on a new database file; a failing
// statement rolls everything back and is reported with its text.
void runInto(const QString& path, const QStringList& statements) {
    // The file is created first and then opened through the same connection string the program
    // uses, so the statements run through the ordinary data layer.
    ado::CreateEmbeddedDatabaseFile(path);
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(EmbeddedConnectionString(path));
    // One transaction spans the whole list, so a failing statement undoes every statement before
    // it.
    cn->BeginTrans();
    for (const auto& statement : statements) {
        try {
            cn->Execute(statement);
        } catch (const VbError& e) {
            cn->RollbackTrans();
            cn->Close();
            // The rethrown error keeps the original number and description and adds the first 300
            // characters of the statement, so a long CREATE TABLE is reported by its opening.
            throw VbError(e.number, e.description + QStringLiteral("\n") + statement.left(300),
                          QString::fromLatin1(kSource));
        }
    }
    cn->CommitTrans();
    cn->Close();
}

QString temporarySibling(const QString& path) {
    // Any file left under this name by an earlier attempt is removed, so each build starts from no
    // file.
    const QString temp = path + QStringLiteral(".creating");
    QFile::remove(temp);
    return temp;
}

QString quoted(const QString& path) { return u'"' + path + u'"'; }

void makeFolder(const QString& folder) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        fail(QStringLiteral("No se pudo crear la carpeta %1: %2.")
                 .arg(quoted(folder), SystemErrorCause(error.value())));
}

// The rename replaces a database already there in one step: a reader sees
// the old file or the new one, never none.
void moveIntoPlace(const QString& temp, const QString& path) {
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0) return;
    // errno is read at once, before QFile::remove can overwrite it.
    const int error = errno;
    QFile::remove(temp);
    fail(QStringLiteral("No se pudo reemplazar la base de datos %1: %2.").arg(quoted(path), SystemErrorCause(error)));
}

// Checked before anything is made, the installation's key among it.
void requireRoomAt(const QString& path) {
    if (const auto why = WhyCannotBuildAt(path))
        fail(QStringLiteral("No se puede crear la base de datos %1: %2.")
                 .arg(quoted(QFileInfo(path).absoluteFilePath()), *why));
}

void createAt(const QString& path, const QStringList& statements) {
    const QFileInfo info(path);
    makeFolder(info.absolutePath());
    const QString temp = temporarySibling(info.absoluteFilePath());
    // Whatever is thrown, VbError or not, the half-built temporary is removed and the same
    // exception is passed on; the target file is not touched before moveIntoPlace.
    try {
        runInto(temp, statements);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    moveIntoPlace(temp, info.absoluteFilePath());
}

// The suite stores passwords scrambled under the installation's key, which
// is why the demo users can only be written at creation time.
QString scrambleWithInstallationKey(const QString& password) {
    return FuncionesGenerales().CodificaTexto(password);
}

}  // namespace

QString EmbeddedConnectionString(const QString& path) {
    // The path is made absolute, so a relative "DEMO.db" names the file in the current folder at
    // the time of the call.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database=%1;")
        .arg(QFileInfo(path).absoluteFilePath());
}

QString DefaultDemoPath() {
    return ProgramFile(QStringLiteral("DEMO.db"));
}

QString StatisticsPathFor(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("QZ_ESTADISTICAS.db"));
}

void CreateStatisticsDatabase(const QString& path) {
    requireRoomAt(path);
    createAt(path, StatisticsSchemaStatements());
}

void CreateDemoDatabase(const QString& path, const QDate& today, const PasswordScrambler& scramble) {
    requireRoomAt(path);  // and the statistics database's
    createAt(path, DemoSchemaStatements() + DemoDataStatements(today, scramble));
    // The statistics database is built only after the demo database has been moved into place, at
    // the path StatisticsPathFor gives beside it.
    createAt(StatisticsPathFor(path), StatisticsSchemaStatements());
}

void CreateDemoDatabase(const QString& path) {
    CreateDemoDatabase(path, QDate::currentDate(), scrambleWithInstallationKey);
}

bool EnsureDemoDatabase(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        CreateDemoDatabase(path);
        return true;
    }
    // An existing demo file is kept as it is; only a missing statistics database is created, and
    // false is returned even then.
    if (!QFileInfo::exists(StatisticsPathFor(path)))
        CreateStatisticsDatabase(StatisticsPathFor(path));
    return false;
}

}  // namespace qz::demo
