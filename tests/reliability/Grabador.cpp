/*
 * Builds the fixtures the reliability tests run on: a temporary program folder holding the demo
 * database, copied or carried elsewhere, and a helper process started against it with chosen
 * environment and connection parameters. A test drives the helper by writing command lines to its
 * standard input and reads its standard output into `lineas_`, keeping any unfinished line in
 * `pendiente_`. `espera`, `terminaSolo` and `mata` each call `lee`, so every line read is kept.
 * `cuenta`, `grabadas` and `salida` then work from the lines gathered so far.
 */
#include "tests/reliability/Grabador.h"

#include "tests/reliability/BaseCruda.h"

#include "base/ProgramFolder.h"
#include "outside/demo/DemoDatabase.h"
#include "tests/support/OdbcDrivers.h"
#include "tests/support/Plazos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <stdexcept>

#include <grp.h>
#include <unistd.h>

namespace qz::test {

CarpetaDemo::CarpetaDemo() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    // The demo's passwords are scrambled with the key of this folder, which
    // the helper finds there as its program folder.
    SetProgramFolderForTest(dir_.path());
    demo::CreateDemoDatabase(base());
    // Reset to empty so the program folder is this one only while the demo database is created.
    SetProgramFolderForTest({});
}

// Copies only the template's top-level files, hidden ones too, not subfolders. The first copy that
// fails throws.
CarpetaDemo::CarpetaDemo(const CarpetaDemo& plantilla) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    const QDir origen(plantilla.ruta());
    for (const QString& archivo : origen.entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(origen.filePath(archivo), dir_.filePath(archivo)))
            throw std::runtime_error("cannot copy " + archivo.toStdString());
}

CarpetaDemo::CarpetaDemo(CarpetaDemo& origen, Llevada como, const QString& base)
    : dir_(QDir(base).filePath(QStringLiteral("qz-carpeta-XXXXXX"))) {
    if (!dir_.isValid()) throw std::runtime_error("no folder under " + base.toStdString());
    // The two paths reach the shell as "$1" and "$2", with "sh" as $0, so they are never spliced
    // into the command text. `cp -a` carries attributes and dot files; the `*` glob of `mv` skips
    // names that start with a dot.
    const QString orden = como == Llevada::CopiaConAtributos ? QStringLiteral("cp -a \"$1\"/. \"$2\"/")
                                                             : QStringLiteral("mv \"$1\"/* \"$2\"/");
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), orden, QStringLiteral("sh"), origen.ruta(), dir_.path()});
    if (!shell.waitForFinished(kPlazoMs) || shell.exitCode() != 0)
        throw std::runtime_error("cannot carry the folder: " + shell.readAllStandardError().toStdString());
}

// Writes the time-out into the statistics database's configuration table, not the main database;
// the method is const because only the file changes.
void CarpetaDemo::fijaTiempoDeEspera(int segundos) const {
    BaseCruda est(estadisticas());
    est.ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'TIMEOUT'").arg(segundos));
}

QStringList ParametrosDemo() {
    return {QStringLiteral("@Server=SQLITE;"), QStringLiteral("@DbName=DEMO;"), QStringLiteral("@Usuario=CAJERO;"),
            QStringLiteral("@Password=cajero;"), QStringLiteral("@Caja=2;")};
}

QStringList ParametrosOdbc(const CarpetaDemo& carpeta) {
    return {QStringLiteral("@Server=QZODBC;"), QStringLiteral("@DbName=%1;").arg(carpeta.base()),
            QStringLiteral("@Usuario=CAJERO;"), QStringLiteral("@Password=cajero;"), QStringLiteral("@Caja=2;")};
}

QStringList ParametrosDelCamino(const CarpetaDemo& carpeta, bool porOdbc) {
    if (!porOdbc) return ParametrosDemo();
    const QString falla = PreparaCaminoSqliteOdbc(carpeta.ruta());
    if (!falla.isEmpty()) throw std::runtime_error(falla.toStdString());
    return ParametrosOdbc(carpeta);
}

// Starts from the system environment, then sets three variables; `extra` is inserted last, so it
// overrides any of them.
Grabador::Grabador(const CarpetaDemo& carpeta, const QProcessEnvironment& extra, const QStringList& parametros) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QZREMES_HOME"), carpeta.ruta());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("TEMP"), carpeta.ruta());
    entorno.insert(extra);
    proceso_.setProcessEnvironment(entorno);
    proceso_.setProgram(QStringLiteral(GRABADOR_BIN));
    proceso_.setArguments(parametros);
}

