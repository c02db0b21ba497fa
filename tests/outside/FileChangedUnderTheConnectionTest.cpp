// A database file changed under an open connection, on both roads that
// reach a SQLite file: the embedded engine and SQLite's ODBC driver.
#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/sqlite/EngineFile.h"
#include "outside/data/sqlite/WriteAheadLog.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/support/ErrorOf.h"
#include "tests/outside/OtroPuesto.h"
#include "tests/support/RegistroEnMemoria.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace qz::ado {
namespace {

using qz::test::RandomBytes;
using qz::test::ReadFile;
using qz::test::WriteFile;

constexpr int kPagina = 4096;

// A database both roads open as it is (plain tables, none of the program's
// collation), written whole into its file and a few hundred pages long, so
// that every cut leaves part of it. Its schema spans several pages, laid out
// in the order the tables are created; NOTAS holds one row, `marca`.
void CreaBase(const QString& archivo, const char* marca, bool alReves = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    QByteArray sql = "PRAGMA journal_mode = WAL; BEGIN; CREATE TABLE NOTAS (Texto varchar(30) NULL, Orden int NULL);";
    for (int i = 0; i < 60; ++i) {
        const QByteArray n = QByteArray::number(alReves ? 59 - i : i);
        sql += "CREATE TABLE T" + n + " (a INTEGER PRIMARY KEY, b TEXT, c TEXT); CREATE INDEX I" + n + " ON T" + n +
               " (b, c); INSERT INTO T" + n + " (b, c) SELECT hex(randomblob(40)), hex(randomblob(40)) FROM "
               "(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30) SELECT x FROM n);";
    }
    sql += "INSERT INTO NOTAS (Texto, Orden) VALUES ('" + QByteArray(marca) + "', 0); COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

// A connection of SQLite itself, as another program has it.
class Cruda {
public:
    explicit Cruda(const QString& archivo) { sqlite3_open(archivo.toUtf8().constData(), &db_); }
    ~Cruda() { sqlite3_close(db_); }
    Cruda(const Cruda&) = delete;
    Cruda& operator=(const Cruda&) = delete;
    // The first column of the first row, as text; the error when it fails.
    QString valor(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        QString texto;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            texto = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            texto = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return texto;
    }
    void ejecuta(const char* sql) const { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Closes without copying the log into the file: it stays, as a kill leaves it.
    void dejaSuRegistro() const { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
    QString notas(const char* texto) const {
        return valor(QByteArray("SELECT COUNT(*) FROM NOTAS WHERE Texto = '") + texto + "'");
    }

private:
    sqlite3* db_ = nullptr;
};

// A fresh folder holding `base.db` and, beside it, `otra.db`: another
// database, laid out the other way round.
struct Bases {
    Bases() {
        CreaBase(archivo, "propia");
        CreaBase(otra, "otra", true);
    }
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("base.db"));
    const QString otra = dir.filePath(QStringLiteral("otra.db"));
};


void Corta(const QString& archivo, qint64 largo) {
    ASSERT_EQ(::truncate(QFile::encodeName(archivo).constData(), largo), 0);
}

// The whole of a file, read through the engine's own file layer: a
// descriptor of the test's own would drop the locks its connections hold.
QByteArray LeePorElMotor(const QString& archivo) {
    EngineFile file(archivo);
    QByteArray bytes(static_cast<qsizetype>(file.size().value_or(0)), '\0');
    if (!file.read(0, bytes.data(), bytes.size())) return {};
    return bytes;
}

// Deleted, replaced by another file, emptied, overwritten, cut short (to
// half, to one page, by its last ten pages) while a connection has it open:
// a write in progress is committed nowhere, in a transaction or alone, and
// the user reads what happened to which file, as of a link that went away.
// A file damaged where it lies is not written again, not even as the
// connection closes, and its log stays beside it as it was.
TEST(FileChangedUnderTheConnection, NothingIsCommittedIntoItOnEitherRoad) {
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
        {"emptied", [](const QString& a, const QString&) { Corta(a, 0); }, "fue vaciado o sobrescrito"},
        {"overwritten with no database", [](const QString& a, const QString&) { WriteFile(a, RandomBytes(8192, 3)); },
         "fue vaciado o sobrescrito"},
        {"cut to half", [](const QString& a, const QString&) { Corta(a, QFileInfo(a).size() / 2); }, "fue recortado"},
        {"cut to one page", [](const QString& a, const QString&) { Corta(a, kPagina); }, "fue recortado"},
        {"cut by its last ten pages",
         [](const QString& a, const QString&) { Corta(a, QFileInfo(a).size() - 10 * kPagina); }, "fue recortado"},
    };
    for (const Camino& camino : kCaminos) {
        for (const bool enTransaccion : {true, false}) {
            for (const Caso& c : casos) {
                SCOPED_TRACE(std::string(camino.nombre) + ", " + c.nombre + (enTransaccion ? ", in a transaction" : ", alone"));
                const Bases bases;
                const QString& archivo = bases.archivo;
                auto cn = Abre(camino, archivo);
                cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('antes', 1)"));
                const QString insercion = QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)");
                if (enTransaccion) {
                    cn->BeginTrans();
                    cn->Execute(insercion);
                }
                c.cambia(archivo, bases.otra);
                const bool enElLugar = c.como != std::string("fue borrado") && c.como != std::string("fue reemplazado por otro archivo");
                const QByteArray danado = LeePorElMotor(archivo);
                const QByteArray registro = ReadFile(archivo + QStringLiteral("-wal"));
                const QString motivo = Rechazo([&] {
                    if (enTransaccion) cn->CommitTrans();
                    else cn->Execute(insercion);
                });
                EXPECT_TRUE(motivo.contains(u'"' + archivo + u'"')) << motivo.toStdString();
                EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.como))) << motivo.toStdString();
                EXPECT_TRUE(motivo.contains(QStringLiteral("no se grabó nada"))) << motivo.toStdString();
                ASSERT_GT(cn->Errors().Count(), 0);
                EXPECT_EQ(cn->Errors().Item(0).NativeError(), 11);
                cn->Close();
                if (enElLugar) {
                    // Damaged where it lies: not written again, and its log, with the save before, kept.
                    EXPECT_TRUE(motivo.contains(QStringLiteral("no vuelve a escribir en ese archivo"))) << motivo.toStdString();
                    EXPECT_EQ(ReadFile(archivo), danado);
                    EXPECT_EQ(ReadFile(archivo + QStringLiteral("-wal")), registro);
                    EXPECT_FALSE(registro.isEmpty());
                }
                if (QString::fromLatin1(c.nombre) == QLatin1String("replaced by another file")) {
                    const Cruda ahora(archivo);
                    EXPECT_EQ(ahora.notas("perdida"), QStringLiteral("0"));
                    EXPECT_EQ(ahora.notas("otra"), QStringLiteral("1"));
                }
            }
        }
    }
}

