/*
 * Reports facts about the workstation (host name, user, temporary folder) and hands documents,
 * addresses and programs to the desktop or to a detached process. EjecutaShell removes quotes from
 * the target, then takes one of two paths: with parameters it starts the target as a program
 * through EjecutaPrograma; without them it turns the target into a URL and opens it. Each path
 * first checks a function-local hook that tests may set, and uses QProcess::startDetached or
 * QDesktopServices only when the hook is empty. Outcomes become the platform-style codes declared
 * below.
 */
#include "outside/components/DatosEquipo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace qz {
namespace {

constexpr int kShellOk = 33;
constexpr int kShellFileNotFound = 2;
constexpr int kShellFailed = 31;

// A function-local static is built on first use and stays empty until a test installs a hook; the
// opener and starter hooks work the same way.
DatosEquipo::Opener& opener() {
    static DatosEquipo::Opener hook;
    return hook;
}

DatosEquipo::Starter& starter() {
    static DatosEquipo::Starter hook;
    return hook;
}

QString accountName() {
    // Looks up the effective user's account entry; an empty name comes back when there is no entry
    // or it has no name.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

QString unquoted(QString text) {
    text = text.trimmed();
    // Trims first, then drops one pair of double quotes only when both ends carry one: "\"mis
    // docs\"" gives "mis docs", while a lone "\"" (size 1) is kept as it is.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// An address ("https://...", "mailto:...") opens as it is; anything else is a
// file, relative to `carpeta` when given.
QUrl targetUrl(const QString& archivo, const QString& carpeta) {
    const QUrl asUrl(archivo, QUrl::StrictMode);
    // Strict parsing rejects malformed text. A one-letter scheme, as in a drive path like
    // "C:/datos", is not taken as an address and falls through to the file branch.
    if (asUrl.isValid() && asUrl.scheme().size() > 1)
        return asUrl;
    QString path = archivo;
    // An absolute path ignores carpeta; a quoted carpeta is unquoted before joining.
    if (QDir::isRelativePath(path) && !carpeta.trimmed().isEmpty())
        path = QDir(unquoted(carpeta)).filePath(path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool open(const QUrl& url) {
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

QString DatosEquipo::NombreEquipo() const {
    return QSysInfo::machineHostName();
}

QString DatosEquipo::UsuarioEquipo() const {
    // Variables are tried in this order, and one that is set but blank is skipped.
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(variable).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return accountName();
}

QString DatosEquipo::CarpetaTemporal() const {
    QString folder = QDir::tempPath();
    // Trailing slashes are removed, but the size check keeps a root folder "/" as it is.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

int DatosEquipo::EjecutaShell(qintptr, const QString&, const QString& archivo,
                              const QString& parametros, const QString& carpeta, int) const {
    const QString target = unquoted(archivo);
    if (target.isEmpty())
        return kShellFileNotFound;
    // QProcess::splitCommand splits the parameters into arguments and honours quotes, so "-a \"b
    // c\"" gives two arguments. A pid of 0 means the start failed.
    if (!parametros.trimmed().isEmpty()) {
        const qint64 pid = EjecutaPrograma(target, QProcess::splitCommand(parametros), unquoted(carpeta));
        return pid != 0 ? kShellOk : kShellFailed;
    }
    const QUrl url = targetUrl(target, carpeta);
    // Existence is checked only for local files; a web or mail address goes straight to the
    // opener.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return kShellFileNotFound;
    return open(url) ? kShellOk : kShellFailed;
}

qint64 DatosEquipo::EjecutaPrograma(const QString& programa, const QStringList& argumentos,
                                    const QString& carpeta) const {
    if (starter())
        return starter()(programa, argumentos, carpeta);
    qint64 pid = 0;
    if (!QProcess::startDetached(programa, argumentos, carpeta, &pid))
        return 0;
    return pid;
}

void DatosEquipo::SetOpenerForTest(Opener hook) {
    opener() = std::move(hook);
}

void DatosEquipo::SetStarterForTest(Starter hook) {
    starter() = std::move(hook);
}

DatosEquipo& gDatosEquipo() {
    static DatosEquipo instance;
    return instance;
}

} // namespace qz