// Kills a still-running helper so none outlives the test that made it.
Grabador::~Grabador() {
    if (proceso_.state() != QProcess::NotRunning) mata();
}

// Runs in the child before the helper starts. Groups are dropped before the user id changes, since
// afterwards the process may no longer change them. Any failing call ends the child with code 126.
void Grabador::comoUsuario(unsigned id) {
    proceso_.setChildProcessModifier([id] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(126);
    });
}

void Grabador::inicia() {
    proceso_.start();
    if (!proceso_.waitForStarted(kPlazoMs)) throw std::runtime_error("the helper did not start");
}

// Only lines ended by a newline are kept; a trailing partial line waits in `pendiente_` for the
// rest.
void Grabador::lee() {
    pendiente_ += proceso_.readAllStandardOutput();
    for (qsizetype fin; (fin = pendiente_.indexOf('\n')) >= 0;) {
        lineas_ << QString::fromUtf8(pendiente_.left(fin));
        pendiente_.remove(0, fin + 1);
    }
}

bool Grabador::espera(int ms, const QString& hasta) {
    return espera(ms, hasta.isEmpty() ? QStringList() : QStringList{hasta}).has_value();
}

// Only lines that arrive after the call are checked, by prefix, and the first match is returned.
// With 5000 ms allowed and 1200 spent, the next read waits at most 3800 ms. An empty list never
// matches, so the call is just a pause that ends early if the helper exits.
std::optional<QString> Grabador::espera(int ms, const QStringList& alguna) {
    QElapsedTimer reloj;
    reloj.start();
    qsizetype vistas = lineas_.size();
    for (;;) {
        lee();
        for (; vistas < lineas_.size(); ++vistas)
            for (const QString& hasta : alguna)
                if (lineas_[vistas].startsWith(hasta)) return lineas_[vistas];
        const qint64 quedan = ms - reloj.elapsed();
        if (quedan <= 0 || proceso_.state() == QProcess::NotRunning) return std::nullopt;
        proceso_.waitForReadyRead(static_cast<int>(quedan));
    }
}

void Grabador::mata() {
    proceso_.kill();
    proceso_.waitForFinished(kPlazoMs);
    lee();
}

bool Grabador::terminaSolo(int ms) {
    const bool termino = proceso_.waitForFinished(ms);
    lee();
    return termino;
}

// Each command is sent as one newline-ended line.
void Grabador::ordena(const QByteArray& orden) {
    proceso_.write(orden + '\n');
    proceso_.waitForBytesWritten(kPlazoMs);
}

int Grabador::cuenta(const QString& prefijo) const {
    int n = 0;
    for (const QString& linea : lineas_)
        if (linea.startsWith(prefijo)) ++n;
    return n;
}

std::vector<GrabadaInformada> Grabador::grabadas() const { return LeeGrabadas(lineas_); }

// Reading standard error drains it, so a second call shows only what the helper wrote to it since
// the first.
QString Grabador::salida() {
    return lineas_.join(u'\n') + QStringLiteral("\n--- stderr ---\n") + QString::fromUtf8(proceso_.readAllStandardError());
}

// Fields are taken by position. Any that are missing come back empty, and the two numbers come
// back as 0, so a short line still yields an entry.
std::vector<GrabadaInformada> LeeGrabadas(const QStringList& lineas) {
    std::vector<GrabadaInformada> grabadas;
    for (const QString& linea : lineas) {
        const QStringList p = linea.split(u' ', Qt::SkipEmptyParts);
        if (p.value(0) != QLatin1String("GRABADA")) continue;
        GrabadaInformada g;
        g.tc = p.value(1);
        g.sucursal = p.value(2);
        g.numero = p.value(3);
        g.letra = p.value(4);
        g.mes = p.value(5);
        g.periodo = p.value(6);
        g.tipoReg = p.value(7);
        g.asiento = p.value(8);
        g.renglones = p.value(9).toInt();
        g.total = p.value(10).toLongLong();
        grabadas.push_back(g);
    }
    return grabadas;
}

// Falls back to `porDefecto` when the variable is unset or is not an integer.
int EnteroDelEntorno(const char* nombre, int porDefecto) {
    bool ok = false;
    const int valor = qEnvironmentVariableIntValue(nombre, &ok);
    return ok ? valor : porDefecto;
}

}  // namespace qz::test
