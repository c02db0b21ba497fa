/*
 * Tests how AvisoAlOperador reports an error. It covers which folder its QZERR.LOG goes to (from
 * TEMP, from TMP or from the user's state folder), the title it builds, and the prompt and buttons
 * it shows through scripted dialogs. It also checks the line it appends to the log with the user's
 * answer. Entorno swaps TEMP and TMP for one test and restores them in its destructor, so each
 * case sees only the values it sets.
 */
#include "base/Cp1252.h"
#include "base/Dialogs.h"
#include "base/StepRunner.h"
#include "core/AvisoAlOperador.h"
#include "db/ErrorLog.h"
#include "outside/components/DatosEquipo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace qz {
namespace {

// Sets TEMP and TMP for one test and puts them back afterwards.
class Entorno {
public:
    // The old values are read before the new ones are set so the destructor can put them back; a
    // variable that was unset comes back as an empty value.
    Entorno(const QString& temp, const QString& tmp) : temp_(qgetenv("TEMP")), tmp_(qgetenv("TMP")) {
        qputenv("TEMP", temp.toLocal8Bit());
        qputenv("TMP", tmp.toLocal8Bit());
    }
    ~Entorno() {
        qputenv("TEMP", temp_);
        qputenv("TMP", tmp_);
    }

private:
    QByteArray temp_, tmp_;
};

// Adds a trailing slash only when one is missing, so expected folders compare equal whether or not
// the path already ends in one.
QString ConBarra(const QString& carpeta) { return carpeta.endsWith(u'/') ? carpeta : carpeta + u'/'; }

TEST(AvisoAlOperador, ChoosesTheLogFolder) {
    QTemporaryDir a, b;
    // Never the temporary folder every user shares.
    const QString propia = ConBarra(CarpetaLogRespaldo());
    struct Case {
        const char* name;
        QString temp, tmp, esperado;
    };
    // TEMP is tried first, then TMP; a value that is blank after trimming counts as missing, and
    // with neither usable the log goes to CarpetaLogRespaldo's folder.
    const Case kCases[] = {
        {"TEMP wins over TMP", a.path(), b.path(), ConBarra(a.path())},
        {"TMP when TEMP is empty", QString(), b.path(), ConBarra(b.path())},
        {"blank values: the user's state folder", QStringLiteral("  "), QString(), propia},
        {"both empty: the user's state folder", QString(), QString(), propia},
        {"a trailing separator is not doubled", a.path() + u'/', QString(), ConBarra(a.path())},
        {"blanks around the value are trimmed", u' ' + a.path() + u' ', QString(), ConBarra(a.path())},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Entorno entorno(c.temp, c.tmp);
        EXPECT_EQ(CarpetaLogAviso(), c.esperado);
        EXPECT_EQ(RutaLogAviso(), c.esperado + QStringLiteral("QZERR.LOG"));
    }
}

TEST(AvisoAlOperador, WithoutTempFoldersTheLogIsTheUsersOwn) {
    QTemporaryDir estado;
    const QByteArray anterior = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", estado.path().toLocal8Bit());
    {
        // The inner block ends the scripted dialogs and restores TEMP and TMP before
        // XDG_STATE_HOME is put back.
        Entorno entorno{QString(), QString()};
        ScriptedDialogs dialogos;
        dialogos.answer(vbAbort);
        AvisoAlOperador(VbError(-5, QStringLiteral("falla"), QStringLiteral("src")), std::nullopt, QStringLiteral("Cfg"));
    }
    qputenv("XDG_STATE_HOME", anterior);
    // With no temporary folder the log lands in the state folder's qzremes subfolder, and neither
    // group nor others may read or write it.
    const QString log = estado.filePath(QStringLiteral("qzremes/QZERR.LOG"));
    ASSERT_TRUE(QFile::exists(log));
    EXPECT_EQ(QFile::permissions(log) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther |
                                         QFileDevice::WriteGroup),
              0);
}

TEST(AvisoAlOperador, Title) {
    const VbError error(3021, QStringLiteral("d"), QStringLiteral("ADODB.Recordset"));
    struct Case {
        const char* name;
        std::optional<QString> rutina;
        const char* esperado;
    };
    const Case kCases[] = {
        {"with routine", QStringLiteral("GActualizarDatoScript"),
         "ADODB.Recordset - GActualizarDatoScript Aviso al operador!!! - 2 "},
        {"without routine", std::nullopt, "ADODB.Recordset Aviso al operador!!! - 2 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The title is the error source, then " - " and the routine when one is given, then the
        // fixed notice text.
        EXPECT_EQ(TituloAviso(error, c.rutina), QString::fromLatin1(c.esperado));
    }
}

TEST(AvisoAlOperador, AsksLogsAndAnswers) {
    QTemporaryDir carpeta;
    Entorno entorno(carpeta.path(), QString());
    const QString log = carpeta.filePath(QStringLiteral("QZERR.LOG"));
    ScriptedDialogs dialogos;

    // An error number of 0 returns 0 without asking, yet the log file is still created, empty.
    EXPECT_EQ(AvisoAlOperador(VbError(0, QString())), 0);
    EXPECT_EQ(dialogos.count(), 0);
    ASSERT_TRUE(QFile::exists(log));
    EXPECT_EQ(QFileInfo(log).size(), 0);

    struct Case {
        int respuesta;
        const char* palabra;
    };
    const Case kCases[] = {{vbRetry, "Reintentar"}, {vbIgnore, "Ignorar"}, {vbAbort, "Abortar"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.palabra);
        dialogos.answer(c.respuesta);
        EXPECT_EQ(AvisoAlOperador(VbError(-5, QStringLiteral(" falla "), QStringLiteral("src")), std::nullopt,
                                  QStringLiteral("Cfg")),
                  c.respuesta);
        // The blanks around the description are trimmed in the prompt, and the value returned is
        // the answer scripted for the dialog.
        EXPECT_EQ(dialogos.shown().back().prompt, QStringLiteral("Ha ocurrido el Siguiente Error (-5) falla"));
        EXPECT_EQ(dialogos.shown().back().buttons, vbAbortRetryIgnore | vbCritical);
        EXPECT_EQ(dialogos.shown().back().title, QStringLiteral("src - Cfg Aviso al operador!!! - 2 "));
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The log is read as Windows-1252 text with CRLF line ends; the last non-empty line is the
        // one this case appended, naming the answer as a Spanish word.
        const QString ultima = FromCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).last();
        EXPECT_TRUE(ultima.endsWith(QStringLiteral(" Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (-5) falla "
                                                   "Respondió : ") + QString::fromLatin1(c.palabra)))
            << ultima.toStdString();
    }
}

}  // namespace
}  // namespace qz
