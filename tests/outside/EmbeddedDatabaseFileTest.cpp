#include "outside/data/sqlite/SqliteEngine.h"

#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "tests/outside/AdoTestDatabase.h"
#include "tests/outside/SqliteEnglish.h"
#include "tests/support/ComoUsuarioComun.h"
#include "tests/support/Plazos.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <functional>

namespace qz::ado {
namespace {

QString textoConexion(const QString& archivo) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database=%1;").arg(archivo);
}

// What opening the file reported: the error's description and its native
// number; empty when it opened.
struct Rechazo {
    QString descripcion;
    int32_t nativo = 0;
};
std::optional<Rechazo> Abre(const QString& archivo) {
    Connection cn;
    try {
        cn.Open(textoConexion(archivo));
    } catch (const VbError& e) {
        return Rechazo{e.description, cn.Errors().Count() > 0 ? cn.Errors().Item(0).NativeError() : 0};
    }
    return std::nullopt;
}

using qz::test::RandomBytes;
using qz::test::ReadFile;
using qz::test::WriteFile;

// A database of another program: no write-ahead log, a table of its own.
void BaseAjena(const QString& archivo) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('hola');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A database whose first page (the schema) is overwritten past the header.
void BaseDaniada(const QString& archivo) {
    BaseAjena(archivo);
    QByteArray bytes = ReadFile(archivo);
    for (int i = 100; i < 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(archivo, bytes);
}

// Files the engine must refuse without writing a byte into them, and what
// the user is told: the file, and the cause in Spanish.
TEST(EmbeddedDatabaseFile, AFileThatCannotBeUsedIsRefusedUntouchedWithItsCause) {
    struct Caso {
        const char* nombre;
        std::function<void(const QString&)> prepara;
        const char* causa;
    };
    const Caso casos[] = {
        {"missing", [](const QString&) {}, "No se encuentra la base de datos"},
        {"zero length", [](const QString& a) { WriteFile(a, {}); }, "está vacío: no es una base de datos"},
        {"random bytes", [](const QString& a) { WriteFile(a, RandomBytes(100000, 12)); }, "no es una base de datos"},
        {"a text file", [](const QString& a) { WriteFile(a, "Servidor=SQLSRV01\r\n"); }, "no es una base de datos"},
        {"damaged schema page", BaseDaniada, "está dañada"},
        {"a folder", [](const QString& a) { QDir().mkpath(a); }, "no es un archivo de base de datos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("DEMO.db"));
        c.prepara(archivo);
        const QByteArray antes = ReadFile(archivo);
        const QStringList entradas = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        const auto rechazo = Abre(archivo);
        ASSERT_TRUE(rechazo.has_value());
        EXPECT_TRUE(rechazo->descripcion.contains(archivo)) << rechazo->descripcion.toStdString();
        EXPECT_TRUE(rechazo->descripcion.contains(QString::fromUtf8(c.causa))) << rechazo->descripcion.toStdString();
        EXPECT_EQ(qz::test::SqliteEnglishIn(rechazo->descripcion), QString()) << rechazo->descripcion.toStdString();
        EXPECT_EQ(rechazo->nativo, 4060);  // a database the login cannot open, never a lost connection
        EXPECT_EQ(ReadFile(archivo), antes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entradas);
    }
}

TEST(EmbeddedDatabaseFile, ANameWithFolderPartsIsRefusedInSpanish) {
    for (const char* nombre : {"../../etc/passwd", "sub/DEMO", "..\\DEMO", ""}) {
        SCOPED_TRACE(nombre);
        Connection cn;
        try {
            cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database=%1;").arg(QString::fromLatin1(nombre)));
            ADD_FAILURE() << "opened";
        } catch (const VbError& e) {
            EXPECT_TRUE(e.description.contains(QStringLiteral("nombre de la base de datos")) ||
                        e.description.contains(QStringLiteral("no es válido")))
                << e.description.toStdString();
            EXPECT_TRUE(e.description.contains(QString::fromLatin1(nombre)));
        }
    }
}

TEST(EmbeddedDatabaseFile, OpeningAnotherProgramsDatabaseWritesNothing) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("ajena.db"));
    BaseAjena(archivo);
    const QByteArray antes = QCryptographicHash::hash(ReadFile(archivo), QCryptographicHash::Sha256);
    {
        Connection cn;
        cn.Open(textoConexion(archivo));
        cn.Execute(QStringLiteral("SELECT texto FROM notas"));
        cn.Close();
    }
    EXPECT_EQ(QCryptographicHash::hash(ReadFile(archivo), QCryptographicHash::Sha256), antes);
}

TEST(EmbeddedDatabaseFile, ANewDatabaseIsARealDatabaseFileAndNothingIsCreatedOverAFile) {
    QTemporaryDir dir;
    const QString nueva = dir.filePath(QStringLiteral("nueva.db"));
    CreateEmbeddedDatabaseFile(nueva);
    EXPECT_TRUE(ReadFile(nueva).startsWith("SQLite format 3"));
    EXPECT_FALSE(Abre(nueva).has_value());

    const QString vacia = dir.filePath(QStringLiteral("vacia.db"));
    WriteFile(vacia, {});
    EXPECT_THROW(CreateEmbeddedDatabaseFile(vacia), VbError);
    EXPECT_EQ(QFileInfo(vacia).size(), 0);
}

TEST(EmbeddedDatabaseFile, AWriteRefusedByTheEngineNamesTheFileInSpanish) {
    test::AdoTestDatabase base;
    auto cn = base.open();
    cn->Execute(QStringLiteral("PRAGMA query_only = 1"));
    try {
        cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('x', 1)"));
        FAIL() << "the write went through";
    } catch (const VbError& e) {
        EXPECT_TRUE(e.description.contains(QStringLiteral("No se puede escribir en la base de datos")))
            << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QFileInfo(base.file()).fileName()));
        // The file and its folder may be written: the connection is told as what it is.
        EXPECT_TRUE(e.description.contains(QStringLiteral("sólo para consultas (PRAGMA query_only)")))
            << e.description.toStdString();
        EXPECT_FALSE(e.description.contains(QStringLiteral("carpeta \"")));
    }
}

