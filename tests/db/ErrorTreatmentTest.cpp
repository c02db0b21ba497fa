/*
 * Pins down how the global database object treats an error. ErrorLogLine builds one log line from
 * a moment, an optional routine, the box message and the operator's answer. TratamientoErrores
 * shows the box through ScriptedDialogs, returns the answer and appends that line to the error
 * log. The fixture points the program folder at a temporary folder and clears gLogErr around each
 * test. With no configured file the log therefore lands in QZERR.LOG there, and no path carries
 * over to the next test.
 */
#include "base/Cp1252.h"
#include "base/Dialogs.h"
#include "base/ProgramFolder.h"
#include "base/StepRunner.h"
#include "db/DB_Dll.h"
#include "db/ErrorLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(ErrorLog, TheLineOfQzerrLog) {
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 5, 9));
    // Blanks around the description are trimmed on the way into the message, and the source text
    // does not appear in the log line at all.
    const VbError closing(3219, QStringLiteral(" Operation is not allowed in this context. "), QStringLiteral("ADODB"));
    struct Case { const char* name; QString actual; const char* expected; };
    // A routine is written after "Rutina: - ", and without one the label is followed by two
    // blanks. The moment comes out month-day-year with zero-padded fields. OK adds no word after
    // "Respondió : ", and a blank description leaves the message ending at the parenthesis.
    const Case cases[] = {
        {"retried with a routine", ErrorLogLine(when, QStringLiteral("CierraRecordset"), ErrorBoxMessage(closing), vbRetry),
         "12-31-2026 23:05:09 Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente Error (3219) Operation is "
         "not allowed in this context. Respondió : Reintentar"},
        {"no routine: two blanks", ErrorLogLine(when, std::nullopt, QStringLiteral("m"), vbIgnore),
         "12-31-2026 23:05:09 Rutina:  Mensaje m Respondió : Ignorar"},
        {"empty description ends in the parenthesis",
         ErrorLogLine(when, std::nullopt, ErrorBoxMessage(VbError(-2147467259, QString(" "))), vbAbort),
         "12-31-2026 23:05:09 Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147467259) Respondió : Abortar"},
        {"OK has no word", ErrorLogLine(when, std::nullopt, QStringLiteral("m"), vbOK),
         "12-31-2026 23:05:09 Rutina:  Mensaje m Respondió : "},
        {"yes", ErrorLogLine(when, std::nullopt, QStringLiteral("m"), vbYes), "12-31-2026 23:05:09 Rutina:  Mensaje m Respondió : Sí"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected literals carry accented letters in UTF-8, hence fromUtf8.
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    }
}

class ErrorTreatment : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderForTest(folder.path());
        gDB().gLogErr.clear();
    }
    void TearDown() override {
        gDB().gLogErr.clear();
        SetProgramFolderForTest(QString());
    }
    // A file that cannot be opened reads as an empty array, so a missing log fails the later
    // checks rather than the read.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};

TEST_F(ErrorTreatment, ShowsTheErrorAndAppendsTheLine) {
    // The queued answer is what the box returns, and TratamientoErrores hands it back unchanged.
    dialogs.answer(vbRetry);
    const VbError error(3219, QStringLiteral("Operación no permitida"), QStringLiteral("ADODB.Recordset"));
    EXPECT_EQ(gDB().TratamientoErrores(error, std::nullopt, QStringLiteral("CierraRecordset")), vbRetry);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.shown()[0].prompt, QStringLiteral("Ha ocurrido el Siguiente Error (3219) Operación no permitida"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("ADODB.Recordset - CierraRecordset Aviso al operador!!! - 5 "));
    EXPECT_EQ(dialogs.shown()[0].buttons, 18);

    const QByteArray log = Read(folder.filePath(QStringLiteral("QZERR.LOG")));
    EXPECT_TRUE(log.endsWith("\r\n"));
    // The file is written in CP1252 with a CR LF ending; dropping the two ending bytes and
    // decoding gives the line to match.
    const QString line = FromCp1252(log.chopped(2));
    EXPECT_TRUE(log.contains(ToCp1252(QStringLiteral("Operación"))));
    // The time part comes from the current clock, so only the shape of the timestamp is matched
    // while the rest must be exact.
    static const QRegularExpression shape(QStringLiteral(
        "^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente Error "
        "\\(3219\\) Operación no permitida Respondió : Reintentar$"));
    EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
}

TEST_F(ErrorTreatment, ErrorZeroShowsNothingAndLogsNothing) {
    // A default VbError has number zero, which returns 0 before any dialog or file write.
    EXPECT_EQ(gDB().TratamientoErrores(VbError()), 0);
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("QZERR.LOG"))));
}

TEST_F(ErrorTreatment, AConfiguredLogFileAndAnUnwritableOne) {
    const QString own = folder.filePath(QStringLiteral("otro.log"));
    gDB().setArchivoErrores(Variant(own));
    // Answers are consumed in order: vbOK for the first call, vbIgnore for the second.
    dialogs.answer(vbOK).answer(vbIgnore);
    EXPECT_EQ(gDB().TratamientoErrores(VbError(5), vbOKOnly), vbOK);
    // No routine was given, hence the two blanks; the searched text is ASCII, so reading as
    // Latin-1 suffices.
    EXPECT_TRUE(QString::fromLatin1(Read(own)).contains(QStringLiteral("Rutina:  Mensaje")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("QZERR.LOG"))));

    // A path inside folders that do not exist cannot be written, yet the box is still shown and
    // its answer returned, as the dialog count of two confirms.
    gDB().setArchivoErrores(Variant(folder.filePath(QStringLiteral("no/hay/carpeta.log"))));
    EXPECT_EQ(gDB().TratamientoErrores(VbError(5)), vbIgnore);
    EXPECT_EQ(dialogs.count(), 2);
}

}  // namespace
}  // namespace qz
