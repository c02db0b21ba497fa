// The write-ahead log beside the database file (DEMO.db-wal), on the
// embedded engine and over the SQLite ODBC driver: a file whose log
// completes it starts and saves; a log left beside another file put at the
// path (the program killed) is never read as that file's.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"
#include "tests/support/OdbcDrivers.h"

#include "outside/data/sqlite/WriteAheadLog.h"
#include "tests/support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::test {
namespace {

using qz::test::ReadFile;

constexpr int kPagina = 4096;

struct Camino {
    const char* nombre;
    bool porOdbc;
};
constexpr Camino kCaminos[] = {{"embedded", false}, {"over the SQLite ODBC driver", true}};

// One save through the helper, which then ends by itself: what it reported.
// The helper's environment for one save for each "GRABAR" it is told.
QProcessEnvironment PorOrdenes() {
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
    return entorno;
}

// Started and ready for orders.
bool Listo(Grabador& grabador) {
    grabador.inicia();
    return grabador.espera(kPlazoMs, QStringLiteral("LISTO"));
}

// One save ordered, and done.
bool Graba(Grabador& grabador) {
    grabador.ordena("GRABAR");
    return grabador.espera(kPlazoMs, QStringLiteral("GRABADA"));
}

std::vector<GrabadaInformada> UnaGrabacion(const CarpetaDemo& carpeta, const QStringList& parametros) {
    Grabador grabador(carpeta, PorOrdenes(), parametros);
    EXPECT_TRUE(Listo(grabador)) << grabador.salida().toStdString();
    EXPECT_TRUE(Graba(grabador)) << grabador.salida().toStdString();
    grabador.ordena("FIN");
    EXPECT_TRUE(grabador.terminaSolo(kPlazoMs)) << grabador.salida().toStdString();
    EXPECT_EQ(grabador.cuenta(QStringLiteral("MENSAJE")), 0) << grabador.salida().toStdString();
    return grabador.grabadas();
}

// Three saves, then the helper killed: the saves it reported.
std::vector<GrabadaInformada> TresGrabacionesYMuerte(const CarpetaDemo& carpeta, const QStringList& parametros) {
    Grabador grabador(carpeta, PorOrdenes(), parametros);
    bool bien = Listo(grabador);
    for (int i = 0; i < 3 && bien; ++i) bien = Graba(grabador);
    EXPECT_TRUE(bien) << grabador.salida().toStdString();
    grabador.mata();
    return grabador.grabadas();
}

// The program killed while its checkpoint copied the log into the file:
// the first page, which records the grown size, is written, the pages past
// the file's end are still only in the log. The log holds rows another
// program wrote without a checkpoint.
void CheckpointCortado(const QString& base) {
    {
        BaseCruda otro(base);
        otro.ejecuta(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        otro.ejecuta(QStringLiteral(
            "INSERT INTO AUX_ERR (Proceso, Error, Descripcion, sql) SELECT 'relleno', x, 'fila', hex(zeroblob(3000)) "
            "FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60) SELECT x FROM n)"));
        otro.dejaSuRegistro();
    }
    const auto registro = ado::ReadWriteAheadLogAt(base + QStringLiteral("-wal"), true);
    ASSERT_TRUE(registro.has_value());
    const ado::WriteAheadLog::Frame* primera = registro->latest(1);
    ASSERT_NE(primera, nullptr);
    QFile archivo(base);
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    ASSERT_EQ(archivo.write(primera->firstPage), kPagina);
    archivo.close();
    ASSERT_LT(QFileInfo(base).size(), qint64{registro->databasePages()} * kPagina);
}

TEST(Reliability, AFileWhoseLogCompletesItStartsAndSaves) {
    const CarpetaDemo plantilla;
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const CarpetaDemo carpeta(plantilla);
        const QStringList parametros = ParametrosDelCamino(carpeta, camino.porOdbc);
        CheckpointCortado(carpeta.base());
        const std::vector<GrabadaInformada> grabadas = UnaGrabacion(carpeta, parametros);
        EXPECT_EQ(grabadas.size(), 1u);
        const QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), grabadas);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
        EXPECT_EQ(BaseCruda(carpeta.base()).valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'relleno'")),
                  QStringLiteral("60"));
    }
}

// The generation of the log beside the file: the salts its header carries,
// which change each time the log starts over.
QByteArray GeneracionDelRegistro(const QString& base) {
    QFile registro(base + QStringLiteral("-wal"));
    if (!registro.open(QIODevice::ReadOnly)) return {};
    return registro.read(32).mid(16, 8);
}

