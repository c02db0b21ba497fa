// The helper of the crash test on the road to a server over ODBC: the SQLite
// ODBC driver, named in the installation's kx000tm.ini, on a shared file.
// A run of a few saves ends by itself; runs killed in the middle of a save
// leave whole entries only, and every save the helper reported.

#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"
#include "tests/support/OdbcDrivers.h"

#include <gtest/gtest.h>

namespace qz::test {
namespace {

TEST(Reliability, OverTheSqliteOdbcDriverEverySaveIsWholeAndReported) {
    constexpr int kGrabaciones = 4;
    const CarpetaDemo carpeta;
    const QString falla = PreparaCaminoSqliteOdbc(carpeta.ruta());
    ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
    std::vector<GrabadaInformada> informadas;
    {
        // So many saves, however long they take, then the end of the orders.
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
        entorno.insert(QStringLiteral("QZ_GRABADOR_SEMILLA"), QStringLiteral("29"));
        Grabador grabador(carpeta, entorno, ParametrosOdbc(carpeta));
        grabador.inicia();
        for (int i = 0; i < kGrabaciones; ++i) grabador.ordena("GRABAR");
        grabador.ordena("FIN");
        ASSERT_TRUE(grabador.terminaSolo(kPlazoMs)) << grabador.salida().toStdString();
        ASSERT_EQ(grabador.proceso().exitCode(), 0) << grabador.salida().toStdString();
        ASSERT_TRUE(grabador.ultima().startsWith(QStringLiteral("FIN"))) << grabador.salida().toStdString();
        EXPECT_EQ(grabador.cuenta(QStringLiteral("MENSAJE")), 0) << grabador.salida().toStdString();
        EXPECT_EQ(grabador.cuenta(QStringLiteral("NO GRABADA")), 0) << grabador.salida().toStdString();
        informadas = grabador.grabadas();
        EXPECT_EQ(informadas.size(), static_cast<size_t>(kGrabaciones)) << grabador.salida().toStdString();
    }
    QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), informadas);
    ASSERT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();

    // Killed a few milliseconds into a save, at a different moment each time.
    for (const int demoraMs : {0, 2, 5, 10}) {
        SCOPED_TRACE(demoraMs);
        Grabador grabador(carpeta, {}, ParametrosOdbc(carpeta));
        grabador.inicia();
        ASSERT_TRUE(grabador.espera(kPlazoMs, QStringLiteral("GRABANDO"))) << grabador.salida().toStdString();
        grabador.espera(demoraMs);
        grabador.mata();
        for (const GrabadaInformada& g : grabador.grabadas()) informadas.push_back(g);
        faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), informadas);
        ASSERT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << grabador.salida().toStdString();
    }
}

}  // namespace
}  // namespace qz::test
