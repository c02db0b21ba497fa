// The database file deleted, replaced, emptied, overwritten or cut short
// while the program runs, on the embedded engine and over the SQLite ODBC
// driver: the next save is not reported done (no witness offered), the
// cashier is told what happened to which file and offered at once to go on
// with the file now at the path, and the entry is in no file. A file deleted
// or replaced leaves no log behind to be read as the log of the file put at
// its path: that file holds neither save.

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"
#include "tests/support/OdbcDrivers.h"

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace qz::test {
namespace {

struct Cambio {
    const char* nombre;
    std::function<void(const QString& base, const QString& otra)> hace;
    const char* relato;  // what the message says happened to the file
};

const QString kOferta = QStringLiteral("MENSAJE Conexión a la base de datos|");

// Words of the engine or of the data components that would reach a box untranslated.
bool TieneIngles(const QString& texto) {
    for (const char* palabra : {"malformed", "database", "disk image", "Operation", "not allowed", "object is",
                                "cannot", "failed", "Unspecified", "error"})
        if (texto.contains(QLatin1String(palabra))) return true;
    return false;
}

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
        {"deleted", [](const QString& base, const QString&) { ASSERT_TRUE(QFile::remove(base)); }, "fue borrado"},
        {"replaced by another file",
         [](const QString& base, const QString& otra) {
             ASSERT_EQ(::rename(QFile::encodeName(otra).constData(), QFile::encodeName(base).constData()), 0);
         },
         "fue reemplazado por otro archivo"},
        {"emptied", [](const QString& base, const QString&) { Corta(base, 0); }, "fue vaciado o sobrescrito"},
        {"overwritten with no database",
         [](const QString& base, const QString&) {
             QFile f(base);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(65536, 'x'));
         },
         "fue vaciado o sobrescrito"},
        {"cut to half", [](const QString& base, const QString&) { Corta(base, QFileInfo(base).size() / 2); },
         "fue recortado (tiene "},
        {"cut to one page", [](const QString& base, const QString&) { Corta(base, kPagina); },
         "fue recortado (tiene 4096 bytes"},
        {"cut by its last ten pages",
         [](const QString& base, const QString&) { Corta(base, QFileInfo(base).size() - 10 * kPagina); },
         "fue recortado (tiene "},
    };
    const CarpetaDemo plantilla;
    for (const bool porOdbc : {false, true}) {
        for (const Cambio& cambio : cambios) {
            SCOPED_TRACE(std::string(cambio.nombre) + (porOdbc ? ", over the SQLite ODBC driver" : ", embedded"));
            const CarpetaDemo carpeta(plantilla);
            const QStringList parametros = ParametrosDelCamino(carpeta, porOdbc);
            const QString otra = carpeta.ruta() + QStringLiteral("/OTRA.db");
            ASSERT_TRUE(QFile::copy(plantilla.base(), otra));
            QProcessEnvironment entorno;
            entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
            Grabador grabador(carpeta, entorno, parametros);
            grabador.inicia();
            ASSERT_TRUE(grabador.espera(kPlazoMs, QStringLiteral("LISTO"))) << grabador.salida().toStdString();
            grabador.ordena("GRABAR");
            ASSERT_TRUE(grabador.espera(kPlazoMs, QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
            ASSERT_EQ(grabador.grabadas().size(), 1u);
            const QString primera = grabador.grabadas().front().clave();
            const qsizetype antes = grabador.lineas().size();

            cambio.hace(carpeta.base(), otra);
            grabador.ordena("GRABAR");
            // The helper's No to the offer ends the program.
            ASSERT_TRUE(grabador.terminaSolo(kPlazoMs)) << grabador.salida().toStdString();

            const QStringList despues = grabador.lineas().mid(antes);
            QString clave;  // the voucher of the refused save
            QStringList mensajes;
            for (const QString& l : despues) {
                EXPECT_FALSE(l.startsWith(QStringLiteral("GRABADA"))) << l.toStdString();
                if (l.startsWith(QStringLiteral("GRABANDO"))) clave = l.section(u' ', 1, 4);
                if (l.startsWith(QStringLiteral("MENSAJE"))) mensajes << l;
            }
            ASSERT_FALSE(clave.isEmpty());
            // One box: what happened to which file, and the offer to go on with the file now there.
            ASSERT_EQ(mensajes.size(), 1) << grabador.salida().toStdString();
            const QString& mensaje = mensajes.front();
            EXPECT_TRUE(mensaje.startsWith(kOferta + QStringLiteral("El archivo de la base de datos \"%1\" %2")
                                                        .arg(carpeta.base(), QString::fromUtf8(cambio.relato))))
                << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QStringLiteral("no se grabó nada"))) << mensaje.toStdString();
            EXPECT_FALSE(TieneIngles(mensaje)) << mensaje.toStdString();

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

// The outcome of the order just given: the helper's next line that begins
// with GRABADA or NO GRABADA (empty when none came in time), from line `desde` on.
QString Resultado(Grabador& grabador, qsizetype desde, int ms = kPlazoMs) {
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        for (qsizetype i = desde; i < grabador.lineas().size(); ++i) {
            const QString& l = grabador.lineas()[i];
            if (l.startsWith(QStringLiteral("GRABADA")) || l.startsWith(QStringLiteral("NO GRABADA"))) return l;
        }
        if (reloj.elapsed() >= ms || grabador.proceso().state() == QProcess::NotRunning) return {};
        grabador.espera(50);
    }
}

// Waits until the helper, after line `desde`, asked whether to go on with
// the file now at the path, or saved; false when it did neither in time.
bool PreguntaOGraba(Grabador& grabador, qsizetype desde) {
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        for (qsizetype i = desde; i < grabador.lineas().size(); ++i) {
            const QString& l = grabador.lineas()[i];
            if (l.startsWith(QStringLiteral("GRABADA")) || l.startsWith(QStringLiteral("MENSAJE Conexión a la base de datos|")))
                return true;
        }
        if (reloj.elapsed() >= kPlazoMs || grabador.proceso().state() == QProcess::NotRunning) return false;
        grabador.espera(50);
    }
}