// The program saves until its log starts over (after a checkpoint, SQLite
// writes the log anew from its beginning, with new salts), saves twice more,
// and is killed. The file starts again with every save in it, on both roads:
// where it lies, copied with its folder by `cp -a`, and moved with it to
// another file system (a new inode, a new device).
TEST(Reliability, AKillAfterTheLogStartedOverLosesNoSaveWhereverTheFolderGoes) {
    const CarpetaDemo plantilla;
    const QString otroSistema = QStringLiteral("/dev/shm");
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        CarpetaDemo carpeta(plantilla);
        const QStringList parametros = ParametrosDelCamino(carpeta, camino.porOdbc);
        std::vector<GrabadaInformada> viejas;
        {
            Grabador grabador(carpeta, PorOrdenes(), parametros);
            ASSERT_TRUE(Listo(grabador)) << grabador.salida().toStdString();
            QByteArray primera;  // the log's generation after the first save
            int despues = -1;  // saves since the log started over
            for (int i = 0; i < 2000 && despues < 2; ++i) {
                ASSERT_TRUE(Graba(grabador)) << grabador.salida().toStdString();
                const QByteArray ahora = GeneracionDelRegistro(carpeta.base());
                ASSERT_EQ(ahora.size(), 8);
                if (primera.isEmpty()) primera = ahora;
                else if (despues >= 0) ++despues;
                else if (ahora != primera) {
                    despues = 0;
                    std::printf("%s: the log started over at save %d\n", camino.nombre, i + 1);
                }
            }
            ASSERT_EQ(despues, 2) << "the log never started over";
            grabador.mata();
            viejas = grabador.grabadas();
        }
        struct Lugar {
            const char* nombre;
            std::unique_ptr<CarpetaDemo> carpeta;
        };
        std::vector<Lugar> lugares;
        lugares.push_back({"copied with cp -a", std::make_unique<CarpetaDemo>(carpeta, CarpetaDemo::Llevada::CopiaConAtributos,
                                                                              QDir::tempPath())});
        if (QFileInfo(otroSistema).isWritable()) {
            CarpetaDemo deCamino(carpeta, CarpetaDemo::Llevada::CopiaConAtributos, QDir::tempPath());
            lugares.push_back({"moved to another file system",
                               std::make_unique<CarpetaDemo>(deCamino, CarpetaDemo::Llevada::Mudanza, otroSistema)});
        }
        lugares.push_back({"where it lies", nullptr});
        for (Lugar& lugar : lugares) {
            SCOPED_TRACE(lugar.nombre);
            const CarpetaDemo& aqui = lugar.carpeta ? *lugar.carpeta : carpeta;
            ASSERT_GT(QFileInfo(aqui.base() + QStringLiteral("-wal")).size(), 0);
            const std::vector<GrabadaInformada> nueva =
                UnaGrabacion(aqui, camino.porOdbc ? ParametrosOdbc(aqui) : ParametrosDemo());
            ASSERT_EQ(nueva.size(), 1u);
            const QStringList faltas = RevisaLibro(aqui.base()) + RevisaGrabadas(aqui.base(), viejas) +
                                       RevisaGrabadas(aqui.base(), nueva);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
        }
    }
}

// A disk image mounted through a loop device, as root: the device number
// its files get is the loop device's, handed out at mount time, as an NFS or
// SMB share's is after a reboot.
class DiscoDeBucle {
public:
    explicit DiscoDeBucle(const QString& imagen, const QString& montaje) : montaje_(montaje) {
        dispositivo_ = Salida(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), imagen});
        montado_ = !dispositivo_.isEmpty() && QProcess::execute(QStringLiteral("mount"), {dispositivo_, montaje_}) == 0;
        if (!montado_) suelta();
    }
    ~DiscoDeBucle() {
        desmonta();
        suelta();
    }
    DiscoDeBucle(const DiscoDeBucle&) = delete;
    DiscoDeBucle& operator=(const DiscoDeBucle&) = delete;
    bool montado() const { return montado_; }
    // Unmounted; its loop device stays the image's until this goes, so that
    // the image mounted again meanwhile gets another, whatever else on the
    // machine takes and gives back loop devices.
    void desmonta() {
        if (montado_) QProcess::execute(QStringLiteral("umount"), {montaje_});
        montado_ = false;
    }

    // Standard output of a command that ended well, trimmed; empty otherwise.
    static QString Salida(const QString& orden, const QStringList& argumentos) {
        QProcess proceso;
        proceso.start(orden, argumentos);
        if (!proceso.waitForFinished(kPlazoMs) || proceso.exitCode() != 0) return {};
        return QString::fromLocal8Bit(proceso.readAllStandardOutput()).trimmed();
    }

