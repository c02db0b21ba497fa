/*
 * Checks desktop shortcut creation: the launch argument text, its quoting for a desktop entry's
 * Exec line, the title fallback, and CrearAccesoDirecto writing a .desktop file. ScriptedDialogs
 * is primed with one vbOK per expected message box. Its record of shown prompts, titles and
 * buttons is checked after each call.
 */
#include "db/AccesoDirecto.h"

#include "base/Dialogs.h"
#include "base/StepRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(AccesoDirecto, ArgumentTextHoldsTheBoxesAndNoPassword) {
    // The three boxes go in verbatim, blanks included, while the password and the other parameters
    // stay empty; the launch token sits between @ParametroAdicional and @UsuarioLogeado.
    EXPECT_EQ(ArgumentosAccesoDirecto("SRV01", " ventas", "ana "),
              QString(" ; @server=SRV01; @dbname= ventas; @usuario=ana ; @Password=; "
                      "@ParametroAdicional=; zelq@ ; @UsuarioLogeado = ; @Caja=;"));
    // Only the token's shape is pinned here: four lowercase letters, then @.
    const QString token = QLatin1String(kTokenLanzamiento);
    ASSERT_EQ(token.size(), 5);
    EXPECT_TRUE(token.endsWith('@'));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(token[i].isLower());
}

TEST(AccesoDirecto, ExecIsQuotedByTheDesktopEntryRules) {
    struct Caso {
        const char* nombre;
        QString programa;
        QStringList argumentos;
        QString esperado;
    };
    // Desktop-entry quoting wraps an argument holding blanks, semicolons or reserved characters in
    // double quotes and doubles each percent. Inside quotes, each quote, dollar, backtick and
    // backslash gets a backslash, and the string escape rule then doubles every backslash; that is
    // why a"$`\b becomes the long run of backslashes shown. An empty argument still appears as "".
    const Caso casos[] = {
        {"plain path", "/opt/qz/qzremes", {}, "/opt/qz/qzremes"},
        {"blank in path", "/opt/mis programas/qzremes", {}, "\"/opt/mis programas/qzremes\""},
        {"semicolons and blanks", "/q", {" ; @server=S;"}, "/q \" ; @server=S;\""},
        {"percent doubled", "/q", {"50%"}, "/q 50%%"},
        {"quote, dollar, backtick, backslash", "/q", {"a\"$`\\b"},
         "/q \"a\\\\\"\\\\$\\\\`\\\\\\\\b\""},
        {"empty argument", "/q", {""}, "/q \"\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ExecEntradaEscritorio(c.programa, c.argumentos), c.esperado);
    }
}

// Blanks are trimmed, and an all-blank title falls back to the program name.
TEST(AccesoDirecto, TitleFallsBackToTheProgramName) {
    EXPECT_EQ(TituloAccesoDirecto("  Transferencias ", "qzremes"), "Transferencias");
    EXPECT_EQ(TituloAccesoDirecto("   ", "qzremes"), "qzremes");
}

TEST(AccesoDirecto, CreatesTheEntryOnceAndSaysSo) {
    QTemporaryDir dir;
    ScriptedDialogs dialogos;
    // Two vbOK answers cover the success message and then the already-exists message.
    dialogos.answer(vbOK).answer(vbOK);
    ASSERT_TRUE(CrearAccesoDirecto(dir.path(), "Transferencias", "/opt/qz/qzremes", "SRV", "DB", "ana"));
    QFile archivo(dir.filePath("Transferencias.desktop"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(archivo.readAll());
    EXPECT_TRUE(texto.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(texto.contains("Name=Transferencias\n"));
    EXPECT_TRUE(texto.contains("Exec=/opt/qz/qzremes \" ; @server=SRV; @dbname=DB; @usuario=ana; "
                               "@Password=; @ParametroAdicional=; zelq@ ; @UsuarioLogeado = ; "
                               "@Caja=;\"\n"));
    // The entry must be executable by its owner.
    EXPECT_TRUE(archivo.permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(dialogos.shown()[0].prompt, "Acceso directo creado correctamente en el escritorio.");
    EXPECT_EQ(dialogos.shown()[0].title, "Acceso Directo");

    // A second call with different values must return false and leave the file byte for byte as
    // the first call wrote it.
    EXPECT_FALSE(CrearAccesoDirecto(dir.path(), "Transferencias", "/otro", "X", "Y", "Z"));
    EXPECT_EQ(dialogos.shown()[1].prompt, "El acceso directo ya existe.");
    // seek(0) rereads through the same open handle, for comparison with the first content.
    archivo.seek(0);
    EXPECT_EQ(QString::fromUtf8(archivo.readAll()), texto);
}

// A program folder named by QZREMES_HOME goes with the shortcut: started
// from the desktop, the program would otherwise look in its own folder.
TEST(AccesoDirecto, AProgramFolderFromTheEnvironmentGoesWithTheEntry) {
    // The previous QZREMES_HOME is saved and put back so the environment is left as it was found.
    // A relative value is resolved against the current directory.
    const QByteArray anterior = qgetenv("QZREMES_HOME");
    qputenv("QZREMES_HOME", "build/home");
    const QString carpeta = CarpetaProgramaDelEntorno();
    qunsetenv("QZREMES_HOME");
    EXPECT_EQ(CarpetaProgramaDelEntorno(), QString());
    if (!anterior.isNull()) qputenv("QZREMES_HOME", anterior);
    EXPECT_EQ(carpeta, QDir::currentPath() + "/build/home");

    QTemporaryDir dir;
    ScriptedDialogs dialogos;
    dialogos.answer(vbOK);
    // With a program folder given, Exec starts through /usr/bin/env and sets QZREMES_HOME in one
    // quoted word, since the path holds a blank.
    ASSERT_TRUE(CrearAccesoDirecto(dir.path(), "T", "/opt/qz/qzremes", "SQLITE", "DEMO", "ana", "/srv/mi caja"));
    QFile archivo(dir.filePath("T.desktop"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(archivo.readAll())
                    .contains("Exec=/usr/bin/env \"QZREMES_HOME=/srv/mi caja\" /opt/qz/qzremes \" ; @server=SQLITE; "))
        << "entry";
}

TEST(AccesoDirecto, FailureIsNotReportedAsSuccess) {
    QTemporaryDir dir;
    // A regular file stands where the target folder should be, so creation must fail.
    QFile bloqueo(dir.filePath("no-es-carpeta"));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    ScriptedDialogs dialogos;
    dialogos.answer(vbOK);
    EXPECT_FALSE(CrearAccesoDirecto(dir.filePath("no-es-carpeta"), "T", "/q", "S", "D", "U"));
    // The single dialog must be the critical Error box, not the success message.
    ASSERT_EQ(dialogos.count(), 1);
    EXPECT_TRUE(dialogos.lastPrompt().startsWith("Se ha producido un error: "));
    EXPECT_EQ(dialogos.shown()[0].title, "Error");
    EXPECT_EQ(dialogos.shown()[0].buttons, vbCritical);
}

} // namespace
} // namespace qz
