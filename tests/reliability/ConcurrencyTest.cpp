// Several workstations saving transfers of the same voucher type into one
// database at once, and a save meeting a lock another program holds.
//
// QZ_CONCURRENCY_SAVES: how many saves each of the eight helpers makes (default 12).

#include "tests/reliability/BaseCruda.h"
#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"
#include "tests/support/OdbcDrivers.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace qz::test {
namespace {

constexpr int kPuestos = 8;

// The numbers a helper was told ("RENUMERADO <suc num letra>", the box that
// follows a save) that are not the number of the save reported right after
// ("GRABADA <tc> <suc> <num> <letra> ..."; a wait for another workstation's
// lock may be told in between): a number is told only once its transfer is
// saved, and as it was saved.
QStringList NumerosDichosQueNoSeGrabaron(const QStringList& lineas) {
    const auto esEspera = [](const QString& l) {
        return l.startsWith(QStringLiteral("ESPERANDO ")) || l.startsWith(QStringLiteral("ESPERA TERMINADA "));
    };
    QStringList otros;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (!lineas[i].startsWith(QStringLiteral("RENUMERADO "))) continue;
        const QString dicho = lineas[i].mid(11).remove(u' ');
        qsizetype siguiente = i + 1;
        while (siguiente < lineas.size() && esEspera(lineas[siguiente])) ++siguiente;
        const QStringList grabada = lineas.value(siguiente).split(u' ');
        if (grabada.size() < 5 || grabada[0] != QLatin1String("GRABADA") || grabada[2] + grabada[3] + grabada[4] != dicho)
            otros << lineas[i] + QStringLiteral(" / ") + lineas.value(siguiente);
    }
    return otros;
}

// Eight helpers saving into one file, so many saves each, on the embedded
// engine or over the SQLite ODBC driver: every save reported is there once,
// and none is refused for what the other workstations do to the file. They
// start saving together, once all are ready, however long the starts took.
void OchoPuestosALaVez(bool porOdbc) {
    const int grabaciones = EnteroDelEntorno("QZ_CONCURRENCY_SAVES", 12);
    CarpetaDemo carpeta;
    const QStringList parametros = ParametrosDelCamino(carpeta, porOdbc);
    std::vector<std::unique_ptr<Grabador>> puestos;
    for (int i = 0; i < kPuestos; ++i) {
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
        entorno.insert(QStringLiteral("QZ_GRABADOR_SEMILLA"), QString::number(1000 + i));
        puestos.push_back(std::make_unique<Grabador>(carpeta, entorno, parametros));
    }
    for (auto& p : puestos) p->inicia();
    for (auto& p : puestos) ASSERT_TRUE(p->espera(kPlazoMs, QStringLiteral("LISTO"))) << p->salida().toStdString();
    QElapsedTimer reloj;
    reloj.start();
    for (auto& p : puestos) {
        for (int i = 0; i < grabaciones; ++i) p->ordena("GRABAR");
        p->ordena("FIN");
    }
    std::vector<GrabadaInformada> informadas;
    int renumeradas = 0;
    int noGrabadas = 0;
    QStringList numerosTomados;  // saves refused because another workstation took the proposed number
    QStringList archivoCambiado;  // saves refused as if the file had been changed under the program
    QStringList otroNumero;  // a number told that is not the one the save that follows it reported
    for (auto& p : puestos) {
        ASSERT_TRUE(p->terminaSolo(kPlazoMs)) << "a helper did not end:\n" << p->salida().toStdString();
        ASSERT_EQ(p->proceso().exitCode(), 0) << p->salida().toStdString();
        ASSERT_TRUE(p->ultima().startsWith(QStringLiteral("FIN"))) << p->salida().toStdString();
        for (const GrabadaInformada& g : p->grabadas()) informadas.push_back(g);
        renumeradas += p->cuenta(QStringLiteral("RENUMERADO"));
        noGrabadas += p->cuenta(QStringLiteral("NO GRABADA"));
        for (const QString& l : p->lineas())
            if (l.startsWith(QStringLiteral("MENSAJE")) && (l.contains(QStringLiteral("Comprobante registrado")) ||
                                                            l.contains(QStringLiteral("ya fue Cargado"))))
                numerosTomados << l;
        for (const QString& l : p->lineas())
            if (l.startsWith(QStringLiteral("MENSAJE")) && l.contains(QStringLiteral("mientras el programa lo tenía abierto")))
                archivoCambiado << l;
        otroNumero += NumerosDichosQueNoSeGrabaron(p->lineas());
    }
    std::printf("%s: %zu saves, %d renumbered, %d not saved in %lld ms\n", porOdbc ? "over ODBC" : "embedded",
                informadas.size(), renumeradas, noGrabadas, static_cast<long long>(reloj.elapsed()));
    // The number each form proposed was often taken by another workstation
    // before its "Grabar": the form moves on to the next free one by itself.
    EXPECT_TRUE(numerosTomados.isEmpty()) << numerosTomados.size() << " refused, the first: "
                                          << numerosTomados.value(0).toStdString();
    // The other workstations' checkpoints leave the file shorter than its
    // header says while the pages are in the log: nothing was changed.
    EXPECT_TRUE(archivoCambiado.isEmpty()) << archivoCambiado.size() << " refused, the first: "
                                           << archivoCambiado.value(0).toStdString();
    EXPECT_TRUE(otroNumero.isEmpty()) << otroNumero.join(u'\n').toStdString();
    const QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), informadas);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
    EXPECT_GE(informadas.size(), static_cast<size_t>(kPuestos));
    // A number another workstation saved meanwhile was replaced inside the
    // save's transaction, holding the file's write lock: saves went through
    // that road, and none met a number already taken (2627) and was tried
    // again.
    EXPECT_GT(renumeradas, 0);
    BaseCruda db(carpeta.base());
    EXPECT_EQ(db.valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Error = 2627")).toInt(), 0);
}