// Emptied, overwritten or cut short while a connection has it open, the file
// is first met by a read (of pages the connection never read): the read
// fails with the account of what happened to which file, on either road, as
// a lost connection whose file changed, and nothing is written into the
// file or its log thereafter. Opened again, a file cut short is refused
// with the same account, whether or not SQLite can read its schema.
TEST(FileChangedUnderTheConnection, AReadThatMeetsItDamagedTellsWhatHappened) {
    struct Caso {
        const char* nombre;
        qint64 (*largo)(qint64 tamano);  // the cut; none: overwritten
        const char* como;
    };
    const Caso casos[] = {
        {"emptied", [](qint64) { return qint64{0}; }, "fue vaciado o sobrescrito"},
        {"overwritten with no database", nullptr, "fue vaciado o sobrescrito"},
        {"cut to half", [](qint64 tamano) { return tamano / 2; }, "fue recortado (tiene %1 bytes y la base de datos ocupaba"},
        {"cut to one page", [](qint64) { return qint64{kPagina}; }, "fue recortado (tiene %1 bytes y la base de datos ocupaba"},
    };
    for (const Camino& camino : kCaminos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + c.nombre);
            const Bases bases;
            const QString& archivo = bases.archivo;
            auto cn = Abre(camino, archivo);
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('antes', 1)"));
            const qint64 largo = c.largo ? c.largo(QFileInfo(archivo).size()) : 0;
            if (c.largo) Corta(archivo, largo);
            else WriteFile(archivo, RandomBytes(8192, 5));
            const QByteArray danado = LeePorElMotor(archivo);
            const QByteArray registro = ReadFile(archivo + QStringLiteral("-wal"));

            const QString motivo = Rechazo([&] { cn->Execute(QStringLiteral("SELECT COUNT(*), MAX(b) FROM T40")); });
            QString como = QString::fromUtf8(c.como);
            if (como.contains(QStringLiteral("%1"))) como = como.arg(largo);
            EXPECT_TRUE(motivo.startsWith(QStringLiteral("El archivo de la base de datos \"%1\" %2").arg(archivo, como)))
                << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("no se grabó nada"))) << motivo.toStdString();
            ASSERT_GT(cn->Errors().Count(), 0);
            EXPECT_EQ(cn->Errors().Item(0).NativeError(), 11);
            EXPECT_EQ(cn->ChangedFile(), std::optional<QString>(archivo));
            EXPECT_EQ(cn->ChangedFileAccount(), motivo);
            // A save afterwards is refused as well, with the same account.
            EXPECT_EQ(Rechazo([&] { cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)")); }),
                      motivo);
            cn->Close();
            EXPECT_EQ(ReadFile(archivo), danado);
            EXPECT_EQ(ReadFile(archivo + QStringLiteral("-wal")), registro);
            if (!c.largo || largo == 0) continue;

            const QString alAbrir = Rechazo([&] { Abre(camino, archivo); });
            EXPECT_TRUE(alAbrir.startsWith(QStringLiteral("La base de datos \"%1\" no se abrió: el archivo %2").arg(archivo, como)))
                << alAbrir.toStdString();
            EXPECT_EQ(ReadFile(archivo), danado);
            EXPECT_EQ(ReadFile(archivo + QStringLiteral("-wal")), registro);
        }
    }
}