// POSIX locks belong to the process: any descriptor of the file that is
// closed drops the locks every connection of the process holds on it. When
// a second connection of the program opened the file, the first one's lost
// theirs, and another program closing its own connection took itself for
// the last one: it checkpointed and deleted the write-ahead log still in use
// here, and every later save went into a deleted file.
TEST(EmbeddedDatabaseFile, OpeningASecondConnectionKeepsTheFirstOnesHoldOnTheFile) {
    // This same test, started again as the other program: it opens the
    // database, counts the notes and closes its connection. The count is its
    // exit status.
    if (const QByteArray otra = qgetenv("QZ_OTRO_PROGRAMA"); !otra.isEmpty()) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        int notas = -1;
        if (sqlite3_open_v2(otra.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM NOTAS", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            notas = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::fflush(nullptr);
        ::_exit(notas < 0 ? 100 : notas);
    }
    test::AdoTestDatabase base;
    const auto notasParaElOtro = [&] {
        QProcess otro;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QZ_OTRO_PROGRAMA"), base.file());
        otro.setProcessEnvironment(entorno);
        otro.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=EmbeddedDatabaseFile.OpeningASecondConnectionKeepsTheFirstOnesHoldOnTheFile")});
        EXPECT_TRUE(otro.waitForFinished(qz::test::kPlazoMs));
        return otro.exitCode();
    };
    auto primera = base.open();
    primera->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('uno', 1)"));
    auto segunda = base.open();

    EXPECT_EQ(notasParaElOtro(), 1);
    EXPECT_TRUE(QFileInfo::exists(base.file() + QStringLiteral("-wal"))) << "the log in use was deleted";
    primera->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('dos', 2)"));
    EXPECT_EQ(notasParaElOtro(), 2) << "a save the other program does not see";
}

constexpr QFileDevice::Permissions kSoloLectura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kLecturaEscritura = kSoloLectura | QFileDevice::WriteOwner;

TEST(EmbeddedDatabaseFile, AReadOnlyFolderIsToldAtTheOpening) {
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("programa"));
    QDir().mkpath(carpeta);
    const QString archivo = carpeta + QStringLiteral("/DEMO.db");
    CreateEmbeddedDatabaseFile(archivo);
    const qz::test::ComoUsuarioComun usuario({dir.path(), carpeta, archivo});
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto rechazo = Abre(archivo);
    QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(rechazo.has_value());
    EXPECT_TRUE(rechazo->descripcion.contains(QStringLiteral("sólo lectura"))) << rechazo->descripcion.toStdString();
    EXPECT_TRUE(rechazo->descripcion.contains(carpeta));
}


