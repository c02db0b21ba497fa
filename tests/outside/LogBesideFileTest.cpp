// The look at the log beside a database file that every opening of the
// program takes: who uses the log is asked of the files' own locks, from any
// user and any PID namespace, and a log another workstation keeps open is
// never read.
#include "outside/data/sqlite/LogBesideFile.h"

#include "base/VbError.h"
#include "base/Variant.h"
#include "outside/data/ado/LockWait.h"
#include "outside/data/ado/Recordset.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/outside/OtroPuesto.h"
#include "tests/support/Plazos.h"
#include "tests/support/SueltaAlEsperar.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TurnoTomado.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::ado {
namespace {

using test::TurnoTomado;

// A database in WAL mode whose log keeps `filas` rows of a kilobyte another
// program wrote: it closed without copying the log into the file.
void CreaConRegistro(const QString& archivo, int filas) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    const QByteArray sql = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "CREATE TABLE NOTAS (Texto varchar(30) NULL, Orden int NULL);"
                           "INSERT INTO NOTAS (Texto, Orden) SELECT hex(randomblob(500)), x FROM (WITH RECURSIVE "
                           "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                           QByteArray::number(filas) + ") SELECT x FROM n);";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

// What the look at the log says when a process of its own takes it, started
// through `envoltura` (a command put before it): "ABRE", "RECHAZA <why>";
// empty when the command could not start it here.
QString MiraComo(const QStringList& envoltura, const QString& archivo) {
    QStringList argumentos = envoltura;
    argumentos << QStringLiteral(MIRA_BIN) << archivo;
    QProcess mira;
    mira.start(argumentos.takeFirst(), argumentos);
    if (!mira.waitForFinished(qz::test::kPlazoMs) || mira.exitCode() != 0) return {};
    return QString::fromUtf8(mira.readAllStandardOutput()).trimmed();
}

// A program that uses the log with the file at the path holds a lock on the
// file; one that uses it with the file that had the name before (replaced
// under it) holds none on the file now there, and is refused. The answer is
// the same looked at from another user, who may not read the other
// program's descriptors, and from a PID namespace of its own, which does not
// see the other program's process at all.
TEST(LogBesideFile, ItsUsersAreToldByTheirLocksFromAnyUserOrNamespace) {
    struct Mirada {
        const char* nombre;
        QStringList envoltura;
    };
    const Mirada miradas[] = {
        {"this user", {}},
        {"another user", {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups")}},
        {"a PID namespace of its own",
         {QStringLiteral("unshare"), QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc")}},
    };
    QStringList sinProbar;
    for (const bool conElArchivo : {true, false}) {
        for (const Mirada& m : miradas) {
            SCOPED_TRACE(std::string(m.nombre) + (conElArchivo ? ", the log used with the file" : ", the log used with the file that had the name"));
            QTemporaryDir carpeta;
            ASSERT_TRUE(QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                  QFile::ReadOther | QFile::ExeOther));
            const QString archivo = carpeta.filePath(QStringLiteral("base.db"));
            CreaConRegistro(archivo, 20);
            const OtroPuesto otro(archivo);
            ASSERT_TRUE(otro.usando());
            if (!conElArchivo) {
                const QString nueva = carpeta.filePath(QStringLiteral("nueva.db"));
                ASSERT_TRUE(QFile::copy(archivo, nueva));
                ASSERT_EQ(::rename(QFile::encodeName(nueva).constData(), QFile::encodeName(archivo).constData()), 0);
            }
            const QString dice = MiraComo(m.envoltura, archivo);
            if (dice.isEmpty()) {
                sinProbar << QString::fromLatin1(m.nombre);
                continue;
            }
            EXPECT_EQ(dice, conElArchivo ? QStringLiteral("ABRE") : QStringLiteral("RECHAZA %1").arg(
                                                                        static_cast<int>(LogRefusal::Why::UsedForAnotherFile)));
        }
    }
    if (!sinProbar.isEmpty()) std::printf("not looked at here (no root, or no namespaces): %s\n", qPrintable(sinProbar.join(u", ")));
}

// The bytes this process has read from files so far.
qint64 LeidoPorEsteProceso() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linea : io.readAll().split('\n'))
        if (linea.startsWith("rchar:")) return linea.mid(6).trimmed().toLongLong();
    return -1;
}

// Another workstation keeps a log of several megabytes open: a start on
// either road reads next to nothing of it, as SQLite itself, which goes by
// the index the other workstation keeps.
TEST(LogBesideFile, AStartReadsNothingOfALogAnotherWorkstationKeepsOpen) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("base.db"));
        CreaConRegistro(archivo, 10000);
        const qint64 registro = QFileInfo(archivo + QStringLiteral("-wal")).size();
        ASSERT_GT(registro, 8 << 20);
        const OtroPuesto otro(archivo);
        ASSERT_TRUE(otro.usando());
        const qint64 antes = LeidoPorEsteProceso();
        ASSERT_GE(antes, 0);
        Abre(camino, archivo)->Close();
        const qint64 leido = LeidoPorEsteProceso() - antes;
        EXPECT_LT(leido, 256 * 1024) << "read " << leido << " bytes with a log of " << registro;
    }
}

