/*
 * Checks the date picker's pieces. CeldasDelMes lays a month out on a 6-by-7 grid whose first
 * column is Sunday, marks weekends by colour and leaves empty cells disabled. The tests also cover
 * day counts, month names and numbers, and FechaCompleta, which accepts only a full ten-character
 * date. EditaFecha applies one key to a text and caret under a date mask, and shows the box the
 * intermediate text through the callback passed in.
 */
#include "controls/search/Almanaque.h"
#include "controls/search/MascaraFecha.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// The day captions of a grid, row by row, "." for the empty cells.
QString Grilla(int mes, int anio) {
    QStringList filas;
    const auto celdas = CeldasDelMes(mes, anio);
    // Always reads all 42 cells, so months that need fewer rows still show their trailing empty
    // cells.
    for (int fila = 0; fila < 6; ++fila) {
        QStringList dias;
        for (int col = 0; col < 7; ++col) dias << celdas[static_cast<size_t>(fila * 7 + col)].caption;
        filas << dias.join(u' ');
    }
    return filas.join(u'|');
}

TEST(Almanaque, UnMesQueEmpiezaEnDomingoLlenaDesdeLaPrimeraCelda) {
    EXPECT_EQ(Grilla(3, 2026),
              "1 2 3 4 5 6 7|8 9 10 11 12 13 14|15 16 17 18 19 20 21|22 23 24 25 26 27 28|29 30 31 . . . .|"
              ". . . . . . .");
}

// A 31-day month that starts on a Saturday needs the sixth row: the 30th and 31st land at its
// start.
TEST(Almanaque, UnMesDe31QueEmpiezaEnSabadoLlegaALaSextaFila) {
    EXPECT_EQ(Grilla(8, 2026),
              ". . . . . . 1|2 3 4 5 6 7 8|9 10 11 12 13 14 15|16 17 18 19 20 21 22|23 24 25 26 27 28 29|"
              "30 31 . . . . .");
}

TEST(Almanaque, FebreroCuentaLosBisiestos) {
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2024), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2023), 28);
    // Century years are leap only when divisible by 400, so 2000 has 29 days in February and 1900
    // has 28.
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2000), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 1900), 28);
    EXPECT_EQ(CantidadDeDiasDelmes(12, 2025), 31);
    // 42 cells minus 29 days leaves 13 empty captions.
    EXPECT_EQ(Grilla(2, 2024).count(u'.'), 42 - 29);
}

TEST(Almanaque, FinesDeSemanaEnRojoYCeldasVaciasDeshabilitadas) {
    const auto celdas = CeldasDelMes(3, 2026);
    // Sunday and Saturday are red and weekdays blue; cell 30 holds the 31st, and cell 31 is the
    // first empty, disabled, black cell.
    EXPECT_EQ(celdas[0].color, QColor(255, 0, 0));  // Sunday the 1st
    EXPECT_EQ(celdas[1].color, QColor(0, 0, 255));
    EXPECT_EQ(celdas[6].color, QColor(255, 0, 0));  // Saturday the 7th
    EXPECT_TRUE(celdas[30].habilitada);
    EXPECT_FALSE(celdas[31].habilitada);
    EXPECT_EQ(celdas[31].color, QColor(Qt::black));
}

// A month out of range fills no day at all, rather than failing.
TEST(Almanaque, UnMesImposibleDejaTodasLasCeldasVacias) {
    for (const auto& celda : CeldasDelMes(13, 2026)) {
        EXPECT_EQ(celda.caption, QStringLiteral("."));
        EXPECT_FALSE(celda.habilitada);
    }
}

TEST(Almanaque, NombresYNumerosDeLosMeses) {
    EXPECT_EQ(NombreMes(1), QStringLiteral("Enero"));
    EXPECT_EQ(NombreMes(9), QStringLiteral("Septiembre"));
    // An out-of-range month has an empty name.
    EXPECT_EQ(NombreMes(13), QString());
    // Month names are matched regardless of case, and only the spelling "Septiembre" is known, so
    // "Setiembre" gives 0.
    EXPECT_EQ(Nromes(QStringLiteral("DICIEMBRE")), 12);
    EXPECT_EQ(Nromes(QStringLiteral("Setiembre")), 0);
}

TEST(Almanaque, SoloUnaFechaDeDiezCaracteresEsCompleta) {
    // Surrounding spaces are trimmed, but single-digit parts, a blank year or a date that cannot
    // exist all give no date.
    EXPECT_EQ(FechaCompleta(QStringLiteral(" 05/03/2024 ")), QDate(2024, 3, 5));
    EXPECT_FALSE(FechaCompleta(QStringLiteral("5/3/2024")));
    EXPECT_FALSE(FechaCompleta(QStringLiteral("12/03/    ")));
    EXPECT_FALSE(FechaCompleta(QStringLiteral("31/02/2024")));
}

// The box as the editor meets it: what it is shown while the key is handled.
struct CajaSimulada {
    // The last text passed to the callback, kept so a test can inspect what was displayed
    // mid-edit.
    QString mostrado;
    void operator()(const QString& texto) { mostrado = texto; }
};