private:
    void suelta() {
        if (!dispositivo_.isEmpty()) QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("--detach"), dispositivo_});
        dispositivo_.clear();
    }
    QString montaje_;
    QString dispositivo_;
    bool montado_ = false;
};

// A sparse file formatted as ext4; false where it cannot be.
bool DiscoFormateado(const QString& imagen, qint64 bytes) {
    QFile archivo(imagen);
    if (!archivo.open(QIODevice::WriteOnly) || !archivo.resize(bytes)) return false;
    archivo.close();
    return QProcess::execute(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), imagen}) == 0;
}

dev_t DispositivoDe(const QString& ruta) {
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_dev : 0;
}

// The program saves three times on a disk and is killed; the disk is
// mounted again at the same place from another device (a reboot, a share
// mounted anew): the file starts with every save in it, on both roads.
TEST(Reliability, AKilledProgramsDiskMountedAgainFromAnotherDeviceStartsWithEverySave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a disk image";
    QTemporaryDir trabajo;
    const QString imagen = trabajo.filePath(QStringLiteral("disco.ext4"));
    const QString montaje = trabajo.filePath(QStringLiteral("montaje"));
    ASSERT_TRUE(QDir().mkpath(montaje));
    if (!DiscoFormateado(imagen, qint64{256} << 20)) GTEST_SKIP() << "mkfs.ext4 cannot format a disk image here";
    const CarpetaDemo plantilla;
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        auto disco = std::make_unique<DiscoDeBucle>(imagen, montaje);
        if (!disco->montado()) GTEST_SKIP() << "no loop device can be mounted here";
        CarpetaDemo copia(plantilla);
        CarpetaDemo carpeta(copia, CarpetaDemo::Llevada::CopiaConAtributos, montaje);
        const QStringList parametros = ParametrosDelCamino(carpeta, camino.porOdbc);
        const std::vector<GrabadaInformada> viejas = TresGrabacionesYMuerte(carpeta, parametros);
        ASSERT_EQ(viejas.size(), 3u);
        ASSERT_GT(QFileInfo(carpeta.base() + QStringLiteral("-wal")).size(), 0);
        const dev_t antes = DispositivoDe(carpeta.base());
        disco->desmonta();
        auto otraVez = std::make_unique<DiscoDeBucle>(imagen, montaje);  // the first device still held: another
        if (!otraVez->montado()) GTEST_SKIP() << "no second loop device can be mounted here";
        disco = std::move(otraVez);
        ASSERT_NE(DispositivoDe(carpeta.base()), antes);
        const std::vector<GrabadaInformada> nueva = UnaGrabacion(carpeta, parametros);
        ASSERT_EQ(nueva.size(), 1u);
        const QStringList faltas =
            RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), viejas) + RevisaGrabadas(carpeta.base(), nueva);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
    }
}

