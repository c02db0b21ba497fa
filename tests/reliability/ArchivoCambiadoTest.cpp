// The database file deleted, replaced, emptied or overwritten while the
// program runs: the next save is not reported done (no witness offered), the
// cashier is told which file, and the entry is in no file.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace qz::test {
namespace {

struct Cambio {
    const char* nombre;
    std::function<void(const QString& base, const QString& otra)> hace;
};

TEST(Reliability, ASaveIntoADatabaseFileChangedUnderTheProgramIsNotReportedDone) {
    const Cambio cambios[] = {
        {"deleted", [](const QString& base, const QString&) { ASSERT_TRUE(QFile::remove(base)); }},
        {"replaced by another file",
         [](const QString& base, const QString& otra) {
             ASSERT_EQ(::rename(QFile::encodeName(otra).constData(), QFile::encodeName(base).constData()), 0);
         }},
        {"emptied", [](const QString& base, const QString&) { ASSERT_EQ(::truncate(QFile::encodeName(base).constData(), 0), 0); }},
        {"overwritten with no database",
         [](const QString& base, const QString&) {
             QFile f(base);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(65536, 'x'));
         }},
    };
    const CarpetaDemo plantilla;
    for (const Cambio& cambio : cambios) {
        SCOPED_TRACE(cambio.nombre);
        const CarpetaDemo carpeta(plantilla);
        const QString otra = carpeta.ruta() + QStringLiteral("/OTRA.db");
        ASSERT_TRUE(QFile::copy(plantilla.base(), otra));
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
        Grabador grabador(carpeta, entorno);
        grabador.inicia();
        ASSERT_TRUE(grabador.espera(60000, QStringLiteral("LISTO"))) << grabador.salida().toStdString();
        grabador.ordena("GRABAR");
        ASSERT_TRUE(grabador.espera(60000, QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
        const qsizetype antes = grabador.lineas().size();

        cambio.hace(carpeta.base(), otra);
        grabador.ordena("GRABAR");
        ASSERT_TRUE(grabador.espera(60000, QStringLiteral("NO GRABADA"))) << grabador.salida().toStdString();
        grabador.ordena("FIN");
        grabador.terminaSolo(30000);

        const QStringList despues = grabador.lineas().mid(antes);
        QString clave;  // the voucher of the refused save
        bool nombrado = false;
        for (const QString& l : despues) {
            EXPECT_FALSE(l.startsWith(QStringLiteral("GRABADA"))) << l.toStdString();
            if (l.startsWith(QStringLiteral("GRABANDO"))) clave = l.section(u' ', 1, 4);
            nombrado = nombrado || (l.startsWith(QStringLiteral("MENSAJE")) && l.contains(carpeta.base()));
        }
        EXPECT_TRUE(nombrado) << "no message named the file:\n" << grabador.salida().toStdString();
        ASSERT_FALSE(clave.isEmpty());
        if (QString::fromLatin1(cambio.nombre) == QLatin1String("replaced by another file")) {
            const QStringList k = clave.split(u' ');
            EXPECT_EQ(BaseCruda(carpeta.base())
                          .valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = '%1' AND Sucursal = '%2' "
                                                "AND Numero = '%3' AND letra = '%4'")
                                     .arg(k.value(0), k.value(1), k.value(2), k.value(3))),
                      QStringLiteral("0"));
        }
    }
}

}  // namespace
}  // namespace qz::test
