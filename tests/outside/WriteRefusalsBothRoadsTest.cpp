// A write SQLite refuses for a reason that is neither a lost file nor the
// file's permissions is told as what it is, in the same words and with the
// same error class on both roads to a SQLite file: a file that reached the
// size the system lets this program give a file (`ulimit -f`), and a
// connection left only for reading (PRAGMA query_only).
#include "base/VbError.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Recordset.h"
#include "outside/data/sqlite/SqliteEngine.h"
#include "tests/outside/CaminosSqlite.h"
#include "tests/support/OdbcDrivers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <map>
#include <string>
#include <sys/resource.h>

namespace qz::ado {
namespace {

std::vector<const Camino*> Caminos() {
    std::vector<const Camino*> caminos;
    for (const Camino& camino : kCaminos)
        if (std::string(camino.nombre) == "embedded engine" || test::SqliteOdbcDriverInstalled()) caminos.push_back(&camino);
    return caminos;
}

QString CreaBase(const QTemporaryDir& carpeta) {
    const QString archivo = carpeta.filePath(QStringLiteral("EMPRESA.db"));
    CreateEmbeddedDatabaseFile(archivo);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE NOTAS (Texto text NULL)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return archivo;
}

// The first error of a statement the connection refused; none when it ran.
std::optional<Error> Rechazo(Connection& cn, const QString& sql) {
    try {
        cn.Execute(sql);
    } catch (const VbError&) {
        if (cn.Errors().Count() > 0) return cn.Errors().Item(0);
        ADD_FAILURE() << "refused without an error in the list";
    }
    return std::nullopt;
}

// This process may write files only up to `bytes` while it lives; the
// system's signal for a write past it is ignored, as the program ignores it.
class LimiteDeArchivos {
public:
    explicit LimiteDeArchivos(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senial_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes_;
        limite.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteDeArchivos() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senial_);
    }
    LimiteDeArchivos(const LimiteDeArchivos&) = delete;
    LimiteDeArchivos& operator=(const LimiteDeArchivos&) = delete;

private:
    rlimit antes_{};
    void (*senial_)(int) = nullptr;
};

struct Dicho {
    QString texto;  // the folder of the test left out
    int32_t numero = 0;
    int32_t nativo = 0;
};

// Each road refuses in the engine's words, with its numbers.
void ExpectEveryRoadSaysTheSame(const std::map<std::string, Dicho>& dicho, const Dicho& motor) {
    for (const auto& [camino, d] : dicho) {
        SCOPED_TRACE(camino);
        EXPECT_EQ(d.texto, motor.texto);
        EXPECT_EQ(d.numero, motor.numero);
        EXPECT_EQ(d.nativo, motor.nativo);
    }
}

TEST(WriteRefusalsBothRoads, AFileAtTheSystemsSizeLimitIsToldAsSuchAndNotAsALostFile) {
    constexpr rlim_t kLimite = 256 * 1024;
    std::map<std::string, Dicho> dicho;
    for (const Camino* camino : Caminos()) {
        SCOPED_TRACE(camino->nombre);
        QTemporaryDir carpeta;
        const QString archivo = CreaBase(carpeta);
        auto cn = Abre(*camino, archivo);
        std::optional<Error> rechazo;
        {
            const LimiteDeArchivos limite(kLimite);
            rechazo = Rechazo(*cn, QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('%1')").arg(QString(1000000, u'x')));
        }
        ASSERT_TRUE(rechazo.has_value());
        dicho[camino->nombre] = {QString(rechazo->Description()).replace(carpeta.path(), QStringLiteral("<carpeta>")),
                                 rechazo->Number(), rechazo->NativeError()};
        // Nothing of the refused row was kept, and the connection writes once the limit is gone.
        EXPECT_EQ(CLng(cn->Execute(QStringLiteral("SELECT COUNT(*) FROM NOTAS"))->Fields(0).Value()), 0);
        EXPECT_EQ(Rechazo(*cn, QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('%1')").arg(QString(1000000, u'x'))),
                  std::nullopt);
        cn->Close();
    }
    const Dicho& motor = dicho["embedded engine"];
    EXPECT_EQ(motor.texto,
              QStringLiteral("No se puede grabar en la base de datos \"<carpeta>/EMPRESA.db\": el archivo "
                             "\"<carpeta>/EMPRESA.db-wal\" llegó al tamaño máximo que el sistema permite a los archivos "
                             "de este programa (256 KB), y no se grabó nada. Pida al administrador del equipo que "
                             "amplíe ese límite (ulimit -f) e intente nuevamente."));
    // A full disk's number: neither the lost file's nor the lost link's, which offer to reconnect.
    EXPECT_EQ(motor.nativo, 1105);
    EXPECT_NE(motor.numero, kErrUnspecified);
    ExpectEveryRoadSaysTheSame(dicho, motor);
}

TEST(WriteRefusalsBothRoads, AConnectionLeftOnlyForQueriesIsToldAsSuchAndNotAsAReadOnlyFile) {
    std::map<std::string, Dicho> dicho;
    for (const Camino* camino : Caminos()) {
        SCOPED_TRACE(camino->nombre);
        QTemporaryDir carpeta;
        const QString archivo = CreaBase(carpeta);
        auto cn = Abre(*camino, archivo);
        cn->Execute(QStringLiteral("PRAGMA query_only = 1"));
        std::optional<Error> rechazo = Rechazo(*cn, QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('uno')"));
        ASSERT_TRUE(rechazo.has_value());
        dicho[camino->nombre] = {QString(rechazo->Description()).replace(carpeta.path(), QStringLiteral("<carpeta>")),
                                 rechazo->Number(), rechazo->NativeError()};
        cn->Execute(QStringLiteral("PRAGMA query_only = 0"));
        EXPECT_EQ(Rechazo(*cn, QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('uno')")), std::nullopt);
        cn->Close();
    }
    const Dicho& motor = dicho["embedded engine"];
    EXPECT_EQ(motor.texto,
              QStringLiteral("No se puede escribir en la base de datos \"<carpeta>/EMPRESA.db\": esta conexión quedó "
                             "sólo para consultas (PRAGMA query_only): no se grabó nada. Desactívelo (PRAGMA "
                             "query_only = 0) o vuelva a conectarse, e intente nuevamente."));
    EXPECT_EQ(motor.nativo, 3906);
    EXPECT_NE(motor.numero, kErrUnspecified);
    ExpectEveryRoadSaysTheSame(dicho, motor);
}

}  // namespace
}  // namespace qz::ado
