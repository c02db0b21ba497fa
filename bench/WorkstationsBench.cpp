// Several workstations of one computer saving transfers flat out on one
// database file, each a process of the helper that saves through the form
// as a cashier does (tests/reliability/grabador: the box loaded, a few
// amounts typed, "Grabar", again and again): the transfers saved per
// second, all of them together, and the share of the presses of "Grabar"
// that ended in "Comprobante duplicado, verifique la numeracion y vuelva a
// grabar!!!", which asks the cashier to save again.
//
// Each iteration saves for QZ_BENCH_PUESTOS_SEGUNDOS seconds (10 by default)
// on a fresh demo database. QZ_BENCH_GRABADOR names another build's helper,
// to measure that build on the same cores in the same run.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <vector>

#ifdef QZ_GRABADOR_EXE

namespace {

const QString kDuplicado = QStringLiteral("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!");

int segundosDeGrabacion() {
    bool ok = false;
    const int segundos = qEnvironmentVariableIntValue("QZ_BENCH_PUESTOS_SEGUNDOS", &ok);
    return ok && segundos > 0 ? segundos : 10;
}

QString grabador() {
    const QString otro = qEnvironmentVariable("QZ_BENCH_GRABADOR");
    return otro.isEmpty() ? QStringLiteral(QZ_GRABADOR_EXE) : otro;
}

// A program folder holding a fresh demo database; over the driver, its
// settings name the SQLite ODBC driver for the server road, and the
// program's extension lies beside it, as an installation leaves them.
class CarpetaPuestos {
public:
    explicit CarpetaPuestos(bool porOdbc) {
        QProcess demo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QZREMES_HOME"), dir_.path());
        demo.setProcessEnvironment(entorno);
        demo.start(QStringLiteral(QZ_QZDEMO_EXE), {QStringLiteral("--ensure")});
        if (!demo.waitForFinished(120000) || demo.exitCode() != 0)
            throw std::runtime_error("qzdemo could not create the demo database");
        if (!porOdbc) return;
        QFile ini(dir_.filePath(QStringLiteral("kx000tm.ini")));
        if (!ini.open(QIODevice::Append)) throw std::runtime_error("cannot write kx000tm.ini");
        ini.write("\r\n[Instalacion]\r\nDriverSqlServer=SQLite3\r\n");
        ini.close();
        if (!QFile::copy(QStringLiteral(QZ_SQLITE_EXTENSION), dir_.filePath(QStringLiteral("qzsqlite.so"))))
            throw std::runtime_error("cannot copy the SQLite extension");
    }
    QString ruta() const { return dir_.path(); }
    QString base() const { return dir_.filePath(QStringLiteral("DEMO.db")); }

private:
    QTemporaryDir dir_;
};

// The demo cashier on box 2, on the embedded engine or over the driver.
QStringList Parametros(const CarpetaPuestos& carpeta, bool porOdbc) {
    const QString servidor = porOdbc ? QStringLiteral("@Server=QZODBC;") : QStringLiteral("@Server=SQLITE;");
    const QString base = porOdbc ? QStringLiteral("@DbName=%1;").arg(carpeta.base()) : QStringLiteral("@DbName=DEMO;");
    return {servidor, base, QStringLiteral("@Usuario=CAJERO;"), QStringLiteral("@Password=cajero;"),
            QStringLiteral("@Caja=2;")};
}

struct Recuento {
    int grabadas = 0;
    int intentos = 0;    // presses of "Grabar"
    int duplicados = 0;  // asked to save again
    int listos = 0;
};

Recuento Cuenta(const QByteArray& salida) {
    Recuento r;
    for (const QByteArray& crudo : salida.split('\n')) {
        const QString linea = QString::fromUtf8(crudo);
        if (linea.startsWith(QLatin1String("LISTO"))) ++r.listos;
        if (linea.startsWith(QLatin1String("GRABANDO "))) ++r.intentos;
        if (linea.startsWith(QLatin1String("GRABADA "))) ++r.grabadas;
        if (linea.startsWith(QLatin1String("MENSAJE ")) && linea.contains(kDuplicado)) ++r.duplicados;
    }
    return r;
}

void BM_WorkstationsSaving(benchmark::State& state) {
    const int puestos = static_cast<int>(state.range(0));
    const bool porOdbc = state.range(1) == 1;
    const int segundos = segundosDeGrabacion();
    Recuento total;
    double medidos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const CarpetaPuestos carpeta(porOdbc);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QZREMES_HOME"), carpeta.ruta());
        entorno.insert(QStringLiteral("TEMP"), carpeta.ruta());
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("QZ_GRABADOR_SEGUNDOS"), QString::number(segundos));
        std::vector<std::unique_ptr<QProcess>> procesos;
        for (int i = 0; i < puestos; ++i) {
            auto& p = procesos.emplace_back(std::make_unique<QProcess>());
            p->setProcessEnvironment(entorno);
            p->start(grabador(), Parametros(carpeta, porOdbc));
        }
        state.ResumeTiming();
        bool terminaron = true;
        for (auto& p : procesos) terminaron = p->waitForFinished((segundos + 120) * 1000) && terminaron;
        state.PauseTiming();
        for (auto& p : procesos) {
            if (p->state() != QProcess::NotRunning) p->kill(), p->waitForFinished();
            const Recuento r = Cuenta(p->readAllStandardOutput());
            total.grabadas += r.grabadas;
            total.intentos += r.intentos;
            total.duplicados += r.duplicados;
            total.listos += r.listos;
        }
        medidos += segundos;
        state.ResumeTiming();
        if (!terminaron) {
            state.SkipWithError("a workstation did not end by itself");
            break;
        }
    }
    if (total.listos == 0) {
        state.SkipWithError("no workstation started");
        return;
    }
    state.counters["savesPerSec"] = medidos > 0 ? total.grabadas / medidos : 0;
    state.counters["askedAgainPct"] = total.intentos > 0 ? 100.0 * total.duplicados / total.intentos : 0;
    state.counters["attempts"] = total.intentos;
}
// Eight workstations on the embedded engine, four over the SQLite ODBC driver.
BENCHMARK(BM_WorkstationsSaving)
    ->ArgNames({"workstations", "odbc"})
    ->Args({8, 0})
    ->Args({4, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

#endif
