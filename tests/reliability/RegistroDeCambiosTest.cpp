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

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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
std::vector<GrabadaInformada> UnaGrabacion(const CarpetaDemo& carpeta, const QStringList& parametros) {
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
    Grabador grabador(carpeta, entorno, parametros);
    grabador.inicia();
    EXPECT_TRUE(grabador.espera(60000, QStringLiteral("LISTO"))) << grabador.salida().toStdString();
    grabador.ordena("GRABAR");
    EXPECT_TRUE(grabador.espera(60000, QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
    grabador.ordena("FIN");
    EXPECT_TRUE(grabador.terminaSolo(30000)) << grabador.salida().toStdString();
    EXPECT_EQ(grabador.cuenta(QStringLiteral("MENSAJE")), 0) << grabador.salida().toStdString();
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

// The number of entries of a voucher in the file.
QString EntradasDe(const QString& base, const GrabadaInformada& g) {
    return BaseCruda(base).valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = '%1' AND Sucursal = '%2' "
                                                "AND Numero = '%3' AND letra = '%4'")
                                     .arg(g.tc, g.sucursal, g.numero, g.letra));
}

// The program saves, and is killed: its log keeps the saves. The file is
// moved aside and another put at the path. The next start says which files
// to move and writes nothing; once they are moved, the file put there starts
// as itself, without the old file's saves.
TEST(Reliability, AStartMeetingTheLogOfTheFileThatHadTheNameRefusesItAndWritesNothing) {
    struct Otra {
        const char* nombre;
        bool mismaClave;  // the file put there shares the installation's key: the program can start on it
    };
    const CarpetaDemo plantilla;
    const CarpetaDemo ajena;  // another installation's demo database
    for (const Camino& camino : kCaminos) {
        for (const Otra& otra : {Otra{"a copy of the file as it was before the saves", true},
                                 Otra{"another demo database", false}}) {
            SCOPED_TRACE(std::string(camino.nombre) + ", " + otra.nombre);
            const CarpetaDemo carpeta(plantilla);
            const QStringList parametros = ParametrosDelCamino(carpeta, camino.porOdbc);
            QProcessEnvironment entorno;
            entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
            std::vector<GrabadaInformada> viejas;
            {
                Grabador grabador(carpeta, entorno, parametros);
                grabador.inicia();
                ASSERT_TRUE(grabador.espera(60000, QStringLiteral("LISTO"))) << grabador.salida().toStdString();
                for (int i = 0; i < 3; ++i) {
                    grabador.ordena("GRABAR");
                    ASSERT_TRUE(grabador.espera(60000, QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
                }
                grabador.mata();
                viejas = grabador.grabadas();
            }
            const QString base = carpeta.base();
            ASSERT_GT(QFileInfo(base + QStringLiteral("-wal")).size(), 0);
            ASSERT_EQ(::rename(QFile::encodeName(base).constData(),
                               QFile::encodeName(carpeta.ruta() + QStringLiteral("/ANTERIOR.db")).constData()),
                      0);
            ASSERT_TRUE(QFile::copy(otra.mismaClave ? plantilla.base() : ajena.base(), base));
            const QByteArray archivo = ReadFile(base);
            const QByteArray registro = ReadFile(base + QStringLiteral("-wal"));

            Grabador inicio(carpeta, entorno, parametros);
            inicio.inicia();
            EXPECT_FALSE(inicio.espera(60000, QStringLiteral("LISTO"))) << inicio.salida().toStdString();
            EXPECT_TRUE(inicio.salida().contains(QStringLiteral("no corresponde a este archivo")))
                << inicio.salida().toStdString();
            EXPECT_EQ(ReadFile(base), archivo);
            EXPECT_EQ(ReadFile(base + QStringLiteral("-wal")), registro);
            if (!otra.mismaClave) continue;

            for (const char* sufijo : {"-wal", "-shm"}) QFile::remove(base + QString::fromLatin1(sufijo));
            const std::vector<GrabadaInformada> nueva = UnaGrabacion(carpeta, parametros);
            const QStringList faltas = RevisaLibro(base) + RevisaGrabadas(base, nueva);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
            // The old saves' numbers are free again in the file put there; the new save took the first.
            for (const GrabadaInformada& g : viejas) {
                if (g.clave() == nueva.front().clave()) continue;
                EXPECT_EQ(EntradasDe(base, g), QStringLiteral("0")) << g.clave().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace qz::test
