// The program killed at random moments while it starts, saves transfers
// (and so, now and then, checkpoints its log) or ends normally: whatever the
// moment, the next start opens the database, which holds whole entries
// only, and every save the program reported done. On the embedded engine and
// over the SQLite ODBC driver.
//
// The kills run in a few lanes at once, each on its own copy of the demo
// database, since most of a round is the helper's start-up.
// QZ_CRASH_KILLS (kills in all on each road, default 300; 80 under the sanitizers),
// QZ_CRASH_SECONDS (the time after which no more kills start, default 60; 150
// under the sanitizers) and QZ_CRASH_LANES (default 4) bound the run; a slow
// machine goes on past that time until the few kills that prove something
// are done. QZ_CRASH_SEED repeats one.

#include "tests/reliability/Grabador.h"
#include "tests/reliability/RevisionLibro.h"
#include "tests/support/OdbcDrivers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace qz::test {
namespace {

// Where a kill lands. Most kills come while the helper saves; some during
// its start-up, which writes the access log; some as it ends by itself,
// closing its connections (the last one copies the log into the file).
struct Momento {
    enum class Cuando { Inicio, Grabando, Final };
    Cuando cuando = Cuando::Grabando;
    int demoraMs = 0;
};

// The time from a helper's start to its first save, and the time one save
// takes, as one lane has measured them so far.
class Tiempos {
public:
    void inicio(qint64 ms) { inicio_ = inicio_ == 0 ? ms : (inicio_ * 3 + ms) / 4; }
    void grabaciones(int cuantas, qint64 ms) {
        grabadas_ += cuantas;
        tiempo_ += ms;
    }
    Momento elige(std::mt19937& azar) const {
        const auto hasta = [&](qint64 ms) { return std::uniform_int_distribution<int>(0, static_cast<int>(ms))(azar); };
        const int suerte = hasta(19);
        if (suerte < 2) return {Momento::Cuando::Inicio, hasta(std::max<qint64>(inicio_, 50))};
        if (suerte < 4) return {Momento::Cuando::Final, hasta(30)};
        // Up to a few saves in: before the first commit, in the middle of a
        // later save, or between two.
        const qint64 porGrabacion = grabadas_ == 0 ? 50 : std::max<qint64>(5, tiempo_ / grabadas_);
        return {Momento::Cuando::Grabando, hasta(4 * porGrabacion)};
    }

private:
    qint64 inicio_ = 0;
    int grabadas_ = 0;
    qint64 tiempo_ = 0;
};

// What the lanes share: how many kills are left, the deadline, the fewest
// kills a run is made of whatever the deadline, the first fault.
struct Ronda {
    std::atomic<int> quedan{0};
    QElapsedTimer reloj;
    qint64 limiteMs = 0;
    int minimo = 0;
    std::atomic<int> hechas{0};
    std::atomic<bool> fallo{false};
    bool sigue() const { return !fallo && (reloj.elapsed() < limiteMs || hechas < minimo); }
};

// One lane: its own database, helpers started and killed one after another.
struct Carril {
    std::unique_ptr<CarpetaDemo> carpeta;
    QStringList parametros;
    std::mt19937 azar;
    std::vector<GrabadaInformada> informadas;
    int muertes = 0;
    int enMedioDeGrabar = 0;
    std::string falla;

    void corre(Ronda& ronda) {
        Tiempos tiempos;
        while (ronda.sigue() && ronda.quedan.fetch_sub(1) > 0) {
            if (!unaMuerte(tiempos)) {
                ronda.fallo = true;
                return;
            }
            ++ronda.hechas;
        }
    }