// The database grown by another program whose log keeps what it wrote (no
// checkpoint, and its close leaves the log), then what a checkpoint does
// first, as it stands when it is slow or when the program running it is
// killed: the log's last frame of each page up to `hasta` written into the
// file, the first page (which records the new size) among them. Done while
// no connection of this process has the file open: a descriptor of the
// test's own would drop their locks.
void CheckpointAMedias(const QString& archivo, quint32 hasta) {
    {
        const Cruda otro(archivo);
        EXPECT_EQ(otro.valor("PRAGMA wal_autocheckpoint = 0"), QStringLiteral("0"));
        otro.ejecuta("INSERT INTO T3 (b, c) SELECT b || 'x', c FROM T3; INSERT INTO T3 (b, c) SELECT b || 'y', c "
                     "FROM T3; INSERT INTO T4 (b, c) SELECT b || 'z', c FROM T4");
        otro.dejaSuRegistro();
    }
    const auto registro = ReadWriteAheadLogAt(archivo + QStringLiteral("-wal"), true);
    ASSERT_TRUE(registro.has_value());
    const QByteArray log = ReadFile(archivo + QStringLiteral("-wal"));
    QFile base(archivo);
    ASSERT_TRUE(base.open(QIODevice::ReadWrite));
    for (quint32 pagina = 1; pagina <= hasta; ++pagina) {
        const WriteAheadLog::Frame* marco = registro->latest(pagina);
        if (!marco) continue;
        ASSERT_TRUE(base.seek(qint64{pagina - 1} * kPagina));
        ASSERT_EQ(base.write(log.mid(marco->offset, kPagina)), kPagina);
    }
    base.close();
    EXPECT_LT(QFileInfo(archivo).size(), qint64{registro->databasePages()} * kPagina) << "the file was not left short";
}

// A file shorter than its header says, in WAL mode, whose missing pages are
// in the log, is the whole database: a commit goes through at once, and the
// row is there.
TEST(FileChangedUnderTheConnection, AFileShorterThanItsHeaderWhoseLogHoldsTheRestIsNotCut) {
    struct Caso {
        const char* nombre;
        quint32 hasta;  // the pages the checkpoint has written so far
    };
    const Caso casos[] = {{"a checkpoint that has written the first page and no other yet", 1},
                          {"a checkpoint half way through the pages past the file's end", 0}};
    for (const Camino& camino : kCaminos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + c.nombre);
            const Bases bases;
            const QString& archivo = bases.archivo;
            const quint32 enElArchivo = static_cast<quint32>(QFileInfo(archivo).size() / kPagina);
            CheckpointAMedias(archivo, c.hasta ? c.hasta : enElArchivo + 5);
            auto cn = Abre(camino, archivo);
            cn->BeginTrans();
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('guardada', 1)"));
            EXPECT_NO_THROW(cn->CommitTrans());
            EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'guardada'"))->Fields(0).Value()), 1);
            cn->Close();
            const Cruda despues(archivo);
            EXPECT_EQ(despues.valor("PRAGMA integrity_check"), QStringLiteral("ok"));
            EXPECT_EQ(despues.notas("guardada"), QStringLiteral("1"));
            EXPECT_EQ(despues.valor("SELECT COUNT(*) FROM T3"), QStringLiteral("120"));
        }
    }
}

