// The write-ahead log beside the database file (DEMO.db-wal), on the
// embedded engine and over the SQLite ODBC driver: a file whose log
// completes it starts and saves.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"
#include "tests/support/OdbcDrivers.h"

#include "outside/data/sqlite/WriteAheadLog.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qz::test {
namespace {

constexpr int kPagina = 4096;

struct Camino {
    const char* nombre;
    bool porOdbc;
};
constexpr Camino kCaminos[] = {{"embedded", false}, {"over the SQLite ODBC driver", true}};

// A folder of its own, copied from the template, ready for the road.
std::unique_ptr<CarpetaDemo> CarpetaPara(const CarpetaDemo& plantilla, const Camino& camino) {
    auto carpeta = std::make_unique<CarpetaDemo>(plantilla);
    if (camino.porOdbc) {
        const QString falla = PreparaCaminoSqliteOdbc(carpeta->ruta());
        EXPECT_TRUE(falla.isEmpty()) << falla.toStdString();
    }
    return carpeta;
}

QStringList Parametros(const CarpetaDemo& carpeta, const Camino& camino) {
    return camino.porOdbc ? ParametrosOdbc(carpeta) : ParametrosDemo();
}

// One save through the helper, which then ends by itself: what it reported.
std::vector<GrabadaInformada> UnaGrabacion(const CarpetaDemo& carpeta, const Camino& camino) {
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
    Grabador grabador(carpeta, entorno, Parametros(carpeta, camino));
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
        const auto carpeta = CarpetaPara(plantilla, camino);
        CheckpointCortado(carpeta->base());
        const std::vector<GrabadaInformada> grabadas = UnaGrabacion(*carpeta, camino);
        EXPECT_EQ(grabadas.size(), 1u);
        const QStringList faltas = RevisaLibro(carpeta->base()) + RevisaGrabadas(carpeta->base(), grabadas);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
        EXPECT_EQ(BaseCruda(carpeta->base()).valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'relleno'")),
                  QStringLiteral("60"));
    }
}

}  // namespace
}  // namespace qz::test
