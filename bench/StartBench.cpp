// The start of qzremes on the demo database, as the suite's menu starts it
// (the demo cashier, box 2), until its form is on screen and idle, ready for
// typing: the whole process, from its launch to its end, and its peak
// resident memory. Its twin is the floor of any such program on this
// machine: this same binary started as a bare Qt window that opens the demo
// database and reads its users. Both run under Qt's offscreen platform.

#include "bench/StartBench.h"

#include "outside/data/dialect/SqliteDialect.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace qz::bench {
namespace {

const char* const kFloorFlag = "--arranque-minimo";

// The program folder the runs share: the demo database, the skins and the
// report definitions, as scripts/run.sh prepares it.
class DemoHome {
public:
    DemoHome() {
        copyFolder(QStringLiteral(QZ_SOURCE_DIR "/Styles"), dir_.filePath(QStringLiteral("Styles")));
        copyFolder(QStringLiteral(QZ_SOURCE_DIR "/Reportes"), dir_.filePath(QStringLiteral("Reportes")));
    }
    QString path() const { return dir_.path(); }
    QString database() const { return dir_.filePath(QStringLiteral("DEMO.db")); }

private:
    static void copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files)) QFile::copy(from + u'/' + f, to + u'/' + f);
        for (const QString& d : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copyFolder(from + u'/' + d, to + u'/' + d);
    }
    QTemporaryDir dir_;
};

struct Run {
    int status = -1;
    long peakKb = 0;
    double cpuMs = 0;  // user and system time of the process
};

// The peak resident memory of a running process's own image (VmHWM); 0
// once it is gone.
long ownPeakKb(const QString& statusFile) {
    QFile file(statusFile);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts a program with the extra environment, waits for its end, and
// takes its own resource use (not this process's other children's).
Run spawnAndWait(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    std::vector<std::string> texts{program.toStdString()};
    for (const QString& a : arguments) texts.push_back(a.toStdString());
    std::vector<std::string> envTexts;
    for (const QString& e : env.toStringList()) envTexts.push_back(e.toStdString());
    std::vector<char*> argv, envp;
    for (auto& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    for (auto& e : envTexts) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + texts[0]);
    // The child's ru_maxrss would not do: a spawned process keeps the peak
    // of the image it replaced, which was this one's. Its own peak is read
    // from /proc while it runs, the last reading a millisecond before its end.
    const QString statusFile = QStringLiteral("/proc/%1/status").arg(pid);
    int status = 0;
    rusage usage{};
    long peakKb = 0;
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended != 0) throw std::runtime_error("cannot wait for " + texts[0]);
        peakKb = std::max(peakKb, ownPeakKb(statusFile));
        usleep(1000);
    }
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, peakKb, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

QProcessEnvironment startEnvironment(const DemoHome& home) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QZREMES_HOME"), home.path());
    env.insert(QStringLiteral("QZREMES_CIERRA_AL_INICIAR"), QStringLiteral("1"));
    return env;
}

const DemoHome& demoHome() {
    static const DemoHome home = [] {
        DemoHome h;
        QProcessEnvironment env;
        env.insert(QStringLiteral("QZREMES_HOME"), h.path());
        if (spawnAndWait(QStringLiteral(QZ_QZDEMO_EXE), {QStringLiteral("--ensure")}, env).status != 0)
            throw std::runtime_error("qzdemo could not create the demo database");
        return h;
    }();
    return home;
}

void measureStarts(benchmark::State& state, const QString& program, const QStringList& arguments) {
    const QProcessEnvironment env = startEnvironment(demoHome());
    spawnAndWait(program, arguments, env);  // the first start writes the query masks
    long peakKb = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        const Run run = spawnAndWait(program, arguments, env);
        if (run.status != 0) {
            state.SkipWithError("the program did not start cleanly");
            break;
        }
        peakKb = std::max(peakKb, run.peakKb);
        cpuMs += run.cpuMs;
    }
    state.counters["peakRssMB"] = static_cast<double>(peakKb) / 1024.0;
    // The process's own processor time: what the machine's other work does not change.
    state.counters["cpuMs"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void BM_StartToForm(benchmark::State& state) {
    measureStarts(state, QStringLiteral(QZ_QZREMES_EXE),
                  {QStringLiteral("@Server=SQLITE;"), QStringLiteral("@DbName=DEMO;"), QStringLiteral("@Usuario=CAJERO;"),
                   QStringLiteral("@Password=cajero;"), QStringLiteral("@Caja=2;")});
}
BENCHMARK(BM_StartToForm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartToForm_Floor(benchmark::State& state) {
    measureStarts(state, QStringLiteral("/proc/self/exe"), {QString::fromLatin1(kFloorFlag), demoHome().database()});
}
BENCHMARK(BM_StartToForm_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A main window of the form's size that closes once painted.
class FloorWindow : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        if (!painted_) QTimer::singleShot(0, this, &QWidget::close);
        painted_ = true;
    }

private:
    bool painted_ = false;
};

}  // namespace

bool IsStartFloorRun(int argc, char** argv) { return argc == 3 && std::string(argv[1]) == kFloorFlag; }

int RunStartFloor(int argc, char** argv) {
    QApplication app(argc, argv);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sql::RegisterSqliteExtensions(db);
    if (sqlite3_exec(db, "SELECT COUNT(*) FROM TA_USUARIOS", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    FloorWindow window;
    window.resize(900, 600);
    window.show();
    const int status = app.exec();
    sqlite3_close(db);
    return status;
}

}  // namespace qz::bench