// Another file renamed over the path the moment SQLite has opened the
// database (for the embedded engine or for the ODBC driver), before the
// program's first look at it: SQLite runs its automatic extensions then.
class ReemplazoAlAbrir {
public:
    ReemplazoAlAbrir(const QString& archivo, const QString& otra) : archivo_(archivo), otra_(otra) {
        actual_ = this;
        static const bool registrada =
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ReemplazoAlAbrir::alAbrir)) == SQLITE_OK;
        EXPECT_TRUE(registrada);
    }
    ~ReemplazoAlAbrir() { actual_ = nullptr; }
    ReemplazoAlAbrir(const ReemplazoAlAbrir&) = delete;
    ReemplazoAlAbrir& operator=(const ReemplazoAlAbrir&) = delete;
    bool hecho() const { return hecho_; }

private:
    static int alAbrir(sqlite3* db, char**, const void*) {
        ReemplazoAlAbrir* r = actual_;
        const char* abierta = sqlite3_db_filename(db, "main");
        if (!r || r->hecho_ || !abierta || QString::fromUtf8(abierta) != r->archivo_) return SQLITE_OK;
        r->hecho_ = ::rename(QFile::encodeName(r->otra_).constData(), QFile::encodeName(r->archivo_).constData()) == 0;
        return SQLITE_OK;
    }
    static inline ReemplazoAlAbrir* actual_ = nullptr;
    QString archivo_;
    QString otra_;
    bool hecho_ = false;
};

// The file the connection has open is the one looked at, not the one at
// the path when the program first looks: a file replaced as the connection
// opened it is refused at the opening, and the file put there is untouched.
TEST(FileChangedUnderTheConnection, AFileReplacedAsTheConnectionOpensIsRefused) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const Bases bases;
        const QString& archivo = bases.archivo;
        const QString motivo = Rechazo([&] {
            const ReemplazoAlAbrir reemplazo(QFileInfo(archivo).absoluteFilePath(), bases.otra);
            auto cn = Abre(camino, archivo);
            ASSERT_TRUE(reemplazo.hecho());
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)"));
        });
        EXPECT_TRUE(motivo.contains(QStringLiteral("fue reemplazado"))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(u'"' + archivo + u'"')) << motivo.toStdString();
        const Cruda ahora(archivo);
        EXPECT_EQ(ahora.notas("otra"), QStringLiteral("1"));
        EXPECT_EQ(ahora.notas("perdida"), QStringLiteral("0"));
        EXPECT_EQ(ahora.valor("PRAGMA integrity_check"), QStringLiteral("ok"));
    }
}

