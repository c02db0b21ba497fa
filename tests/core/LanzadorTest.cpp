/*
 * Checks the launcher routines MenuExes, ParametrosHijo, AbrirDocumento and AbrirURL without
 * starting programs or opening addresses: the fixture swaps the DatosEquipo starter and opener for
 * lambdas that record each call. SetUp points the program folder and TEMP at a temporary folder
 * holding an empty qzventas file. It also fills the database and user globals that ParametrosHijo
 * copies into its string. TearDown removes the hooks and restores TEMP and the globals.
 */
#include "core/Lanzador.h"

#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "core/Globals.h"
#include "db/DB_Dll.h"
#include "outside/components/DatosEquipo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace qz {
namespace {

// One recorded start: the program path and its argument vector.
struct Inicio {
    QString programa;
    QStringList argumentos;
};

// Programs are recorded, not started; addresses likewise.
class LanzadorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderForTest(dir.path());
        temp_ = qgetenv("TEMP");
        qputenv("TEMP", dir.path().toLocal8Bit());
        // The file only needs to exist, so that a command naming qzventas is found in the program
        // folder.
        QFile(dir.filePath(QStringLiteral("qzventas"))).open(QIODevice::WriteOnly);
        DatosEquipo::SetStarterForTest([this](const QString& p, const QStringList& a, const QString&) {
            inicios.push_back({p, a});
            // Returns 4242 unless a test fills respuestas; then the n-th start returns
            // respuestas[n-1], since inicios already holds this call when it is indexed. A 0 there
            // makes the start count as failed.
            return respuestas.empty() ? qint64{4242} : respuestas[inicios.size() - 1];
        });
        DatosEquipo::SetOpenerForTest([this](const QUrl& u) {
            abiertas.push_back(u.toString());
            return abreBien;
        });
        gDB().gServidor = QStringLiteral("SRV\\ZELOTEK");
        gDB().gDBName = QStringLiteral("EMPRESA");
        gUsuarioLogeado = QStringLiteral("ANA");
        gClaveUsuario = QStringLiteral("clave");
        gCaja = QStringLiteral("2");
    }
    void TearDown() override {
        DatosEquipo::SetStarterForTest({});
        DatosEquipo::SetOpenerForTest({});
        SetProgramFolderForTest({});
        // TEMP comes back from the copy taken in SetUp, and the globals are reset so they do not
        // reach other tests.
        qputenv("TEMP", temp_);
        gDB().gServidor.clear();
        gDB().gDBName.clear();
        gUsuarioLogeado.clear();
        gClaveUsuario.clear();
        gCaja = QStringLiteral("1");
    }

    QTemporaryDir dir;
    std::vector<Inicio> inicios;
    std::vector<qint64> respuestas;
    std::vector<QString> abiertas;
    // Value the opener hook returns; a test sets it false to make opening an address fail.
    bool abreBien = true;
    ScriptedDialogs dialogos;
    QByteArray temp_;
};

// Pins the exact text, blanks and semicolons included, because child programs read it back pair by
// pair; ParametrosTest reads this same layout.
TEST_F(LanzadorTest, ChildParameterStringAsTheSuiteReadsIt) {
    EXPECT_EQ(ParametrosHijo(QStringLiteral("B C")),
              QStringLiteral(" ; @server=SRV\\ZELOTEK; @dbname=EMPRESA; @usuario=ANA; @Password=clave; "
                             "@ParametroAdicional=B C; zelq@ ; @UsuarioLogeado = ANA; @Caja=2;"));
}

TEST_F(LanzadorTest, StartsProgramsOfTheProgramFolderWithAnArgumentVector) {
    const QString programa = dir.filePath(QStringLiteral("qzventas"));
    // A program may be named with or without SHELL:, in any case, and with or without .EXE, and is
    // then looked up in the program folder. An absolute Windows path is kept with forward slashes,
    // and the ABCDEF row shows a six-character prefix other than SHELL: is dropped as well.
    const struct {
        const char* comando;
        QString esperado;
    } kComandos[] = {
        {"SHELL:qzventas", programa},
        {"qzventas", programa},
        {"SHELL:QZVENTAS.EXE", programa},
        {"SHELL:C:\\P\\X.EXE", QStringLiteral("C:/P/X.EXE")},
        {"ABCDEFC:\\P\\X.EXE", QStringLiteral("C:/P/X.EXE")},
    };
    for (const auto& c : kComandos) {
        SCOPED_TRACE(c.comando);
        inicios.clear();
        QString adicional = QStringLiteral("A B C");
        int32_t resultado = 0;
        MenuExes(QString::fromLatin1(c.comando), adicional, resultado);
        EXPECT_EQ(resultado, 4242);
        // MenuExes removes the first word of the additional text, here A, and passes the rest
        // inside the single argument built by ParametrosHijo; the start's return value lands in
        // resultado.
        EXPECT_EQ(adicional, QStringLiteral("B C"));
        ASSERT_EQ(inicios.size(), 1u);
        EXPECT_EQ(inicios[0].programa, c.esperado);
        EXPECT_EQ(inicios[0].argumentos, QStringList{ParametrosHijo(QStringLiteral("B C"))});
    }
    EXPECT_EQ(dialogos.count(), 0);
}

