/*
 * Builds the error box text and the QZERR.LOG lines. AnotaErrorLog tries the requested log first,
 * then a per-user QZERR.LOG under the state folder. The fall-back is opened with a raw open call:
 * owner-only folder, 0600 file, no link following. Other paths go through QFile. Lines are encoded
 * as Windows-1252 and end in CR LF.
 */
#include "db/ErrorLog.h"

#include "base/Cp1252.h"
#include "base/StepRunner.h"
#include "base/Text.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

// The word the log gives an answer code ("Reintentar", "Ignorar"...; OK and
// unknown codes give the empty text).
QString AnswerWord(int answer) {
    switch (answer) {
    case vbRetry: return QStringLiteral("Reintentar");
    case vbIgnore: return QStringLiteral("Ignorar");
    case vbAbort: return QStringLiteral("Abortar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbYes: return QStringLiteral("Sí");
    case vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

}  // namespace

QString ErrorBoxMessage(const VbError& error) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.number) + QStringLiteral(") ") +
           VbTrim(error.description);
}

QString ErrorLogLine(const QDateTime& when, const std::optional<QString>& rutina, const QString& message,
                     int answer) {
    // With no routine the line reads "Rutina:  Mensaje" with two blanks. With "Reconexion" it
    // reads "Rutina: - Reconexion", because VbTrim removes the leading blank.
    const QString routinePart = rutina ? QStringLiteral(" - ") + *rutina : QString();
    return when.toString(QStringLiteral("MM-dd-yyyy")) + u' ' + when.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(" Rutina: ") + VbTrim(routinePart) + QStringLiteral(" Mensaje ") + VbTrim(message) +
           QStringLiteral(" Respondió : ") + AnswerWord(answer);
}

QString CarpetaLogRespaldo() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules ask, and
    // ~/.local/state is used instead.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/qzremes"));
}

QString RutaLogRespaldo() { return CarpetaLogRespaldo() + QStringLiteral("/QZERR.LOG"); }

namespace {

bool EsLogRespaldo(const QString& path) { return QDir::cleanPath(path) == RutaLogRespaldo(); }

// The fall-back log holds one user's errors: its folder and the file are the
// user's alone, and a link planted in its place is not followed.
int AbreLogPrivado() {
    const QByteArray carpeta = QFile::encodeName(CarpetaLogRespaldo());
    // mkpath leaves an existing folder's mode alone, so the chmod after it sets owner-only access
    // on every open.
    if (!QDir().mkpath(CarpetaLogRespaldo())) return -1;
    ::chmod(carpeta.constData(), S_IRWXU);
    // O_NOFOLLOW makes the open fail on a symbolic link; the 0600 mode applies only when the file
    // is created.
    return ::open(QFile::encodeName(RutaLogRespaldo()).constData(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

bool EscribeTodo(int fd, const QByteArray& bytes) {
    qsizetype hecho = 0;
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + hecho, static_cast<size_t>(bytes.size() - hecho));
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
        // error or a zero-byte write gives up.
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

}  // namespace

bool AppendErrorLogLine(const QString& path, const QString& line) {
    const QByteArray bytes = ToCp1252(line) + QByteArrayLiteral("\r\n");
    if (EsLogRespaldo(path)) {
        const int fd = AbreLogPrivado();
        if (fd < 0) return false;
        const bool escrito = EscribeTodo(fd, bytes);
        ::close(fd);
        return escrito;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    return file.write(bytes) == bytes.size();
}

bool AnotaErrorLog(const QString& path, const QString& line) {
    // The fall-back is tried only for another path; when the fall-back itself was the path and
    // failed, it is not tried a second time.
    return AppendErrorLogLine(path, line) || (!EsLogRespaldo(path) && AppendErrorLogLine(RutaLogRespaldo(), line));
}

bool CreaLogSiFalta(const QString& path) {
    if (EsLogRespaldo(path)) {
        const int fd = AbreLogPrivado();
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

}  // namespace qz