// A connection that finds its file deleted or replaced lets go of it: what
// its write-ahead log held goes into the file it had opened, wherever that
// file now is, the log at the path is left empty, and the file put there
// reads as itself, with its own log and its own users' rows, before and
// after the connection is closed.
TEST(FileChangedUnderTheConnection, ItsLogIsNeverReadAsTheLogOfTheFileNowAtItsPath) {
    struct Caso {
        const char* nombre;
        // Before the commit: what becomes of the connection's file and which file is put at its path.
        std::function<void(const QString& archivo, const QString& aparte, const QString& otra)> antes;
        // After the commit was refused.
        std::function<void(const QString& archivo, const QString& otra)> despues;
    };
    const auto mueve = [](const QString& de, const QString& a) {
        ASSERT_EQ(::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()), 0);
    };
    std::unique_ptr<Cruda> usuarioDeLaOtra;  // the new file's own user, writing through its own log
    bool escribioSuUsuario = false;
    const Caso casos[] = {
        {"moved aside, another put in its place",
         [&](const QString& a, const QString& aparte, const QString& otra) {
             mueve(a, aparte);
             mueve(otra, a);
         },
         {}},
        {"deleted, another put back after the refusal",
         [](const QString& a, const QString&, const QString&) { ASSERT_TRUE(QFile::remove(a)); },
         [&](const QString& a, const QString& otra) { mueve(otra, a); }},
        {"deleted with its log, another put in its place and written by its own user",
         [&](const QString& a, const QString&, const QString& otra) {
             for (const char* sufijo : {"", "-wal", "-shm"}) ASSERT_TRUE(QFile::remove(a + QString::fromLatin1(sufijo)));
             mueve(otra, a);
             usuarioDeLaOtra = std::make_unique<Cruda>(a);
             escribioSuUsuario = true;
             EXPECT_EQ(usuarioDeLaOtra->valor("PRAGMA wal_autocheckpoint = 0"), QStringLiteral("0"));
             EXPECT_TRUE(usuarioDeLaOtra->valor("INSERT INTO NOTAS (Texto, Orden) VALUES ('suya', 3) RETURNING Orden") ==
                         QStringLiteral("3"));
         },
         {}},
    };
    for (const Camino& camino : kCaminos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + c.nombre);
            escribioSuUsuario = false;
            const Bases bases;
            const QString& archivo = bases.archivo;
            const QString aparte = bases.dir.filePath(QStringLiteral("anterior.db"));
            auto cn = Abre(camino, archivo);
            // Saved, in the log: more than the page that records the size.
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) SELECT 'antes', a FROM T1"));
            cn->BeginTrans();
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)"));
            c.antes(archivo, aparte, bases.otra);
            const QString motivo = Rechazo([&] { cn->CommitTrans(); });
            EXPECT_TRUE(motivo.contains(QStringLiteral("no se grabó nada"))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("dejó vacío"))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(archivo + QStringLiteral("-wal"))) << motivo.toStdString();
            if (c.despues) c.despues(archivo, bases.otra);
            const auto esLaOtra = [&](const char* momento) {
                SCOPED_TRACE(momento);
                const Cruda ahora(archivo);
                EXPECT_EQ(ahora.valor("PRAGMA integrity_check"), QStringLiteral("ok"));
                EXPECT_EQ(ahora.notas("otra"), QStringLiteral("1"));
                EXPECT_EQ(ahora.notas("propia"), QStringLiteral("0"));
                EXPECT_EQ(ahora.notas("antes"), QStringLiteral("0"));
                EXPECT_EQ(ahora.notas("suya"), escribioSuUsuario ? QStringLiteral("1") : QStringLiteral("0"));
            };
            esLaOtra("with the connection let go");
            cn->Close();
            esLaOtra("with the connection closed");
            usuarioDeLaOtra.reset();
            esLaOtra("with every connection closed");
            if (QFileInfo::exists(aparte)) {  // the file it had opened, alone, holds what was saved into it
                const Cruda anterior(aparte);
                EXPECT_FALSE(QFileInfo::exists(aparte + QStringLiteral("-wal")));
                EXPECT_EQ(anterior.valor("PRAGMA integrity_check"), QStringLiteral("ok"));
                EXPECT_EQ(anterior.notas("antes"), anterior.valor("SELECT COUNT(*) FROM T1"));
                EXPECT_EQ(anterior.notas("perdida"), QStringLiteral("0"));
            }
        }
    }
}

// Another workstation had the same file open when it was replaced: what the
// log held goes into the file they both had, and the log does not stay
// beside the file now at the path, to be read as its own.
TEST(FileChangedUnderTheConnection, AnotherWorkstationOnTheSameFileKeepsNoLogBesideTheFileNowThere) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const Bases bases;
        const QString& archivo = bases.archivo;
        const QString aparte = bases.dir.filePath(QStringLiteral("anterior.db"));
        auto cn = Abre(camino, archivo);
        cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) SELECT 'antes', a FROM T1"));
        auto otro = std::make_unique<OtroPuesto>(archivo);
        ASSERT_TRUE(otro->usando());
        cn->BeginTrans();
        cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)"));
        ASSERT_EQ(::rename(QFile::encodeName(archivo).constData(), QFile::encodeName(aparte).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(bases.otra).constData(), QFile::encodeName(archivo).constData()), 0);
        const QString motivo = Rechazo([&] { cn->CommitTrans(); });
        EXPECT_TRUE(motivo.contains(QStringLiteral("dejó vacío"))) << motivo.toStdString();
        cn->Close();
        otro.reset();
        EXPECT_EQ(QFileInfo(archivo + QStringLiteral("-wal")).size(), 0);
        const Cruda ahora(archivo);
        EXPECT_EQ(ahora.notas("otra"), QStringLiteral("1"));
        EXPECT_EQ(ahora.notas("antes"), QStringLiteral("0"));
        const Cruda anterior(aparte);
        EXPECT_EQ(anterior.valor("PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(anterior.notas("antes"), anterior.valor("SELECT COUNT(*) FROM T1"));
        EXPECT_EQ(anterior.notas("perdida"), QStringLiteral("0"));
    }
}