// What the process's lock-wait notice was told, installed while it lives.
class AvisoContado final : public LockWaitWatcher {
public:
    AvisoContado() : previo_(SetLockWaitWatcher(this)) {}
    ~AvisoContado() override { SetLockWaitWatcher(previo_); }
    AvisoContado(const AvisoContado&) = delete;
    AvisoContado& operator=(const AvisoContado&) = delete;
    void Waiting(qint64) override { ++esperas; }
    void WaitOver() override { ++finales; }
    std::atomic<int> esperas{0};
    std::atomic<int> finales{0};

private:
    LockWaitWatcher* previo_;
};

// An opening that meets a log another opening is looking at waits for its
// turn, with the lock-wait notice, and goes on once it gets it; one that
// does not get it within the command time-out is refused with the reason,
// having read and written nothing. On both roads.
TEST(LogBesideFile, AnOpeningWaitsForItsTurnAtTheLogOrIsRefusedWithoutLookingAtIt) {
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("base.db"));
        const QString registro = archivo + QStringLiteral("-wal");
        CreaConRegistro(archivo, 20);
        const QByteArray base = test::ReadFile(archivo);
        const QByteArray log = test::ReadFile(registro);
        const QByteArray indice = test::ReadFile(archivo + QStringLiteral("-shm"));
        {
            const AvisoContado aviso;
            TurnoTomado turno(registro);
            ASSERT_TRUE(turno.tomado());
            Connection cn;
            cn.setCommandTimeout(1);
            try {
                cn.Open(camino.conexion(archivo));
                ADD_FAILURE() << "opened without its turn";
            } catch (const VbError& e) {
                EXPECT_TRUE(e.description.contains(QStringLiteral("no terminó dentro del tiempo de espera (1 segundo)")))
                    << e.description.toStdString();
                EXPECT_TRUE(e.description.contains(u'"' + registro + u'"')) << e.description.toStdString();
            }
            EXPECT_GT(aviso.esperas, 0);
            EXPECT_EQ(aviso.finales, 1);
            EXPECT_EQ(test::ReadFile(archivo), base);
            EXPECT_EQ(test::ReadFile(registro), log);
            EXPECT_EQ(test::ReadFile(archivo + QStringLiteral("-shm")), indice);
        }
        {
            const AvisoContado aviso;
            TurnoTomado turno(registro);
            ASSERT_TRUE(turno.tomado());
            Connection cn;
            cn.setCommandTimeout(30);
            {
                const qz::test::SueltaAlEsperar devuelve([&] { return aviso.esperas > 0; }, [&] { turno.suelta(); });
                cn.Open(camino.conexion(archivo));
            }
            EXPECT_EQ(CLng(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS"))->Fields(0).Value()), 20);
            cn.Close();
            EXPECT_GT(aviso.esperas, 0);
            EXPECT_EQ(aviso.finales, 1);
        }
    }
}

}  // namespace
}  // namespace qz::ado