    // False, with the reason in `falla`, when the database broke a rule.
    bool unaMuerte(Tiempos& tiempos) {
        const Momento momento = tiempos.elige(azar);
        QProcessEnvironment entorno;
        // A helper that saves for a moment, then ends by itself.
        if (momento.cuando == Momento::Cuando::Final) entorno.insert(QStringLiteral("QZ_GRABADOR_SEGUNDOS"), QStringLiteral("1"));
        Grabador grabador(*carpeta, entorno, parametros);
        QElapsedTimer reloj;
        reloj.start();
        grabador.inicia();
        if (momento.cuando == Momento::Cuando::Inicio) {
            grabador.espera(momento.demoraMs);
        } else {
            if (!grabador.espera(kPlazoMs, QStringLiteral("LISTO")))
                return fracasa("the helper did not get ready", grabador);
            const qint64 listo = reloj.elapsed();
            tiempos.inicio(listo);
            if (momento.cuando == Momento::Cuando::Final && !grabador.espera(kPlazoMs, QStringLiteral("FIN")))
                return fracasa("the helper did not end its saves", grabador);
            grabador.espera(momento.demoraMs);
            if (momento.cuando == Momento::Cuando::Grabando)
                tiempos.grabaciones(grabador.cuenta(QStringLiteral("GRABADA")), reloj.elapsed() - listo);
        }
        if (grabador.proceso().state() != QProcess::Running && momento.cuando != Momento::Cuando::Final)
            return fracasa("the helper ended by itself", grabador);
        grabador.mata();
        ++muertes;
        if (grabador.ultima().startsWith(QStringLiteral("GRABANDO"))) ++enMedioDeGrabar;
        for (const GrabadaInformada& g : grabador.grabadas()) informadas.push_back(g);
        const QStringList faltas = RevisaLibro(carpeta->base()) + RevisaGrabadas(carpeta->base(), informadas);
        if (faltas.isEmpty()) return true;
        const char* cuando[] = {"start-up, ", "", "end, "};
        return fracasa(QStringLiteral("after kill %1 (%2%3 ms):\n%4")
                           .arg(muertes)
                           .arg(QString::fromLatin1(cuando[static_cast<int>(momento.cuando)]))
                           .arg(momento.demoraMs)
                           .arg(faltas.join(u'\n'))
                           .toStdString(),
                       grabador);
    }

    bool fracasa(const std::string& que, Grabador& grabador) {
        falla = que + "\n--- the helper said ---\n" + grabador.salida().toStdString();
        return false;
    }
};

void MatadoAlAzar(bool porOdbc) {
    const int muertes = EnteroDelEntorno("QZ_CRASH_KILLS", kConSanitizador ? 80 : 300);
    const int segundos = EnteroDelEntorno("QZ_CRASH_SECONDS", kConSanitizador ? 150 : 60);
    const int carriles = std::max(1, EnteroDelEntorno("QZ_CRASH_LANES", 4));
    const int semilla = EnteroDelEntorno("QZ_CRASH_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff));
    SCOPED_TRACE("QZ_CRASH_SEED=" + std::to_string(semilla));

    const CarpetaDemo plantilla;
    ASSERT_TRUE(RevisaLibro(plantilla.base()).isEmpty());
    std::vector<Carril> carril(carriles);
    for (int i = 0; i < carriles; ++i) {
        carril[i].carpeta = std::make_unique<CarpetaDemo>(plantilla);
        carril[i].parametros = ParametrosDelCamino(*carril[i].carpeta, porOdbc);
        carril[i].azar.seed(static_cast<unsigned>(semilla) + static_cast<unsigned>(i));
    }
    // The run proves something only when enough kills landed, inside saves too.
    const int minimo = std::min(muertes, 20);
    Ronda ronda;
    ronda.quedan = muertes;
    ronda.limiteMs = segundos * 1000LL;
    ronda.minimo = minimo;
    ronda.reloj.start();
    std::vector<std::thread> hilos;
    for (Carril& c : carril) hilos.emplace_back([&c, &ronda] { c.corre(ronda); });
    for (std::thread& h : hilos) h.join();

    int hechas = 0;
    int enMedioDeGrabar = 0;
    size_t informadas = 0;
    for (const Carril& c : carril) {
        ASSERT_TRUE(c.falla.empty()) << c.falla;
        hechas += c.muertes;
        enMedioDeGrabar += c.enMedioDeGrabar;
        informadas += c.informadas.size();
    }
    std::printf("%s: %d kills (%d in the middle of a save) in %d lanes, %zu saves reported, %lld ms\n",
                porOdbc ? "over ODBC" : "embedded", hechas, enMedioDeGrabar, carriles, informadas,
                static_cast<long long>(ronda.reloj.elapsed()));
    EXPECT_GE(hechas, minimo);
    EXPECT_GE(enMedioDeGrabar, hechas / 10);
    EXPECT_GT(informadas, 0u);
}

TEST(Reliability, KilledAtRandomMomentsTheDatabaseHoldsWholeEntriesAndEveryReportedSave) { MatadoAlAzar(false); }

TEST(Reliability, OverTheSqliteOdbcDriverKilledAtRandomMomentsTheDatabaseHoldsWholeEntriesAndEveryReportedSave) {
    MatadoAlAzar(true);
}

}  // namespace
}  // namespace qz::test