// The opener receives the address with the server's host in place of LOCALHOST. Because the opener
// fails, one box names the address as written, with SRV, and resultado ends as 1.
TEST_F(LanzadorTest, WebServiceOpensOnTheDatabaseServersHost) {
    abreBien = false;
    dialogos.answer(1);
    QString adicional;
    int32_t resultado = 0;
    MenuExes(QStringLiteral("SHELL:HTTP://LOCALHOST:5055/ventas"), adicional, resultado);
    EXPECT_EQ(resultado, 1);
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(abiertas[0], QStringLiteral("http://srv:5055/ventas"));
    ASSERT_EQ(dialogos.count(), 1);  // the failure's own message, never "Opcion no Implementada!"
    EXPECT_TRUE(dialogos.lastPrompt().startsWith(QStringLiteral("No se pudo abrir la URL: HTTP://SRV:5055/ventas")));
    EXPECT_TRUE(inicios.empty());
}

// With every start returning 0, MenuExes asks what to do. vbRetry starts the program again,
// vbIgnore gives up and leads to the not-implemented message, and vbAbort ends after one attempt
// with no further message. No prompt may show the password set in SetUp, and every queued answer
// must be used.
TEST_F(LanzadorTest, ProgramThatCannotStartGoesToTheErrorDialog) {
    const struct {
        const char* name;
        std::vector<int> respuestasDialogo;
        std::size_t intentos;
        bool opcionNoImplementada;
    } kCasos[] = {
        {"retry then ignore", {vbRetry, vbIgnore, vbOK}, 2, true},
        {"abort ends silently", {vbAbort}, 1, false},
    };
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.name);
        // The local ScriptedDialogs receives this case's dialogs, so each case checks only its own
        // prompts.
        ScriptedDialogs guion;
        for (int r : c.respuestasDialogo) guion.answer(r);
        inicios.clear();
        // Five zeros cover more starts than any case makes.
        respuestas.assign(5, 0);
        QString adicional;
        int32_t resultado = 0;
        MenuExes(QStringLiteral("qzventas"), adicional, resultado);
        EXPECT_EQ(resultado, 0);
        EXPECT_EQ(inicios.size(), c.intentos);
        EXPECT_EQ(guion.lastPrompt() == QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                  c.opcionNoImplementada);
        for (const ShownDialog& d : guion.shown()) EXPECT_FALSE(d.prompt.contains(QStringLiteral("clave")));
        EXPECT_TRUE(guion.allAnswersUsed());
    }
}

// A document reaches the opener as a local-file URL. A blank address never reaches the opener and
// only shows an exclamation box.
TEST_F(LanzadorTest, DocumentsAndAddresses) {
    AbrirDocumento(dir.filePath(QStringLiteral("qzventas")), false);
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(QUrl(abiertas[0]).toLocalFile(), dir.filePath(QStringLiteral("qzventas")));

    dialogos.answer(1);
    AbrirURL(QStringLiteral("   "));
    EXPECT_EQ(dialogos.lastPrompt(), QStringLiteral("URL vacía"));
    EXPECT_EQ(dialogos.shown().back().buttons, vbExclamation);
    EXPECT_EQ(abiertas.size(), 1u);
}

// Blanks in both folder and file name must not change the local file the opener receives.
TEST_F(LanzadorTest, DocumentPathWithBlanksIsQuoted) {
    QDir(dir.path()).mkpath(QStringLiteral("con blanco"));
    const QString ruta = dir.filePath(QStringLiteral("con blanco/a b.pdf"));
    QFile(ruta).open(QIODevice::WriteOnly);
    AbrirDocumento(ruta, true);
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(QUrl(abiertas[0]).toLocalFile(), ruta);
}

}  // namespace
}  // namespace qz
