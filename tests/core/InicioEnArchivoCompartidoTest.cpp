// Starts on a SQLite file that several workstations of one computer share,
// on both roads to it (the embedded engine and SQLite's ODBC driver): a user
// who may only read the file's folder, and a start that meets another's turn
// at the file's log.
#include "tests/core/InicioFixture.h"

#include "outside/demo/DemoDatabase.h"
#include "tests/support/OdbcDrivers.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TurnoTomado.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

#include <map>

namespace qz {
namespace {

struct Camino {
    const char* nombre;
    const char* servidor;
};
// The program folder's kx000tm.ini names SQLite's ODBC driver: any server
// but SQLITE goes through it.
const Camino kCaminos[] = {{"embedded engine", "SQLITE"}, {"SQLite ODBC driver", "QZODBC"}};

// The name and bytes of every file of a folder.
std::map<QString, QByteArray> Contenido(const QString& carpeta) {
    std::map<QString, QByteArray> archivos;
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
        archivos[nombre] = test::ReadFile(QDir(carpeta).filePath(nombre));
    return archivos;
}

// A program killed while it had the database open: its write-ahead log, with
// a committed change, and the log's index stay beside the file.
void DejaElRegistroDeUnProgramaInterrumpido(const QString& archivo) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(archivo).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    ASSERT_GT(QFileInfo(archivo + QStringLiteral("-wal")).size(), 0);
    ASSERT_TRUE(QFileInfo::exists(archivo + QStringLiteral("-shm")));
}

class InicioEnArchivoCompartido : public IniciaAplicacionTest {
protected:
    void SetUp() override {
        IniciaAplicacionTest::SetUp();
        const QString falla = test::PreparaCaminoSqliteOdbc(carpeta.path());
        ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    }
    QString LineaPor(const Camino& camino, const QString& archivo) const {
        return QStringLiteral("@Server=%1; @DbName=%2; @Usuario=CAJERO; @Password=cajero; @Caja=2;")
            .arg(QLatin1String(camino.servidor), archivo);
    }
    // A start as a new run of the program makes it: the main connection
    // with the command time-out a new connection has.
    std::optional<int> IniciaDeNuevo(const QString& linea) {
        test::ResetDatabaseObject(gDB());
        gDB().gCnn->setCommandTimeout(30);
        return Inicia(linea);
    }
    void FijaTimeOut(const QString& valor) {
        auto cn = std::make_shared<ado::Connection>();
        cn->Open(demo::EmbeddedConnectionString(carpeta.filePath(QStringLiteral("QZ_ESTADISTICAS.db"))));
        cn->Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'TimeOut'").arg(valor));
        cn->Close();
    }
};

// The program runs as a user who may only read a folder and its files. As
// root: another user ("nobody"), the folder and its files left as their
// owner made them under the usual umask (rwxr-xr-x, rw-r--r--), and the
// program folder and the drivers' registration made that user's to use.
// Otherwise the folder and its files are made read-only for their owner.
class SoloPuedeLeer {
public:
    SoloPuedeLeer(const QString& compartida, const QString& programa) : compartida_(compartida) {
        if (::geteuid() != 0) {
            permisos(QFile::ReadOwner | QFile::ExeOwner, QFile::ReadOwner);
            return;
        }
        QFile::setPermissions(compartida, kCarpeta);
        QFile::setPermissions(qEnvironmentVariable("ODBCSYSINI"), kCarpeta);
        aNadie(programa);
        QDirIterator dentro(programa, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (dentro.hasNext()) aNadie(dentro.next());
        otroUsuario_ = ::setegid(kNadie) == 0 && ::seteuid(kNadie) == 0;
        EXPECT_TRUE(otroUsuario_);
    }
    ~SoloPuedeLeer() {
        if (otroUsuario_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
        if (::geteuid() != 0) permisos(kCarpeta, QFile::ReadOwner | QFile::WriteOwner);
    }
    SoloPuedeLeer(const SoloPuedeLeer&) = delete;
    SoloPuedeLeer& operator=(const SoloPuedeLeer&) = delete;

private:
    static constexpr uid_t kNadie = 65534;
    static constexpr QFileDevice::Permissions kCarpeta =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
        QFile::ReadOther | QFile::ExeOther;

    static void aNadie(const QString& ruta) {
        EXPECT_EQ(::chown(QFile::encodeName(ruta).constData(), kNadie, kNadie), 0) << ruta.toStdString();
    }
    void permisos(QFileDevice::Permissions carpeta, QFileDevice::Permissions archivos) const {
        for (const QString& nombre : QDir(compartida_).entryList(QDir::Files | QDir::Hidden))
            QFile::setPermissions(QDir(compartida_).filePath(nombre), archivos);
        QFile::setPermissions(compartida_, carpeta);
    }

    QString compartida_;
    bool otroUsuario_ = false;
};

// Another user of the computer who may only read the database's folder (the
// demo built by someone else under the usual umask), with and without the
// log of a program that was killed beside the file: the start is refused
// before anything is written, in the same words on both roads, which name
// the files and say what to do.
TEST_F(InicioEnArchivoCompartido, AUserWhoMayOnlyReadTheFolderIsRefusedAlikeOnBothRoadsAndToldWhatToDo) {
    for (const bool conRegistro : {false, true}) {
        SCOPED_TRACE(conRegistro ? "a killed program's log beside the file" : "the file alone");
        QTemporaryDir compartida;
        const QString archivo = compartida.filePath(QStringLiteral("DEMO.db"));
        for (const QString& nombre : {QStringLiteral("DEMO.db"), QStringLiteral("QZ_ESTADISTICAS.db")})
            ASSERT_TRUE(QFile::copy(carpeta.filePath(nombre), compartida.filePath(nombre)));
        if (conRegistro) DejaElRegistroDeUnProgramaInterrumpido(archivo);
        const std::map<QString, QByteArray> antes = Contenido(compartida.path());

        std::map<QString, QString> dicho;  // by road
        for (const Camino& camino : kCaminos) {
            SCOPED_TRACE(camino.nombre);
            dialogos.answer(vbNo);  // "Desea Intentarlo Nuevamente???"
            std::optional<int> salida;
            {
                const SoloPuedeLeer usuario(compartida.path(), carpeta.path());
                salida = IniciaDeNuevo(LineaPor(camino, archivo));
            }
            EXPECT_EQ(salida, kSalidaInicioFallido);
            dicho[camino.nombre] = dialogos.lastPrompt();
            const QString& texto = dicho[camino.nombre];
            EXPECT_TRUE(texto.contains(QStringLiteral("No se puede abrir la base de datos \"%1\"").arg(archivo)))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(u'"' + archivo + u'"' + (conRegistro ? QStringLiteral(", \"") : QStringLiteral(" es de sólo lectura"))))
                << texto.toStdString();
            if (conRegistro) {
                EXPECT_TRUE(texto.contains(QStringLiteral("\"%1-wal\", \"%1-shm\" son de sólo lectura").arg(archivo)))
                    << texto.toStdString();
            }
            for (const char* queHacer : {"Qué hacer:", "\r\n    chgrp -R GRUPO CARPETA\r\n", "\r\n    chmod -R g+rwX CARPETA\r\n",
                                         "\r\n    chmod g+s CARPETA\r\n"})
                EXPECT_TRUE(texto.contains(QString::fromUtf8(queHacer))) << texto.toStdString();
            for (const char* ajeno : {"readonly", "attempt to write", "Verifique el Usuario"})
                EXPECT_FALSE(texto.contains(QString::fromUtf8(ajeno))) << texto.toStdString();
            EXPECT_EQ(Contenido(compartida.path()), antes) << "something was written in the folder";
        }
        EXPECT_EQ(dicho[kCaminos[0].nombre].toStdString(), dicho[kCaminos[1].nombre].toStdString());
    }
}

// A start that meets another start's turn at the database's log waits for it
// as long as a command may: the command time-out of the statistics settings,
// which the start reads before it opens the database, not the connection's
// default. The refusal says how long it waited, and nothing is written.
TEST_F(InicioEnArchivoCompartido, AStartWaitsForItsTurnAtTheLogAsLongAsTheConfiguredCommandTimeOut) {
    FijaTimeOut(QStringLiteral("1"));
    DejaElRegistroDeUnProgramaInterrumpido(ruta);
    const QString registro = ruta + QStringLiteral("-wal");
    const QByteArray base = test::ReadFile(ruta);
    const QByteArray log = test::ReadFile(registro);
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        {
            test::TurnoTomado turno(registro);
            ASSERT_TRUE(turno.tomado());
            dialogos.answer(vbNo);
            EXPECT_EQ(IniciaDeNuevo(LineaPor(camino, ruta)), kSalidaInicioFallido);
        }
        const QString texto = dialogos.lastPrompt();
        EXPECT_TRUE(texto.contains(QStringLiteral("no terminó dentro del tiempo de espera (1 segundo)")))
            << texto.toStdString();
        EXPECT_EQ(test::ReadFile(ruta), base);
        EXPECT_EQ(test::ReadFile(registro), log);
    }
    // The turn free, the start opens the database and its log.
    const int mostrados = dialogos.count();
    EXPECT_EQ(IniciaDeNuevo(LineaPor(kCaminos[0], ruta)), std::nullopt);
    EXPECT_EQ(dialogos.count(), mostrados);
    EXPECT_EQ(gDB().gCnn->CommandTimeout(), 1);
    EXPECT_EQ(FilasAcceso(QStringLiteral("Usuario = 'CAJERO' AND Formulario = 'QZREMES'")), 1);
}

}  // namespace
}  // namespace qz