// A connection whose file was replaced or deleted while it sat idle, then
// closed: its log goes into the file it had open, and the file at the path
// reads as itself, whole.
TEST(FileChangedUnderTheConnection, ClosedAfterItsFileWasReplacedItLeavesItsLogToNoOtherFile) {
    struct Caso {
        const char* nombre;
        bool otraAntesDeCerrar;  // the other file is put at the path before the close, or after it
    };
    for (const Camino& camino : kCaminos) {
        for (const Caso& c : {Caso{"replaced", true}, Caso{"deleted, another put there after the close", false}}) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + c.nombre);
            const Bases bases;
            const QString& archivo = bases.archivo;
            const QString anterior = bases.dir.filePath(QStringLiteral("anterior.db"));  // another name of the first file
            ASSERT_EQ(::link(QFile::encodeName(archivo).constData(), QFile::encodeName(anterior).constData()), 0);
            auto cn = Abre(camino, archivo);
            cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) SELECT 'antes', a FROM T1"));
            const auto ponOtra = [&] {
                ASSERT_EQ(::rename(QFile::encodeName(bases.otra).constData(), QFile::encodeName(archivo).constData()), 0);
            };
            if (c.otraAntesDeCerrar) ponOtra();
            else ASSERT_TRUE(QFile::remove(archivo));
            cn->Close();
            if (!c.otraAntesDeCerrar) ponOtra();
            const Cruda ahora(archivo);
            EXPECT_EQ(ahora.valor("PRAGMA integrity_check"), QStringLiteral("ok"));
            EXPECT_EQ(ahora.notas("otra"), QStringLiteral("1"));
            EXPECT_EQ(ahora.notas("antes"), QStringLiteral("0"));
            const Cruda primero(anterior);
            EXPECT_EQ(primero.notas("antes"), primero.valor("SELECT COUNT(*) FROM T1"));
        }
    }
}