// One key press: the text and caret before it, and the text and caret expected after it.
struct CasoMascara {
    const char* nombre;
    const char* texto;
    int cursor;
    char tecla;
    const char* esperado;
    int cursorEsperado;
};

const CasoMascara kMascara[] = {
    {"a first digit at the start goes first", "", 0, '1', "1 /  /    ", 1},
    {"the field's digit that opened the picker stays", "1", 1, '5', "15/  /    ", 2},
    {"a digit before a slash jumps over it", "12/  /    ", 2, '0', "12/0 /    ", 4},
    {"a digit after a slash", "12/  /    ", 3, '0', "12/0 /    ", 4},
    {"the year's first digit", "12/03/    ", 5, '2', "12/03/2   ", 7},
    {"the last digit leaves the caret at the end", "12/03/202 ", 9, '6', "12/03/2026", 10},
    {"a digit after a full date changes nothing", "12/03/2026", 10, '7', "12/03/2026", 10},
    {"a digit in the middle overwrites the next one", "12/03/2026", 4, '4', "12/04/2026", 5},
    {"a typed slash steps over the mask's", "01/  /    ", 2, '/', "01/  /    ", 3},
    {"a slash after one digit of the day adds the zero", "1 /  /    ", 1, '/', "01/  /    ", 3},
    {"a slash after one digit of the month adds the zero", "01/1 /    ", 4, '/', "01/01/    ", 6},
    {"a slash elsewhere changes nothing", "01/01/2   ", 7, '/', "01/01/2   ", 7},
    {"backspace blanks the digit before the caret", "12/03/2026", 10, '\b', "12/03/202 ", 9},
    {"backspace over a slash blanks the digit before it", "12/03/2026", 6, '\b', "12/0 /2026", 4},
    {"backspace at the first character", "12/03/2026", 1, '\b', " 2/03/2026", 0},
    {"backspace at the start changes nothing", "12/03/2026", 0, '\b', "12/03/2026", 0},
    {"a letter only blanks what is not a digit", "1a/03/2026", 2, 'x', "1 /03/2026", 2},
    {"a letter at the start leaves the caret there", "12/03/2026", 0, 'x', "12/03/2026", 0},
    {"a longer text is cut to ten", "12/03/20261", 9, '5', "12/03/2025", 10},
};

TEST(MascaraFecha, CadaTeclaLlenaElCaracterQueSigueAlCursor) {
    for (const CasoMascara& c : kMascara) {
        SCOPED_TRACE(c.nombre);
        CajaSimulada caja;
        const TextoYCursor r =
            EditaFecha({QString::fromLatin1(c.texto), c.cursor}, kLargoFecha, QChar::fromLatin1(c.tecla), std::ref(caja));
        EXPECT_EQ(r.texto, QString::fromLatin1(c.esperado));
        EXPECT_EQ(r.cursor, c.cursorEsperado);
    }
}

// Whole typings from the box the field's first key opened.
struct CasoTipeo {
    const char* nombre;
    // The caret starts after this text, as if the key that opened the picker had just been typed.
    const char* abierto;  // the field's text when the picker opened, caret after it
    const char* teclas;   // '<' is Backspace
    const char* esperado;
};

const CasoTipeo kTipeos[] = {
    {"the digits only", "0", "1012025", "01/01/2025"},
    {"with the slashes", "0", "1/01/2025", "01/01/2025"},
    {"day and month of one digit", "1", "/1/2025", "01/01/2025"},
    {"four digits from an empty box", "", "1403", "14/03/    "},
    {"a mistake corrected with backspace", "1", "2<3042026", "13/04/2026"},
    {"backspace back over a slash", "0", "104<<<203", "02/03/    "},
};

TEST(MascaraFecha, UnaFechaTipeadaComoLaTipeaUnCajero) {
    for (const CasoTipeo& c : kTipeos) {
        SCOPED_TRACE(c.nombre);
        // Each result feeds the next key, so the caret's movement over the slashes is tested along
        // with the text.
        TextoYCursor caja{QString::fromLatin1(c.abierto), static_cast<int>(qstrlen(c.abierto))};
        CajaSimulada simulada;
        for (const char* t = c.teclas; *t; ++t)
            caja = EditaFecha(caja, kLargoFecha, *t == '<' ? QChar(u'\b') : QChar::fromLatin1(*t), std::ref(simulada));
        EXPECT_EQ(caja.texto, QString::fromLatin1(c.esperado));
    }
}

// The box is shown the new digit already in place while the stray letter is still there, before
// any cleanup of the text.
TEST(MascaraFecha, LaCajaVeElDigitoAntesDeLimpiarse) {
    CajaSimulada caja;
    EditaFecha({QStringLiteral("1a/03/2026"), 0}, kLargoFecha, u'7', std::ref(caja));
    EXPECT_EQ(caja.mostrado, QStringLiteral("7a/03/2026"));
}

}  // namespace
}  // namespace qz
