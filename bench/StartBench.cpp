// The start of qzremes on the demo database, as the suite's menu starts it
// (the demo cashier, box 2), until its form is on screen and idle, ready for
// typing: the whole process, from its launch to its end, and its peak
// resident memory. Its twin is the floor of any such program on this
// machine: this same binary started as a bare Qt window that opens the demo
// database and reads its users. Both run under Qt's offscreen platform.
//
// The same start beside another workstation that has the database open and
// its log in use (BM_StartToForm_BesideAWorkstation), and so again while an
// unrelated program holds 50,000 locks on a file of its own (..._50kLocks):
// what the start asks of the system about the log's users costs the same
// however many locks the machine holds.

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
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace qz::bench {
namespace {

const char* const kFloorFlag = "--arranque-minimo";
const char* const kWorkstationFlag = "--puesto-abierto";
const char* const kLocksFlag = "--cerrojos";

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

const QStringList kDemoCashier{QStringLiteral("@Server=SQLITE;"), QStringLiteral("@DbName=DEMO;"),
                               QStringLiteral("@Usuario=CAJERO;"), QStringLiteral("@Password=cajero;"),
                               QStringLiteral("@Caja=2;")};

void BM_StartToForm(benchmark::State& state) { measureStarts(state, QStringLiteral(QZ_QZREMES_EXE), kDemoCashier); }
BENCHMARK(BM_StartToForm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartToForm_Floor(benchmark::State& state) {
    measureStarts(state, QStringLiteral("/proc/self/exe"), {QString::fromLatin1(kFloorFlag), demoHome().database()});
}
BENCHMARK(BM_StartToForm_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// This binary run with a helper's flag, kept while the object lives: it
// says "LISTO" once ready, and ends when its standard input does.
class Helper {
public:
    explicit Helper(const std::vector<std::string>& arguments) {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("no pipe for a helper");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> texts{"/proc/self/exe"};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& t : texts) argv.push_back(t.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        toHelper_ = input[1];
        char said[6] = {};
        const bool ready = spawned == 0 && read(output[0], said, 5) == 5 && std::string(said) == "LISTO";
        close(output[0]);
        if (!ready) throw std::runtime_error("a helper did not get ready: " + arguments.front());
    }
    ~Helper() {
        close(toHelper_);
        waitpid(pid_, nullptr, 0);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

private:
    pid_t pid_ = 0;
    int toHelper_ = -1;
};

void startsBesideAWorkstation(benchmark::State& state, int unrelatedLocks) {
    const Helper workstation({kWorkstationFlag, demoHome().database().toStdString()});
    QTemporaryDir lockFolder;
    std::optional<Helper> locks;
    if (unrelatedLocks > 0)
        locks.emplace(std::vector<std::string>{kLocksFlag, lockFolder.filePath(QStringLiteral("cerrojos")).toStdString(),
                                               std::to_string(unrelatedLocks)});
    measureStarts(state, QStringLiteral(QZ_QZREMES_EXE), kDemoCashier);
}

void BM_StartToForm_BesideAWorkstation(benchmark::State& state) { startsBesideAWorkstation(state, 0); }
BENCHMARK(BM_StartToForm_BesideAWorkstation)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartToForm_BesideAWorkstation_50kLocks(benchmark::State& state) { startsBesideAWorkstation(state, 50000); }
BENCHMARK(BM_StartToForm_BesideAWorkstation_50kLocks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Says it is ready, then waits for the end of its standard input.
int readyUntilTheInputEnds() {
    std::fputs("LISTO", stdout);
    std::fflush(stdout);
    char byte = 0;
    while (read(0, &byte, 1) > 0) {
    }
    return 0;
}

// Another workstation: a connection that has read the database and saved a
// row, so that its log is in use and not empty, kept until the end.
int runWorkstation(const char* database) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sql::RegisterSqliteExtensions(db);
    if (sqlite3_exec(db, "INSERT INTO AUX_ERR (Proceso, Error, Descripcion) VALUES ('otro puesto', 0, 'abierto')",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    const int status = readyUntilTheInputEnds();
    sqlite3_close(db);
    return status;
}

// A program holding `count` locks of its own, each on its own byte of a file.
int runLocks(const char* file, int count) {
    const int fd = open(file, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return 1;
    for (int i = 0; i < count; ++i) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 2 * static_cast<off_t>(i);  // a byte apart: the system keeps them apart
        lock.l_len = 1;
        if (fcntl(fd, F_SETLK, &lock) != 0) return 1;
    }
    return readyUntilTheInputEnds();
}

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

int runFloor(int argc, char** argv) {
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

}  // namespace

bool IsStartHelperRun(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string flag = argv[1];
    return (argc == 3 && (flag == kFloorFlag || flag == kWorkstationFlag)) || (argc == 4 && flag == kLocksFlag);
}

int RunStartHelper(int argc, char** argv) {
    const std::string flag = argv[1];
    if (flag == kWorkstationFlag) return runWorkstation(argv[2]);
    if (flag == kLocksFlag) return runLocks(argv[2], std::atoi(argv[3]));
    return runFloor(argc, argv);
}

}  // namespace qz::bench