TEST(Reliability, EightWorkstationsSavingAtOnceNeverShareANumberNorLoseASave) { OchoPuestosALaVez(false); }

TEST(Reliability, OverTheSqliteOdbcDriverEightWorkstationsSavingAtOnceNeverShareANumberNorLoseASave) {
    OchoPuestosALaVez(true);
}

// Another program keeps the database's write lock (a write transaction left
// open) for longer than the command time-out: the program shows that it
// waits, the save gives up with a clear message after the time-out, writes
// nothing, and saves once the lock is gone. The same on the embedded engine
// and through SQLite's ODBC driver.
void GrabaContraUnBloqueo(bool porOdbc) {
    constexpr int kTiempoDeEspera = 5;
    CarpetaDemo carpeta;
    carpeta.fijaTiempoDeEspera(kTiempoDeEspera);
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("QZ_GRABADOR_ORDENES"), QStringLiteral("1"));
    Grabador grabador(carpeta, entorno, ParametrosDelCamino(carpeta, porOdbc));
    grabador.inicia();
    ASSERT_TRUE(grabador.espera(kPlazoMs, QStringLiteral("LISTO"))) << grabador.salida().toStdString();

    const auto antes = BaseCruda(carpeta.base()).filas(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM MV_ASIENTOS), (SELECT COUNT(*) FROM V_MV_CTROL_CPTE), "
                       "(SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ')"));
    {
        BaseCruda otro(carpeta.base());
        otro.ejecuta(QStringLiteral("BEGIN IMMEDIATE; UPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE CLAVE = 'PERIODO'"));
        QElapsedTimer reloj;
        reloj.start();
        grabador.ordena("GRABAR");
        const bool contesto = grabador.espera(kPlazoMs, QStringLiteral("NO GRABADA"));
        ASSERT_TRUE(contesto) << grabador.salida().toStdString();
        // Not at once: the batch waits out the time-out, once, as the helper's
        // own clock tells it; the trace of the failure does not wait again.
        EXPECT_GE(reloj.elapsed(), kTiempoDeEspera * 1000 - 100);
        QStringList esperas;
        for (const QString& l : grabador.lineas())
            if (l.startsWith(QStringLiteral("ESPERA TERMINADA "))) esperas << l;
        ASSERT_EQ(esperas.size(), 1) << grabador.salida().toStdString();
        const qint64 espero = esperas.front().section(u' ', 2).toLongLong();
        EXPECT_GE(espero, kTiempoDeEspera * 1000 - 100) << grabador.salida().toStdString();
        EXPECT_LT(espero, 2 * kTiempoDeEspera * 1000) << grabador.salida().toStdString();
        QStringList mensajes;
        for (const QString& l : grabador.lineas())
            if (l.startsWith(QStringLiteral("MENSAJE"))) mensajes << l;
        ASSERT_FALSE(mensajes.isEmpty()) << grabador.salida().toStdString();
        EXPECT_TRUE(mensajes.join(u'\n').contains(QStringLiteral("bloqueada"))) << mensajes.join(u'\n').toStdString();
        QFile log(carpeta.ruta() + QStringLiteral("/QZERR.LOG"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the failure left no trace in the error log";
        EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QStringLiteral("bloqueada")));
        // Meanwhile the cashier saw why the window did not answer.
        EXPECT_EQ(grabador.cuenta(QStringLiteral("ESPERANDO Esperando que otro puesto termine de grabar…")), 1)
            << grabador.salida().toStdString();
        EXPECT_EQ(BaseCruda(carpeta.base()).filas(QStringLiteral(
                      "SELECT (SELECT COUNT(*) FROM MV_ASIENTOS), (SELECT COUNT(*) FROM V_MV_CTROL_CPTE), "
                      "(SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RMCJ')")),
                  antes);
        otro.ejecuta(QStringLiteral("ROLLBACK"));
    }
    grabador.ordena("GRABAR");
    ASSERT_TRUE(grabador.espera(kPlazoMs, QStringLiteral("GRABADA"))) << grabador.salida().toStdString();
    grabador.ordena("FIN");
    ASSERT_TRUE(grabador.terminaSolo(kPlazoMs));
    const QStringList faltas = RevisaLibro(carpeta.base()) + RevisaGrabadas(carpeta.base(), grabador.grabadas());
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
}

TEST(Reliability, ASaveThatMeetsAHeldLockFailsWithAClearMessageAndWritesNothing) { GrabaContraUnBloqueo(false); }

TEST(Reliability, OverTheSqliteOdbcDriverASaveThatMeetsAHeldLockFailsWithAClearMessageAndWritesNothing) {
    GrabaContraUnBloqueo(true);
}

}  // namespace
}  // namespace qz::test