// A log left beside the file (its program killed) that was written for
// another file: a copy of it that grew otherwise meanwhile. The start finds
// out before SQLite reads the log, on both roads, and writes and moves
// nothing: by the mark the program kept with a log it wrote, or else by
// reading the file through the log, in place, which finds it damaged. A log
// written for a byte-for-byte copy of the file is the file's own: the file
// opens as that copy's whole state.
TEST(FileChangedUnderTheConnection, AStartRefusesALogWrittenForAnotherFile) {
    struct Caso {
        const char* nombre;
        bool creceLaBase;        // the file grows after the copy is taken
        bool escribeElPrograma;  // the program wrote the log (it keeps a mark with it)
        const char* motivo;      // what the refusal says; none when the file opens with the copy's rows
    };
    const Caso casos[] = {
        {"another program's log of a copy that grew otherwise", true, false, "resulta dañada"},
        {"the program's log of a copy that grew otherwise", true, true, "no corresponde a este archivo"},
        {"the program's log of a byte-for-byte copy", false, true, nullptr},
    };
    for (const Camino& camino : kCaminos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + c.nombre);
            const Bases bases;
            const QString& archivo = bases.archivo;
            const QString copia = bases.dir.filePath(QStringLiteral("copia.db"));
            ASSERT_TRUE(QFile::copy(archivo, copia));
            if (c.creceLaBase) {
                const Cruda propio(archivo);
                propio.ejecuta("INSERT INTO T5 (b, c) SELECT b || 'p', c FROM T5; "
                               "INSERT INTO T5 (b, c) SELECT b || 'q', c FROM T5; "
                               "INSERT INTO T5 (b, c) SELECT b || 'r', c FROM T5");
            }
            {
                // Another program keeps the copy open, so that the log stays
                // when the program closes: a kill of both leaves it so.
                const Cruda otro(copia);
                EXPECT_EQ(otro.valor("PRAGMA wal_autocheckpoint = 0"), QStringLiteral("0"));
                EXPECT_EQ(otro.notas("propia"), QStringLiteral("1"));
                otro.dejaSuRegistro();
                if (c.escribeElPrograma) {
                    auto cn = Abre(camino, copia);
                    cn->Execute(QStringLiteral("INSERT INTO T6 (b, c) SELECT b, c FROM T6"));
                    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('de la copia', 7)"));
                    cn->Close();
                } else {
                    otro.ejecuta("INSERT INTO T6 (b, c) SELECT b, c FROM T6");
                    otro.ejecuta("INSERT INTO NOTAS (Texto, Orden) VALUES ('de la copia', 7)");
                }
                otro.ejecuta("INSERT INTO NOTAS (Texto, Orden) VALUES ('de la copia', 8)");
            }
            ASSERT_EQ(::rename(QFile::encodeName(copia + QStringLiteral("-wal")).constData(),
                               QFile::encodeName(archivo + QStringLiteral("-wal")).constData()),
                      0);
            const QByteArray base = ReadFile(archivo);
            const QByteArray registro = ReadFile(archivo + QStringLiteral("-wal"));
            ASSERT_FALSE(registro.isEmpty());
            if (!c.motivo) {
                auto cn = Abre(camino, archivo);
                EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'de la copia'"))->Fields(0).Value()), 2);
                cn->Close();
                EXPECT_EQ(Cruda(archivo).valor("PRAGMA integrity_check"), QStringLiteral("ok"));
                continue;
            }
            const QString motivo = Rechazo([&] { Abre(camino, archivo); });
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(u'"' + archivo + QStringLiteral("-wal\""))) << motivo.toStdString();
            EXPECT_FALSE(motivo.contains(QStringLiteral("borre \""))) << motivo.toStdString();
            EXPECT_EQ(ReadFile(archivo), base);
            EXPECT_EQ(ReadFile(archivo + QStringLiteral("-wal")), registro);
            // Kept aside, the log is no longer read: the file starts as itself.
            ASSERT_TRUE(QFile::rename(archivo + QStringLiteral("-wal"), bases.dir.filePath(QStringLiteral("aparte-wal"))));
            auto cn = Abre(camino, archivo);
            EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'de la copia'"))->Fields(0).Value()), 0);
            cn->Close();
        }
    }
}

// A log the program wrote and marked, whose frames of the first page were
// then spoilt by something that kept their checksums whole: the mark fits
// the file, so the look at the log before the opening lets it through, and
// SQLite finds the database damaged as it reads it. Read alone the file is
// whole: the log is to blame, on both roads, and file and log stay as they
// were (closing the opening's connection copies nothing into the file).
TEST(FileChangedUnderTheConnection, AnOpeningThatReadsTheDatabaseDamagedBlamesTheLogWhenTheFileAloneIsWhole) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const Bases bases;
        const QString& archivo = bases.archivo;
        const QString registro = archivo + QStringLiteral("-wal");
        {
            const Cruda otro(archivo);
            EXPECT_EQ(otro.valor("PRAGMA wal_autocheckpoint = 0"), QStringLiteral("0"));
            EXPECT_EQ(otro.notas("propia"), QStringLiteral("1"));
            otro.dejaSuRegistro();
            auto cn = Abre(camino, archivo);
            cn->Execute(QStringLiteral("CREATE TABLE NUEVA (a int NULL)"));
            cn->Execute(QStringLiteral("INSERT INTO T6 (b, c) SELECT b, c FROM T6"));
            cn->Close();
        }
        const QByteArray escrito = ReadFile(registro);
        ASSERT_GT(escrito.size(), 32);
        const auto palabra = [&](qsizetype en) { return qFromBigEndian<quint32>(escrito.constData() + en); };
        test::RegistroEnMemoria estropeado(palabra(8), palabra(16), palabra(20));
        int primeras = 0;
        for (qsizetype marco = 32; marco + 24 + kPagina <= escrito.size(); marco += 24 + kPagina) {
            QByteArray contenido = escrito.mid(marco + 24, kPagina);
            if (palabra(marco) == 1) {
                contenido.replace(0, 16, QByteArray(16, 'x'));
                ++primeras;
            }
            estropeado.marco(palabra(marco), palabra(marco + 4), contenido);
        }
        ASSERT_GT(primeras, 0) << "no frame of the first page to spoil";
        WriteFile(registro, estropeado.bytes());
        const QByteArray base = ReadFile(archivo);
        const QString motivo = Rechazo([&] { Abre(camino, archivo); });
        EXPECT_TRUE(motivo.contains(QStringLiteral("resulta dañada"))) << motivo.toStdString();
        EXPECT_EQ(ReadFile(archivo), base);
        EXPECT_EQ(ReadFile(registro), estropeado.bytes());
    }
}