// A start on a database file the user may not write is refused before the
// engine touches it: the engine would open it read-only and leave beside it
// a shared-memory index as read-only, which stopped every later start even
// once the file was writable again. Such a file left by someone else is
// named in the message, as the database itself is.
TEST(EmbeddedDatabaseFile, AReadOnlyStartLeavesNoFileBehindAndTheMessageNamesTheOneThatStopsIt) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("DEMO.db"));
    CreateEmbeddedDatabaseFile(archivo);
    const QStringList compania{archivo + QStringLiteral("-wal"), archivo + QStringLiteral("-shm")};
    const qz::test::ComoUsuarioComun usuario({dir.path(), archivo});

    ASSERT_TRUE(QFile::setPermissions(archivo, kSoloLectura));
    const auto rechazo = Abre(archivo);
    ASSERT_TRUE(rechazo.has_value()) << "a read-only database opened";
    EXPECT_TRUE(rechazo->descripcion.contains(u'"' + archivo + u'"')) << rechazo->descripcion.toStdString();
    EXPECT_TRUE(rechazo->descripcion.contains(QStringLiteral("sólo lectura"))) << rechazo->descripcion.toStdString();
    EXPECT_EQ(rechazo->nativo, 4060);
    for (const QString& f : compania) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString() << " left behind";

    ASSERT_TRUE(QFile::setPermissions(archivo, kLecturaEscritura));
    EXPECT_FALSE(Abre(archivo).has_value()) << "the next start, on the file made writable again";

    for (const QString& companero : compania) {
        SCOPED_TRACE(companero.toStdString());
        WriteFile(companero, QByteArray(32768, '\0'));
        ASSERT_TRUE(QFile::setPermissions(companero, kSoloLectura));
        const auto otro = Abre(archivo);
        ASSERT_TRUE(otro.has_value());
        EXPECT_TRUE(otro->descripcion.contains(u'"' + companero + u'"')) << otro->descripcion.toStdString();
        EXPECT_TRUE(otro->descripcion.contains(QStringLiteral("sólo lectura"))) << otro->descripcion.toStdString();
        ASSERT_TRUE(QFile::setPermissions(companero, kLecturaEscritura));
        ASSERT_TRUE(QFile::remove(companero));
    }
}

// The database file changed under an open connection (deleted, replaced by
// another file, emptied, overwritten with what is no database): a write in
// progress is committed nowhere, in a transaction or alone, and the user
// reads what happened to which file. The failure is a lost file, as a link
// that went away.
TEST(EmbeddedDatabaseFile, NothingIsCommittedIntoAFileChangedUnderTheConnection) {
    struct Caso {
        const char* nombre;
        std::function<void(const QString& archivo, const QString& otra)> cambia;
        const char* como;
    };
    const Caso casos[] = {
        {"deleted", [](const QString& a, const QString&) { ASSERT_TRUE(QFile::remove(a)); }, "fue borrado"},
        {"replaced by another file",
         [](const QString& a, const QString& otra) {
             ASSERT_EQ(::rename(QFile::encodeName(otra).constData(), QFile::encodeName(a).constData()), 0);
         },
         "fue reemplazado por otro archivo"},
        {"emptied", [](const QString& a, const QString&) { ASSERT_EQ(::truncate(QFile::encodeName(a).constData(), 0), 0); },
         "fue vaciado o sobrescrito"},
        {"overwritten with no database", [](const QString& a, const QString&) { WriteFile(a, RandomBytes(8192, 3)); },
         "fue vaciado o sobrescrito"},
    };
    for (const bool enTransaccion : {true, false}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (enTransaccion ? ", in a transaction" : ", alone"));
            test::AdoTestDatabase base;
            const QString otra = base.file() + QStringLiteral(".copia");
            ASSERT_TRUE(QFile::copy(base.file(), otra));
            const QByteArray copia = ReadFile(otra);
            auto cn = base.open();
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('antes', 1)"));
            if (enTransaccion) cn->BeginTrans();
            const QString insercion = QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)");
            if (enTransaccion) cn->Execute(insercion);
            c.cambia(base.file(), otra);
            try {
                if (enTransaccion) cn->CommitTrans();
                else cn->Execute(insercion);
                ADD_FAILURE() << "committed";
            } catch (const VbError& e) {
                EXPECT_TRUE(e.description.contains(u'"' + base.file() + u'"')) << e.description.toStdString();
                EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.como))) << e.description.toStdString();
                EXPECT_TRUE(e.description.contains(QStringLiteral("no se grabó nada"))) << e.description.toStdString();
                ASSERT_GT(cn->Errors().Count(), 0);
                EXPECT_EQ(cn->Errors().Item(0).NativeError(), 11);
            }
            cn->Close();
            if (QString(c.nombre) == QLatin1String("replaced by another file")) {
                EXPECT_EQ(ReadFile(base.file()), copia) << "the replacement was written into";
                auto otraCn = base.open();
                auto rs = otraCn->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'perdida'"));
                EXPECT_EQ(CLng(rs->Fields(0).Value()), 0);
            }
        }
    }
}

}  // namespace
}  // namespace qz::ado