// One order and its outcome.
QString Ordena(Grabador& grabador, const QByteArray& orden) {
    const qsizetype desde = grabador.lineas().size();
    grabador.ordena(orden);
    return Resultado(grabador, desde);
}

// The boxes the helper showed from line `desde` on.
QStringList Mensajes(const Grabador& grabador, qsizetype desde) {
    QStringList mensajes;
    for (const QString& l : grabador.lineas().mid(desde))
        if (l.startsWith(QStringLiteral("MENSAJE"))) mensajes << l;
    return mensajes;
}

QProcessEnvironment PorOrdenes(bool reconecta, bool sinNuevo = false) {
    QProcessEnvironment entorno;
    if (sinNuevo) entorno.insert(QStringLiteral("QZ_GRABADOR_SIN_NUEVO"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("QZ_GRABADOR_RECONECTA"), reconecta ? QStringLiteral("1") : QStringLiteral("0"));
    return entorno;
}

// A save refused because the database file was replaced (or deleted and
// another put there at once): nothing more is saved until the user agreed,
// in a question that names the file, to go on with the file now at the
// path, and the voucher number is then proposed anew from that file. No to
// the question ends the program, the file now there untouched.
TEST(Reliability, AfterASaveRefusedForAChangedFileNothingIsSavedUntilTheUserAgreesToTheFileNowThere) {
    const Cambio cambios[] = {
        {"replaced by another file",
         [](const QString& base, const QString& otra) {
             ASSERT_EQ(::rename(QFile::encodeName(otra).constData(), QFile::encodeName(base).constData()), 0);
         },
         "fue reemplazado por otro archivo"},
        {"deleted, another put there at once",
         [](const QString& base, const QString& otra) {
             ASSERT_TRUE(QFile::remove(base));
             ASSERT_TRUE(QFile::copy(otra, base));
         },
         "fue reemplazado por otro archivo"},
    };
    const CarpetaDemo plantilla;
    for (const bool porOdbc : {false, true}) {
        for (const Cambio& cambio : cambios) {
            for (const bool sigue : {true, false}) {
                SCOPED_TRACE(std::string(cambio.nombre) + (porOdbc ? ", over the SQLite ODBC driver" : ", embedded") +
                             (sigue ? ", the user goes on" : ", the user closes"));
                const CarpetaDemo carpeta(plantilla);
                const QStringList parametros = ParametrosDelCamino(carpeta, porOdbc);
                const QString otra = carpeta.ruta() + QStringLiteral("/OTRA.db");
                ASSERT_TRUE(QFile::copy(plantilla.base(), otra));
                // The cashier presses "Grabar" again, without "Nuevo".
                Grabador grabador(carpeta, PorOrdenes(sigue, true), parametros);
                grabador.inicia();
                ASSERT_TRUE(grabador.espera(kPlazoMs, QStringLiteral("LISTO"))) << grabador.salida().toStdString();
                ASSERT_TRUE(Ordena(grabador, "GRABAR").startsWith(QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
                const QString enLaOtra = BaseCruda(otra).valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS"));

                cambio.hace(carpeta.base(), otra);
                // The refused save asks at once, telling what happened to the file.
                const qsizetype desde = grabador.lineas().size();
                const QString refusada = Ordena(grabador, "GRABAR");
                const QStringList mensajes = Mensajes(grabador, desde);
                ASSERT_FALSE(mensajes.isEmpty()) << grabador.salida().toStdString();
                EXPECT_TRUE(mensajes.front().startsWith(kOferta + QStringLiteral("El archivo de la base de datos \"%1\" %2")
                                                                      .arg(carpeta.base(), QString::fromUtf8(cambio.relato))))
                    << mensajes.front().toStdString();
                if (!sigue) {
                    EXPECT_TRUE(refusada.isEmpty()) << refusada.toStdString();
                    grabador.terminaSolo(kPlazoMs);
                    EXPECT_EQ(grabador.proceso().state(), QProcess::NotRunning);
                    EXPECT_EQ(grabador.cuenta(QStringLiteral("GRABADA")), 1) << grabador.salida().toStdString();
                    EXPECT_EQ(BaseCruda(carpeta.base()).valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")), enLaOtra);
                    continue;
                }
                EXPECT_TRUE(refusada.startsWith(QStringLiteral("NO GRABADA"))) << grabador.salida().toStdString();
                // The next "Grabar" proposes the number anew, from the file now there, and tells it.
                const qsizetype luego = grabador.lineas().size();
                EXPECT_TRUE(Ordena(grabador, "GRABAR").startsWith(QStringLiteral("NO GRABADA"))) << grabador.salida().toStdString();
                const QString propuesta = Mensajes(grabador, luego).join(u'\n');
                EXPECT_TRUE(propuesta.contains(QStringLiteral("se propuso desde él el número"))) << propuesta.toStdString();
                EXPECT_FALSE(propuesta.contains(kOferta)) << propuesta.toStdString();
                const qsizetype antes = grabador.grabadas().size();
                EXPECT_TRUE(Ordena(grabador, "GRABAR").startsWith(QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
                grabador.ordena("FIN");
                EXPECT_TRUE(grabador.terminaSolo(kPlazoMs));
                const std::vector<GrabadaInformada> todas = grabador.grabadas();
                const std::vector<GrabadaInformada> despues(todas.begin() + antes, todas.end());
                ASSERT_EQ(despues.size(), 1u);
                // The file now there had none of the old file's saves: its next number again.
                EXPECT_EQ(despues.front().numero, todas.front().numero);
                const QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), despues);
                EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
            }
        }
    }
}

// Two workstations on one file; B saves; a copy of the file taken before
// B's save is renamed over the path; then each saves in turn. Neither
// workstation's connection writes into the file now at the path until its
// user agreed; B's save, which only the log held, goes into the file it was
// made in, not into the copy; and every save reported done afterwards is in
// the file at the path.
TEST(Reliability, TwoWorkstationsAndAReplacedFileLoseNoSaveReportedDone) {
    const CarpetaDemo plantilla;
    for (const bool porOdbc : {false, true}) {
        SCOPED_TRACE(porOdbc ? "over the SQLite ODBC driver" : "embedded");
        const CarpetaDemo carpeta(plantilla);
        const QStringList parametros = ParametrosDelCamino(carpeta, porOdbc);
        Grabador a(carpeta, PorOrdenes(true), parametros);
        Grabador b(carpeta, PorOrdenes(true), parametros);
        for (Grabador* g : {&a, &b}) {
            g->inicia();
            ASSERT_TRUE(g->espera(kPlazoMs, QStringLiteral("LISTO"))) << g->salida().toStdString();
        }
        const QString copia = carpeta.ruta() + QStringLiteral("/COPIA.db");
        const QString anterior = carpeta.ruta() + QStringLiteral("/ANTERIOR.db");  // another name of the file in use
        ASSERT_TRUE(QFile::copy(carpeta.base(), copia));
        ASSERT_TRUE(Ordena(b, "GRABAR").startsWith(QStringLiteral("GRABADA"))) << b.salida().toStdString();
        const std::vector<GrabadaInformada> deB = b.grabadas();
        ASSERT_EQ(::link(QFile::encodeName(carpeta.base()).constData(), QFile::encodeName(anterior).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(carpeta.base()).constData()), 0);

        // A's save meets the file replaced: A is asked, and cannot take the
        // file now at the path while B still has the old one open; then B's.
        const qsizetype desdeA = a.lineas().size();
        const qsizetype desdeB = b.lineas().size();
        a.ordena("GRABAR");
        EXPECT_TRUE(PreguntaOGraba(a, desdeA)) << a.salida().toStdString();
        EXPECT_TRUE(Ordena(b, "GRABAR").startsWith(QStringLiteral("NO GRABADA"))) << b.salida().toStdString();
        // B asks as it reads again after the refusal: its question may come after the refusal's line.
        EXPECT_TRUE(PreguntaOGraba(b, desdeB)) << b.salida().toStdString();
        EXPECT_FALSE(Resultado(a, desdeA).isEmpty()) << a.salida().toStdString();
        // Each was asked, naming the file, before it saved into the file now there.
        for (const auto& [g, desde] : {std::pair{&a, desdeA}, std::pair{&b, desdeB}}) {
            const QStringList despuesDelCambio = g->lineas().mid(desde);
            const auto primera = [&](const QString& comienzo) {
                const auto it = std::find_if(despuesDelCambio.cbegin(), despuesDelCambio.cend(),
                                             [&](const QString& l) { return l.startsWith(comienzo); });
                return it - despuesDelCambio.cbegin();
            };
            const qsizetype pregunta = primera(QStringLiteral("MENSAJE Conexión a la base de datos|"));
            const qsizetype grabada = primera(QStringLiteral("GRABADA"));
            ASSERT_LT(pregunta, despuesDelCambio.size()) << g->salida().toStdString();
            EXPECT_TRUE(despuesDelCambio[pregunta].contains(u'"' + carpeta.base() + u'"')) << despuesDelCambio[pregunta].toStdString();
            EXPECT_LT(pregunta, grabada) << g->salida().toStdString();
        }
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (Grabador* g : {&a, &a, &b, &b})
                EXPECT_TRUE(Ordena(*g, "GRABAR").startsWith(QStringLiteral("GRABADA"))) << g->salida().toStdString();
        for (Grabador* g : {&a, &b}) {
            g->ordena("FIN");
            EXPECT_TRUE(g->terminaSolo(kPlazoMs)) << g->salida().toStdString();
        }
        std::vector<GrabadaInformada> despues = a.grabadas();
        for (const GrabadaInformada& g : b.grabadas())
            if (g.clave() != deB.front().clave()) despues.push_back(g);
        EXPECT_GE(despues.size(), 8u);
        QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), despues);
        EXPECT_TRUE(faltas.isEmpty()) << "the file at the path: " << faltas.join(u'\n').toStdString();
        faltas = RevisaLibro(anterior) + RevisaGrabadas(anterior, deB);
        EXPECT_TRUE(faltas.isEmpty()) << "the file B saved into: " << faltas.join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace qz::test
