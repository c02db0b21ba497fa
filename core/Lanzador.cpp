/*
 * Starts the suite's child programs and hands documents and addresses to the desktop. MenuExes
 * runs an ordered list of steps through RunSteps: it cuts ParametroAdicional down to what follows
 * its first blank, builds the child parameter string, then takes one of three roads: a command
 * holding a backslash, a command naming the local web service, or a program in the program folder.
 * The flag terminado lets only the first matching road run, and a last step warns when Resultado
 * is still 0. Program paths go through ResuelvePrograma before gDatosEquipo starts them, while
 * documents and addresses go to EjecutaShell.
 */
#include "core/Lanzador.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "core/AvisoAlOperador.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "db/AccesoDirecto.h"
#include "db/DB_Dll.h"
#include "outside/components/DatosEquipo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vector>

namespace qz {

QString gArchivoAyuda;

namespace {

QString TituloAplicacion() { return QCoreApplication::applicationName(); }

// A program of the suite named as on Windows: the ".exe" the suite writes is
// dropped when only the bare name exists here.
QString ResuelvePrograma(const QString& ruta) {
    // Suite paths arrive with backslashes. For example "Prog\Ventas.exe" becomes
    // "Prog/Ventas.exe", and if only "Prog/Ventas" exists, that bare name is returned.
    QString nativa = ruta;
    nativa.replace(u'\\', u'/');
    const QString encontrada = FindFileIgnoringCase(nativa);
    if (QFileInfo::exists(encontrada)) return encontrada;
    if (nativa.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        const QString sinExtension = FindFileIgnoringCase(nativa.left(nativa.size() - 4));
        if (QFileInfo::exists(sinExtension)) return sinExtension;
    }
    // When neither name exists, the first lookup is returned, so the start fails and the error
    // names that path.
    return encontrada;
}

int32_t IniciaPrograma(const QString& ruta, const QString& parametros) {
    const QString programa = ResuelvePrograma(VbTrim(ruta));
    // An id of 0 means the program did not start.
    const qint64 id = gDatosEquipo().EjecutaPrograma(programa, {parametros}, QFileInfo(programa).absolutePath());
    // The message names the program only: the parameters hold the password.
    if (id == 0) throw VbError(53, QStringLiteral("No se pudo iniciar el programa: ") + programa,
                               QStringLiteral("MenuExes"));
    return static_cast<int32_t>(id);
}

QString HostServidorWeb() {
    QString host = gDB().gServidor;
    // The host is what precedes the first slash or backslash of the server name, e.g. "srv01/ORCL"
    // or "srv01\inst" both give "srv01".
    if (const qsizetype barra = host.indexOf(u'/'); barra >= 0) host = host.left(barra);
    if (const qsizetype invertida = host.indexOf(u'\\'); invertida >= 0) host = host.left(invertida);
    return host;
}

}  // namespace

void MuestraAyuda() { AbrirDocumento(gArchivoAyuda, false); }

QString ParametrosHijo(const QString& ParametroAdicional) {
    // The fields are separated by "; " and start with " ; ". The launch token sits between the
    // additional parameter and the logged user.
    return QStringLiteral(" ; @server=") + gDB().gServidor + QStringLiteral("; @dbname=") + gDB().gDBName +
           QStringLiteral("; @usuario=") + gUsuarioLogeado + QStringLiteral("; @Password=") + gClaveUsuario +
           QStringLiteral("; @ParametroAdicional=") + ParametroAdicional + QStringLiteral("; ") +
           QString::fromLatin1(kTokenLanzamiento) + QStringLiteral(" ; @UsuarioLogeado = ") + gUsuarioLogeado +
           QStringLiteral("; @Caja=") + gCaja + u';';
}

void MenuExes(const QString& Comando, QString& ParametroAdicional, int32_t& Resultado) {
    const QString servicio = QString::fromLatin1(kServicioWebLocal);
    QString comando = Comando;
    QString parametros;
    bool terminado = false;  // a road has been taken; the rest is skipped up to the last check
    const std::vector<std::function<void()>> pasos = {
        [&] {
            // ParametroAdicional is a reference, so the caller also sees the cut. "12 ABC" becomes
            // "ABC", and a text with no blank is left as it is.
            if (const qsizetype blanco = ParametroAdicional.indexOf(u' '); blanco >= 0)
                ParametroAdicional = ParametroAdicional.mid(blanco + 1);
        },
        [&] { parametros = ParametrosHijo(ParametroAdicional); },
        [&] {
            // Any backslash takes this road. mid(6) drops the length of "SHELL:", so
            // "SHELL:C:\Prog\X.exe" starts "C:\Prog\X.exe".
            if (!comando.contains(u'\\')) return;
            terminado = true;
            Resultado = IniciaPrograma(comando.mid(6), parametros);
        },
        [&] {
            // chopped(1) drops the trailing slash, so the address matches with or without it, in
            // any letter case.
            if (terminado || !comando.contains(servicio.chopped(1), Qt::CaseInsensitive)) return;
            terminado = true;
            comando = ReplaceText(comando, QStringLiteral("shell:"), QString());
            comando = ReplaceText(comando, QStringLiteral("localhost"), HostServidorWeb());
            AbrirURL(comando);
            // An address has no task id, so 1 marks it as opened.
            Resultado = 1;
        },
        [&] {
            if (terminado) return;
            const QString carpeta = ProgramFolder() + u'/';
            // The prefix is looked for anywhere in the command, and then six characters are cut
            // from its start. For example "SHELL:Ventas" starts "<program folder>/Ventas".
            const bool conPrefijo = comando.contains(QStringLiteral("SHELL"), Qt::CaseInsensitive);
            Resultado = IniciaPrograma(carpeta + (conPrefijo ? comando.mid(6) : comando), parametros);
        },
        [&] {
            // This step runs even after a road was taken. It warns only when Resultado still holds
            // 0, as when the caller passed 0 and no road set it.
            if (Resultado == 0)
                MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), vbCritical,
                       QStringLiteral("Atención"));
        },
    };
    // The order matters: parametros must be built before either program road uses it.
    RunSteps(pasos, PreguntaAviso(QStringLiteral("MenuExes")));
}

void AbrirDocumento(const QString& Ruta, bool Flag) {
    QString ruta = Ruta;
    // A path with blanks is quoted, unless it already holds a quote, so it reaches the shell as
    // one argument.
    if (!ruta.contains(u'"') && ruta.contains(u' ')) ruta = u'"' + ruta + u'"';
    gDatosEquipo().EjecutaShell(0, QString(), ruta, QString(), QString(), Flag ? 6 : 1);
}

void AbrirURL(const QString& Url) {
    const QString url = VbTrim(Url);
    if (url.isEmpty()) {
        MsgBox(QStringLiteral("URL vacía"), vbExclamation, TituloAplicacion());
        return;
    }
    const int resultado = gDatosEquipo().EjecutaShell(0, QStringLiteral("open"), url, QString(), QString(), 1);
    // A result of 32 or less is treated as a failure and shown with its code.
    if (resultado <= 32)
        MsgBox(QStringLiteral("No se pudo abrir la URL: ") + url + QStringLiteral("\r\nCódigo: ") +
                   QString::number(resultado),
               vbCritical, TituloAplicacion());
}

}  // namespace qz
