#include "outside/demo/DemoDatabase.h"

#include "base/ProgramFolder.h"
#include "base/VbError.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "outside/demo/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace qz::demo {
namespace {

const char* const kSource = "CreateDemoDatabase";
const int32_t kErrPathFileAccess = 75;

[[noreturn]] void fail(const QString& description) {
    throw VbError(kErrPathFileAccess, description, QString::fromLatin1(kSource));
}

// Runs the statements in one transaction on a new database file; a failing
// statement rolls everything back and is reported with its text.
void runInto(const QString& path, const QStringList& statements) {
    ado::CreateEmbeddedDatabaseFile(path);
    auto cn = std::make_shared<ado::Connection>();
    cn->Open(EmbeddedConnectionString(path));
    cn->BeginTrans();
    for (const auto& statement : statements) {
        try {
            cn->Execute(statement);
        } catch (const VbError& e) {
            cn->RollbackTrans();
            cn->Close();
            throw VbError(e.number, e.description + QStringLiteral("\n") + statement.left(300),
                          QString::fromLatin1(kSource));
        }
    }
    cn->CommitTrans();
    cn->Close();
}

QString temporarySibling(const QString& path) {
    const QString temp = path + QStringLiteral(".creating");
    QFile::remove(temp);
    return temp;
}

void moveIntoPlace(const QString& temp, const QString& path) {
    QFile::remove(path);
    if (!QFile::rename(temp, path))
        fail(QStringLiteral("No se pudo reemplazar la base de datos %1").arg(path));
}

void createAt(const QString& path, const QStringList& statements) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("No se pudo crear la carpeta %1").arg(info.absolutePath()));
    const QString temp = temporarySibling(info.absoluteFilePath());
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
    createAt(path, StatisticsSchemaStatements());
}

void CreateDemoDatabase(const QString& path, const QDate& today, const PasswordScrambler& scramble) {
    createAt(path, DemoSchemaStatements() + DemoDataStatements(today, scramble));
    CreateStatisticsDatabase(StatisticsPathFor(path));
}

void CreateDemoDatabase(const QString& path) {
    CreateDemoDatabase(path, QDate::currentDate(), scrambleWithInstallationKey);
}

bool EnsureDemoDatabase(const QString& path) {
    if (!QFileInfo::exists(path)) {
        CreateDemoDatabase(path);
        return true;
    }
    if (!QFileInfo::exists(StatisticsPathFor(path)))
        CreateStatisticsDatabase(StatisticsPathFor(path));
    return false;
}

}  // namespace qz::demo
