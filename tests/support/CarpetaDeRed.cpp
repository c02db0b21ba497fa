/*
 * Provides a network folder for tests: a temporary folder served by a private sshd on the loopback
 * address and mounted with sshfs at two mount points, one per computer, with more mounts possible
 * later. The constructor runs prepara, iniciaSshd and monta in that order and stops at the first
 * step that fails, keeping its message in faltante_, so an empty faltante_ means both mounts are
 * up. Every step returns an empty string on success and a message otherwise. The destructor
 * unmounts what was mounted, then stops sshd.
 */
#include "tests/support/CarpetaDeRed.h"

#include "tests/support/Plazos.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace qz::test {

namespace {

// Searches only the system binary folders, not PATH; an empty result means the program is absent,
// which prepara reports by name.
QString programa(const QString& nombre) {
    return QStandardPaths::findExecutable(nombre, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                   QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// Runs a command to its end: empty when it succeeded, else what it said.
QString corre(const QString& comando, const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(comando, argumentos);
    // The command gets kPlazoMs; past that it is killed and waited for before the message is
    // returned.
    if (!proceso.waitForFinished(kPlazoMs)) {
        proceso.kill();
        proceso.waitForFinished();
        return comando + QStringLiteral(" no terminó");
    }
    // Success needs both a normal exit and code 0; otherwise the message is the command followed
    // by its trimmed standard error.
    if (proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0) return {};
    return comando + QStringLiteral(": ") + QString::fromLocal8Bit(proceso.readAllStandardError()).trimmed();
}

// True only when a TCP connect to the loopback address on that port succeeds; used to tell when
// sshd is ready.
bool escuchaEn(int puerto) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = htons(static_cast<uint16_t>(puerto));
    const bool escucha = ::connect(s, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0;
    ::close(s);
    return escucha;
}

}  // namespace

// Keys and folders must exist before sshd starts, and sshd must listen before sshfs connects; the
// loop condition stops at the first failure so its message is the one kept.
CarpetaDeRed::CarpetaDeRed() {
    faltante_ = prepara();
    if (faltante_.isEmpty()) faltante_ = iniciaSshd();
    for (int computadora = 0; computadora < 2 && faltante_.isEmpty(); ++computadora)
        faltante_ = monta(montaje(computadora));
}

CarpetaDeRed::~CarpetaDeRed() {
    // The lazy unmount detaches even a busy mount; only mounts that succeeded are listed in
    // montados_.
    for (const QString& montado : montados_) corre(QStringLiteral("umount"), {QStringLiteral("-l"), montado});
    if (sshd_.state() != QProcess::NotRunning) {
        sshd_.kill();
        sshd_.waitForFinished();
    }
}

QString CarpetaDeRed::montaje(int computadora) const {
    // e.g. computadora 1 gives "<temporary folder>/computadora1".
    return dir_.filePath(QStringLiteral("computadora%1").arg(computadora));
}

QString CarpetaDeRed::montaTambienEn(const QString& donde) {
    // A further mount after construction; when setup failed, the same message comes back without
    // trying.
    return faltante_.isEmpty() ? monta(donde) : faltante_;
}

QString CarpetaDeRed::prepara() {
    // Both root and read-write access to /dev/fuse are required before anything is created.
    if (::geteuid() != 0) return QStringLiteral("montar una carpeta con sshfs necesita root");
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return QStringLiteral("no hay /dev/fuse");
    for (const char* nombre : {"sshfs", "sshd", "ssh-keygen"})
        if (programa(QString::fromLatin1(nombre)).isEmpty())
            return QStringLiteral("falta %1 (scripts/install-deps.sh lo instala)").arg(QString::fromLatin1(nombre));
    if (!dir_.isValid()) return QStringLiteral("no hay carpeta temporal");
    // sshd refuses to start without its privilege separation folder.
    if (!QDir().mkpath(QStringLiteral("/run/sshd"))) return QStringLiteral("no se pudo crear /run/sshd");
    const QDir dir(dir_.path());
    for (const QString& carpeta : {servida(), montaje(0), montaje(1)})
        if (!dir.mkpath(carpeta)) return QStringLiteral("no se pudo crear ") + carpeta;
    // Two key pairs without passphrase (empty -N): "servidor" is the host key and "cliente" the
    // identity sshfs logs in with.
    for (const QString& clave : {QStringLiteral("servidor"), QStringLiteral("cliente")}) {
        const QString falla = corre(programa(QStringLiteral("ssh-keygen")),
                                    {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                     QStringLiteral("-N"), QString(), QStringLiteral("-f"), dir.filePath(clave)});
        if (!falla.isEmpty()) return falla;
    }
    return {};
}

QString CarpetaDeRed::iniciaSshd() {
    const QDir dir(dir_.path());
    // The client's public key becomes the authorized keys file named in the configuration.
    QFile::copy(dir.filePath(QStringLiteral("cliente.pub")), dir.filePath(QStringLiteral("autorizadas")));
    // Up to five tries, each on a fresh port, since another process may take the port between
    // FreePort and sshd binding it.
    for (int intento = 0; intento < 5; ++intento) {
        puerto_ = FreePort();
        // Listens only on loopback and accepts keys only; StrictModes no skips permission checks
        // on the temporary folder, and sshfs needs the sftp subsystem.
        const QByteArray configuracion = "Port " + QByteArray::number(puerto_) +
                                         "\nListenAddress 127.0.0.1\nHostKey " +
                                         QFile::encodeName(dir.filePath(QStringLiteral("servidor"))) +
                                         "\nAuthorizedKeysFile " +
                                         QFile::encodeName(dir.filePath(QStringLiteral("autorizadas"))) +
                                         "\nStrictModes no\nPasswordAuthentication no\nKbdInteractiveAuthentication "
                                         "no\nPermitRootLogin prohibit-password\nUsePAM no\nPidFile none\n"
                                         "Subsystem sftp internal-sftp\n";
        WriteFile(dir.filePath(QStringLiteral("sshd_config")), configuracion);
        // -D keeps sshd in the foreground under QProcess, and -e sends its log to standard error,
        // read if it never listens.
        sshd_.start(programa(QStringLiteral("sshd")),
                    {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                     dir.filePath(QStringLiteral("sshd_config"))});
        QElapsedTimer espera;
        espera.start();
        while (espera.elapsed() < kPlazoMs) {
            if (escuchaEn(puerto_)) return {};
            // Waiting up to 50 ms for an exit also paces the polling.
            if (sshd_.state() == QProcess::NotRunning || sshd_.waitForFinished(50)) break;
        }
        // A running sshd that never listened within the time limit is killed before the next try.
        if (sshd_.state() == QProcess::NotRunning) continue;  // the port was taken meanwhile
        sshd_.kill();
        sshd_.waitForFinished();
    }
    return QStringLiteral("sshd no empezó a escuchar: ") + QString::fromLocal8Bit(sshd_.readAllStandardError());
}

QString CarpetaDeRed::monta(const QString& donde) {
    // BatchMode forbids prompts, and host key checking is off with known hosts sent to /dev/null,
    // since the host key is new each run.
    const QString opciones = QStringLiteral("IdentityFile=%1,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                                            "BatchMode=yes,port=%2")
                                 .arg(QDir(dir_.path()).filePath(QStringLiteral("cliente")))
                                 .arg(puerto_);
    const QString falla = corre(programa(QStringLiteral("sshfs")),
                                {QStringLiteral("-o"), opciones, QStringLiteral("root@127.0.0.1:") + servida(), donde});
    // Only successful mounts are recorded, so the destructor unmounts just these.
    if (falla.isEmpty()) montados_ << donde;
    return falla;
}

}  // namespace qz::test