// When another program still reads the old file through the log, the log
// cannot be emptied: the connection is let go all the same, the user is told
// that the log stayed and why, and the next start on the file now at the
// path meets that log and says so, writing nothing.
TEST(FileChangedUnderTheConnection, ALogThatCannotBeEmptiedIsToldAndTheNextStartRefusesIt) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const Bases bases;
        const QString& archivo = bases.archivo;
        auto cn = Abre(camino, archivo);
        cn->setCommandTimeout(1);
        cn->Execute(QStringLiteral("INSERT INTO T3 (b, c) SELECT b, c FROM T3"));
        auto lector = std::make_unique<Cruda>(archivo);
        lector->ejecuta("BEGIN");
        EXPECT_EQ(lector->valor("SELECT COUNT(*) FROM T3"), QStringLiteral("60"));
        cn->BeginTrans();
        cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto, Orden) VALUES ('perdida', 2)"));
        ASSERT_EQ(::rename(QFile::encodeName(bases.otra).constData(), QFile::encodeName(archivo).constData()), 0);
        const QString motivo = Rechazo([&] { cn->CommitTrans(); });
        EXPECT_TRUE(motivo.contains(QStringLiteral("no se pudo vaciar su registro de cambios \"%1-wal\"").arg(archivo)))
            << motivo.toStdString();
        cn->Close();
        lector.reset();
        const QByteArray nueva = ReadFile(archivo);
        const QString alAbrir = Rechazo([&] { Abre(camino, archivo)->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS")); });
        EXPECT_TRUE(alAbrir.contains(QStringLiteral("no corresponde a este archivo"))) << alAbrir.toStdString();
        EXPECT_EQ(ReadFile(archivo), nueva);
    }
}

// A database whose write-ahead log beside it is another file's (left by a
// file of the same name that was deleted or replaced while a program had it
// open) reads as damaged with it. The start says that the log is to blame,
// not the file, which is whole alone; and it writes nothing: the log is not
// copied into the file, nor deleted.
TEST(FileChangedUnderTheConnection, AStartMeetingALogOfAnotherFileSaysSoAndWritesNothing) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const Bases bases;
        const QString& archivo = bases.archivo;
        const QString& anterior = bases.otra;
        {
            const Cruda escribe(anterior);
            EXPECT_EQ(escribe.valor("PRAGMA wal_autocheckpoint = 0"), QStringLiteral("0"));
            EXPECT_EQ(escribe.valor("INSERT INTO T3 (b, c) VALUES ('x', zeroblob(20000)) RETURNING a"), QStringLiteral("31"));
            ASSERT_TRUE(QFile::copy(anterior + QStringLiteral("-wal"), archivo + QStringLiteral("-wal")));
        }
        const QByteArray base = ReadFile(archivo);
        const QByteArray registro = ReadFile(archivo + QStringLiteral("-wal"));
        ASSERT_FALSE(registro.isEmpty());
        const QString motivo = Rechazo([&] { Abre(camino, archivo)->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS")); });
        EXPECT_TRUE(motivo.contains(QStringLiteral("el archivo solo, sin ese registro, está sano"))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(u'"' + archivo + QStringLiteral("-wal\""))) << motivo.toStdString();
        for (const char* culpa : {"\" está dañada", "no es una base de datos", "a otra carpeta"})  // the file blamed, the log's saves thrown away
            EXPECT_FALSE(motivo.contains(QString::fromUtf8(culpa))) << motivo.toStdString();
        EXPECT_EQ(ReadFile(archivo), base);
        EXPECT_EQ(ReadFile(archivo + QStringLiteral("-wal")), registro);
    }
}

}  // namespace
}  // namespace qz::ado
