// The database file deleted, replaced, emptied, overwritten or cut short
// while the program runs, on the embedded engine and over the SQLite ODBC
// driver: the next save is not reported done (no witness offered), the
// cashier is told which file, and the entry is in no file. A file deleted or
// replaced leaves no log behind to be read as the log of the file put at its
// path: that file holds neither save.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/support/OdbcDrivers.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace qz::test {
namespace {

struct Cambio {
    const char* nombre;
    std::function<void(const QString& base, const QString& otra)> hace;
};

void Corta(const QString& base, qint64 largo) { ASSERT_EQ(::truncate(QFile::encodeName(base).constData(), largo), 0); }

// Whether the file at the path holds the entry of a voucher.
QString AsientosDe(const QString& base, const QString& clave) {
    const QStringList k = clave.split(u' ');
    return BaseCruda(base).valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = '%1' AND Sucursal = '%2' "
                                                "AND Numero = '%3' AND letra = '%4'")
                                     .arg(k.value(0), k.value(1), k.value(2), k.value(3)));
}

TEST(Reliability, ASaveIntoADatabaseFileChangedUnderTheProgramIsNotReportedDone) {
    constexpr int kPagina = 4096;
    const Cambio cambios[] = {
        {"deleted", [](const QString& base, const QString&) { ASSERT_TRUE(QFile::remove(base)); }},
        {"replaced by another file",
         [](const QString& base, const QString& otra) {
             ASSERT_EQ(::rename(QFile::encodeName(otra).constData(), QFile::encodeName(base).constData()), 0);
         }},
        {"emptied", [](const QString& base, const QString&) { Corta(base, 0); }},
        {"overwritten with no database",
         [](const QString& base, const QString&) {
             QFile f(base);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(65536, 'x'));
         }},
        {"cut to half", [](const QString& base, const QString&) { Corta(base, QFileInfo(base).size() / 2); }},
        {"cut to one page", [](const QString& base, const QString&) { Corta(base, kPagina); }},
        {"cut by its last ten pages",
         [](const QString& base, const QString&) { Corta(base, QFileInfo(base).size() - 10 * kPagina); }},
    };
    const CarpetaDemo plantilla;
    for (const bool porOdbc : {false, true}) {
        for (const Cambio& cambio : cambios) {
            SCOPED_TRACE(std::string(cambio.nombre) + (porOdbc ? ", over the SQLite ODBC driver" : ", embedded"));
            const CarpetaDemo carpeta(plantilla);
            if (porOdbc) {
                const QString falla = PreparaCaminoSqliteOdbc(carpeta.ruta());
                ASSERT_TRUE(falla.isEmpty()) << falla.toStdString();
            }
            const QString otra = carpeta.ruta() + QStringLiteral("/OTRA.db");
            ASSERT_TRUE(QFile::copy(plantilla.base(), otra));
            QProcessEnvironment entorno;
            entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
            Grabador grabador(carpeta, entorno, porOdbc ? ParametrosOdbc(carpeta) : ParametrosDemo());
            grabador.inicia();
            ASSERT_TRUE(grabador.espera(60000, QStringLiteral("LISTO"))) << grabador.salida().toStdString();
            grabador.ordena("GRABAR");
            ASSERT_TRUE(grabador.espera(60000, QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
            ASSERT_EQ(grabador.grabadas().size(), 1u);
            const QString primera = grabador.grabadas().front().clave();
            const qsizetype antes = grabador.lineas().size();

            cambio.hace(carpeta.base(), otra);
            grabador.ordena("GRABAR");
            ASSERT_TRUE(grabador.espera(60000, QStringLiteral("NO GRABADA"))) << grabador.salida().toStdString();
            grabador.ordena("FIN");
            grabador.terminaSolo(30000);

            const QStringList despues = grabador.lineas().mid(antes);
            QString clave;  // the voucher of the refused save
            QString mensaje;
            for (const QString& l : despues) {
                EXPECT_FALSE(l.startsWith(QStringLiteral("GRABADA"))) << l.toStdString();
                if (l.startsWith(QStringLiteral("GRABANDO"))) clave = l.section(u' ', 1, 4);
                if (mensaje.isEmpty() && l.startsWith(QStringLiteral("MENSAJE")) && l.contains(carpeta.base())) mensaje = l;
            }
            EXPECT_FALSE(mensaje.isEmpty()) << "no message named the file:\n" << grabador.salida().toStdString();
            ASSERT_FALSE(clave.isEmpty());

            const QString como = QString::fromLatin1(cambio.nombre);
            if (como == QLatin1String("deleted") || como == QLatin1String("replaced by another file")) {
                EXPECT_TRUE(mensaje.contains(QStringLiteral("dejó vacío"))) << mensaje.toStdString();
                if (!QFileInfo::exists(carpeta.base())) {  // a copy put back
                    ASSERT_TRUE(QFile::copy(plantilla.base(), carpeta.base()));
                }
                EXPECT_EQ(BaseCruda(carpeta.base()).valor(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
                EXPECT_EQ(AsientosDe(carpeta.base(), primera), QStringLiteral("0")) << "the old file's log was read";
                EXPECT_EQ(AsientosDe(carpeta.base(), clave), QStringLiteral("0"));
            }
        }
    }
}

}  // namespace
}  // namespace qz::test
