/*
 * Writes desktop-entry launcher files that start a program with the suite's connection parameters.
 * CrearAccesoDirecto builds the parameter string with ArgumentosAccesoDirecto and passes it as one
 * argument to TextoEntradaEscritorio. That function forms the Exec line through
 * ExecEntradaEscritorio, and the entry is written to a new file. Each Exec argument is first
 * quoted by argumentoExec, and the joined line then gets valorCadena's string-value escapes, so
 * these two steps must stay in that order.
 */
#include "db/AccesoDirecto.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "base/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz {
namespace {

// Characters that oblige an Exec argument to be quoted.
bool pideComillas(const QString& argumento) {
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted so it still counts as an argument: it becomes a pair of quotes.
    if (argumento.isEmpty()) return true;
    for (const QChar c : argumento)
        if (reservados.contains(c)) return true;
    return false;
}

QString argumentoExec(const QString& argumento) {
    QString texto = argumento;
    // '%' introduces field codes anywhere in Exec.
    texto.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!pideComillas(argumento)) return texto;
    QString citado;
    // Inside quotes, a backslash goes before each ", `, $ and backslash. For example, x"y becomes
    // "x\"y", which valorCadena later turns into "x\\"y".
    for (const QChar c : texto) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            citado += QLatin1Char('\\');
        citado += c;
    }
    return QLatin1Char('"') + citado + QLatin1Char('"');
}

// The string-value escapes of a desktop entry, applied after the Exec quoting.
QString valorCadena(const QString& valor) {
    QString texto;
    for (const QChar c : valor) {
        if (c == QLatin1Char('\\')) texto += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n')) texto += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) texto += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t')) texto += QStringLiteral("\\t");
        else texto += c;
    }
    return texto;
}

const QString kTituloMensaje = QStringLiteral("Acceso Directo");

} // namespace

QString ArgumentosAccesoDirecto(const QString& servidor, const QString& baseDatos,
                                const QString& usuario) {
    // The fields go in without quoting or escaping, and the password is left empty. The text
    // always contains spaces, so as one Exec argument it is always quoted.
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + baseDatos +
           QStringLiteral("; @usuario=") + usuario +
           QStringLiteral("; @Password=; @ParametroAdicional=; ") + QLatin1String(kTokenLanzamiento) +
           QStringLiteral(" ; @UsuarioLogeado = ; @Caja=;");
}

QString ExecEntradaEscritorio(const QString& programa, const QStringList& argumentos) {
    QStringList partes{argumentoExec(programa)};
    for (const auto& argumento : argumentos) partes << argumentoExec(argumento);
    return valorCadena(partes.join(QLatin1Char(' ')));
}

namespace {

// The whole text of the desktop entry (UTF-8 when written). A program folder
// goes into the environment through env, the one way an Exec line can set it.
QString TextoEntradaEscritorio(const QString& nombre, const QString& programa,
                               const QStringList& argumentos, const QString& carpetaPrograma) {
    // With a folder, the line becomes /usr/bin/env QZREMES_HOME=<folder> followed by the program
    // and its arguments.
    const QString exec = carpetaPrograma.isEmpty()
                             ? ExecEntradaEscritorio(programa, argumentos)
                             : ExecEntradaEscritorio(QStringLiteral("/usr/bin/env"),
                                                     QStringList{QStringLiteral("QZREMES_HOME=") + carpetaPrograma,
                                                                 programa} + argumentos);
    // The three values are substituted in a single arg call, so a % in the name or path is not
    // read as another placeholder. Path is the program's own folder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Path=%3\n"
                          "Terminal=false\n")
        .arg(valorCadena(nombre), exec, valorCadena(QFileInfo(programa).absolutePath()));
}

} // namespace

QString TituloAccesoDirecto(const QString& tituloAplicacion, const QString& nombrePrograma) {
    const QString titulo = VbTrim(tituloAplicacion);
    return titulo.isEmpty() ? VbTrim(nombrePrograma) : titulo;
}

QString CarpetaProgramaDelEntorno() {
    const QString carpeta = qEnvironmentVariable("QZREMES_HOME").trimmed();
    // A relative value is resolved against the current directory and cleaned, so the shortcut
    // carries an absolute folder.
    return carpeta.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
}

bool CrearAccesoDirecto(const QString& carpetaEscritorio, const QString& titulo,
                        const QString& programa, const QString& servidor,
                        const QString& baseDatos, const QString& usuario,
                        const QString& carpetaPrograma) {
    const QString ruta = QDir(carpetaEscritorio).filePath(titulo + QStringLiteral(".desktop"));
    if (QFileInfo::exists(ruta)) {
        MsgBox(QStringLiteral("El acceso directo ya existe."), vbInformation, kTituloMensaje);
        return false;
    }
    const QByteArray texto =
        TextoEntradaEscritorio(titulo, programa, {ArgumentosAccesoDirecto(servidor, baseDatos, usuario)},
                               carpetaPrograma)
            .toUtf8();
    QFile archivo(ruta);
    // mkpath creates a missing desktop folder. NewOnly refuses a file that appears after the
    // exists check, and a short write or a failed flush counts as failure.
    const bool escrito = QDir().mkpath(carpetaEscritorio) && archivo.open(QIODevice::NewOnly) &&
                         archivo.write(texto) == texto.size() && archivo.flush();
    if (!escrito) {
        // A failure is never followed by the success message.
        MsgBox(QStringLiteral("Se ha producido un error: ") + archivo.errorString(), vbCritical,
               QStringLiteral("Error"));
        // Only a file this call opened, and therefore created, is removed.
        if (archivo.isOpen()) archivo.remove();
        return false;
    }
    // Desktops start only launchers their owner may execute.
    archivo.setPermissions(archivo.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), vbInformation,
           kTituloMensaje);
    return true;
}

} // namespace qz
