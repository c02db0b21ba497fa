/*
 * Runs the general helper functions on a default FuncionesGenerales: text padding and cleaning,
 * word counts and list lookups. The error and date dialogs are driven by scripted answers instead
 * of a user. ScriptedDialogs records each dialog shown and replies with its queued answers in
 * order. The date asker is replaced through a static hook, which the last test clears.
 */
#include "outside/components/FuncionesGenerales.h"

#include "base/Dialogs.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(FuncionesGenerales, FitsAndCleansTexts) {
    const FuncionesGenerales fg;
    struct Case { const char* name; QString actual; QString expected; };
    // Codes are right-aligned and never cut, LargoFijo both pads on the right and cuts, and
    // AjustaAncho pads on the left. The first case shows that FormatoCodigo trims " 1 " before
    // aligning it to four, which gives three spaces and then 1.
    const Case cases[] = {
        {"code right-aligned to four", fg.FormatoCodigo(" 1 ", 4), "   1"},
        {"code text right-aligned", fg.FormatoCodigo("TR", 4), "  TR"},
        {"code longer than the width uncut", fg.FormatoCodigo("12345", 4), "12345"},
        {"code without width unchanged", fg.FormatoCodigo(" a "), " a "},
        {"fixed length pads on the right", fg.LargoFijo("abc", 5), "abc  "},
        {"fixed length cuts", fg.LargoFijo("abcdef", 3), "abc"},
        {"width pads on the left", fg.AjustaAncho("7", 3), "  7"},
        {"width of an empty letter", fg.AjustaAncho("", 1), " "},
        {"folder gets a separator", fg.AgregaBarra("/opt/qz"), "/opt/qz/"},
        {"folder keeps its separator", fg.AgregaBarra("/opt/qz/"), "/opt/qz/"},
        {"empty folder stays empty", fg.AgregaBarra(""), ""},
        {"characters removed", fg.QuitaCaracteres("a,b'c,", ",", "'"), "abc"},
        {"codes 0 and 255 removed", fg.QuitaCaracteres(QStringLiteral("T") + QChar(0) + QStringLiteral("A\u00FF"), QString(QChar(0)), QString(QChar(0xFF))), "TA"},
        {"character replaced", fg.ReemplazaCaracter("|A|B|", "|", ","), ",A,B,"},
        {"text replaced ignoring case", fg.ReemplazaTexto("select * from v_ma_articulos", "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
         "select * from VT_MA_ARTICULOS"},
        {"card number cleaned", fg.LimpiaTexto("4509-1234 5678/90"), "45091234567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(FuncionesGenerales, CountsWordsAndFindsInLists) {
    const FuncionesGenerales fg;
    EXPECT_EQ(fg.CuentaPalabras("LEN"), 1);
    // Spaces, tabs and a CR LF pair all separate words, and runs of them, or leading and trailing
    // ones, add no words: SELECT, a, FROM and T make 4.
    EXPECT_EQ(fg.CuentaPalabras("  SELECT a\tFROM\r\nT "), 4);
    EXPECT_EQ(fg.CuentaPalabras(""), 0);
    // The lookup ignores case but compares whole entries, so tr finds TR while T finds nothing.
    EXPECT_TRUE(fg.EstaEnLista("tr", {"AJP", "TR"}));
    EXPECT_FALSE(fg.EstaEnLista("T", {"AJP", "TR"}));
    EXPECT_TRUE(fg.ValorSinNulo(Variant::Null()).isEmpty());
    EXPECT_EQ(fg.ValorSinNulo(Variant("x")), Variant("x"));
}

TEST(DialogoError, ShowsTheErrorAndReturnsTheAnswer) {
    const FuncionesGenerales fg;
    // A fresh ScriptedDialogs for each answer keeps the count at one dialog per run.
    for (const int answer : {vbRetry, vbIgnore, vbAbort}) {
        SCOPED_TRACE(answer);
        ScriptedDialogs dialogs;
        dialogs.answer(answer);
        EXPECT_EQ(fg.DialogoError(VbError(13, "Type mismatch"), "InicializaGrids"), answer);
        ASSERT_EQ(dialogs.count(), 1);
        const ShownDialog& shown = dialogs.shown().front();
        EXPECT_EQ(shown.buttons, vbAbortRetryIgnore | vbCritical);
        EXPECT_TRUE(shown.prompt.contains("13"));
        EXPECT_TRUE(shown.prompt.contains("Type mismatch"));
        EXPECT_TRUE(shown.prompt.contains("InicializaGrids"));
    }
}

TEST(DialogoError, AnswersTheStepRunner) {
    const FuncionesGenerales fg;
    ScriptedDialogs dialogs;
    dialogs.answer(vbRetry).answer(vbIgnore);
    int attempts = 0;
    bool lastRan = false;
    // On attempt 1 the first step throws and the dialog answers retry. It throws again on attempt
    // 2, and the second answer, ignore, moves past it. The second step then runs, and the runner
    // reports that it reached the end.
    const bool reachedEnd = RunSteps({[&] { if (++attempts < 3) throw VbError(5); }, [&] { lastRan = true; }},
                                     fg.PreguntaError("Rutina"));
    // Retry once, then go on past the step that fails again.
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(lastRan);
}

TEST(PideFecha, ReturnsTheAnswerOrNothing) {
    const FuncionesGenerales fg;
    FuncionesGenerales::SetDateAskerForTest([](const QDate&) { return std::optional<QDate>(QDate(2024, 2, 29)); });
    EXPECT_EQ(fg.PideFecha(), QDate(2024, 2, 29));
    FuncionesGenerales::SetDateAskerForTest([](const QDate&) { return std::optional<QDate>(); });
    EXPECT_FALSE(fg.PideFecha().has_value());
    // An empty asker is set back so that later tests do not get the scripted date.
    FuncionesGenerales::SetDateAskerForTest({});
}

} // namespace
} // namespace qz