// One user's workstations save while another user starts the program on the
// same file again and again: the starting program may not read the savers'
// descriptors, and every start opens all the same. Run as root: the savers
// as root, the starts as "nobody", who owns the program folder.
// QZ_ARRANQUES_AJENOS: how many starts (default 20).
TEST(Reliability, AnotherUsersStartsBesideWorkstationsSavingAllOpen) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the program as another user";
    constexpr unsigned kNadie = 65534;
    if (QProcess::execute(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                     QStringLiteral("--clear-groups"), QStringLiteral("test"),
                                                     QStringLiteral("-x"), QStringLiteral(GRABADOR_BIN)}) != 0)
        GTEST_SKIP() << "another user may not run " << GRABADOR_BIN << " where it was built";
    const int arranques = EnteroDelEntorno("QZ_ARRANQUES_AJENOS", 20);
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        const CarpetaDemo carpeta;
        const QStringList parametros = ParametrosDelCamino(carpeta, camino.porOdbc);
        // The starting user's own: the folder, and unixODBC's drivers.
        QTemporaryDir odbc;
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("ODBCSYSINI")).filePath(qEnvironmentVariable("ODBCINSTINI")),
                                odbc.filePath(QStringLiteral("odbcinst.ini"))));
        for (const QString& ruta : {carpeta.ruta(), odbc.path()})
            ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), ruta}), 0);
        // They save until they are killed, after the last start, however long the starts take.
        std::vector<std::unique_ptr<Grabador>> puestos;
        for (int i = 0; i < 3; ++i) {
            puestos.push_back(std::make_unique<Grabador>(carpeta, QProcessEnvironment(), parametros));
            puestos.back()->inicia();
            ASSERT_TRUE(puestos.back()->espera(kPlazoMs, QStringLiteral("GRABADA"))) << puestos.back()->salida().toStdString();
        }
        QStringList rechazos;
        for (int i = 0; i < arranques; ++i) {
            // What the workstations told so far is read, so that none stops on a full pipe.
            QCoreApplication::processEvents();
            QProcessEnvironment entorno = PorOrdenes();
            entorno.insert(QStringLiteral("HOME"), carpeta.ruta());
            entorno.insert(QStringLiteral("ODBCSYSINI"), odbc.path());
            Grabador ajeno(carpeta, entorno, parametros);
            ajeno.comoUsuario(kNadie);
            if (!Listo(ajeno)) rechazos << ajeno.salida();
            ajeno.ordena("FIN");
            ajeno.terminaSolo(kPlazoMs);
        }
        std::vector<GrabadaInformada> grabadas;
        QCoreApplication::processEvents();
        for (auto& p : puestos) {
            EXPECT_EQ(p->proceso().state(), QProcess::Running) << "a workstation stopped saving:\n"
                                                               << p->salida().toStdString();
            p->mata();
            for (const GrabadaInformada& g : p->grabadas()) grabadas.push_back(g);
        }
        EXPECT_TRUE(rechazos.isEmpty()) << rechazos.size() << " of " << arranques << " starts refused, the first:\n"
                                        << rechazos.value(0).toStdString();
        const QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), grabadas);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
    }
}

// The program saves three times, and is killed: its log keeps the saves. The
// file is moved aside and another put at the path. Another demo database is
// refused at the next start, which writes nothing; once the log is kept
// aside, it starts as itself, without the old file's saves. A copy of the
// file as it was when the log started (a backup put back after the crash)
// is the file the log continues: it starts as the killed program left the
// database, every save in it.
TEST(Reliability, AStartMeetingTheLogOfTheFileThatHadTheNameOpensOneWholeStateOrNone) {
    struct Otra {
        const char* nombre;
        bool copiaDeLaBase;  // byte for byte the file the log started on
    };
    const CarpetaDemo plantilla;
    const CarpetaDemo ajena;  // another installation's demo database
    for (const Camino& camino : kCaminos) {
        for (const Otra& otra : {Otra{"a copy of the file as it was before the saves", true},
                                 Otra{"another demo database", false}}) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + otra.nombre);
            const CarpetaDemo carpeta(plantilla);
            const QStringList parametros = ParametrosDelCamino(carpeta, camino.porOdbc);
            const std::vector<GrabadaInformada> viejas = TresGrabacionesYMuerte(carpeta, parametros);
            ASSERT_EQ(viejas.size(), 3u);
            const QString base = carpeta.base();
            ASSERT_GT(QFileInfo(base + QStringLiteral("-wal")).size(), 0);
            ASSERT_EQ(::rename(QFile::encodeName(base).constData(),
                               QFile::encodeName(carpeta.ruta() + QStringLiteral("/ANTERIOR.db")).constData()),
                      0);
            ASSERT_TRUE(QFile::copy(otra.copiaDeLaBase ? plantilla.base() : ajena.base(), base));
            if (otra.copiaDeLaBase) {
                const std::vector<GrabadaInformada> nueva = UnaGrabacion(carpeta, parametros);
                const QStringList faltas = RevisaLibro(base) + RevisaGrabadas(base, viejas) + RevisaGrabadas(base, nueva);
                EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
                continue;
            }
            const QByteArray archivo = ReadFile(base);
            const QByteArray registro = ReadFile(base + QStringLiteral("-wal"));
            Grabador inicio(carpeta, PorOrdenes(), parametros);
            inicio.inicia();
            EXPECT_TRUE(inicio.terminaSolo(kPlazoMs)) << inicio.salida().toStdString();
            EXPECT_EQ(inicio.cuenta(QStringLiteral("LISTO")), 0) << inicio.salida().toStdString();
            EXPECT_TRUE(inicio.salida().contains(QStringLiteral("no corresponde a este archivo")))
                << inicio.salida().toStdString();
            EXPECT_EQ(ReadFile(base), archivo);
            EXPECT_EQ(ReadFile(base + QStringLiteral("-wal")), registro);
        }
    }
}

}  // namespace
}  // namespace qz::test
