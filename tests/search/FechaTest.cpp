#include "controls/search/Almanaque.h"
#include "controls/search/MascaraFecha.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// The day captions of a grid, row by row, "." for the empty cells.
QString Grilla(int mes, int anio) {
    QStringList filas;
    const auto celdas = CeldasDelMes(mes, anio);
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

TEST(Almanaque, UnMesDe31QueEmpiezaEnSabadoLlegaALaSextaFila) {
    EXPECT_EQ(Grilla(8, 2026),
              ". . . . . . 1|2 3 4 5 6 7 8|9 10 11 12 13 14 15|16 17 18 19 20 21 22|23 24 25 26 27 28 29|"
              "30 31 . . . . .");
}

TEST(Almanaque, FebreroCuentaLosBisiestos) {
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2024), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2023), 28);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2000), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 1900), 28);
    EXPECT_EQ(CantidadDeDiasDelmes(12, 2025), 31);
    EXPECT_EQ(Grilla(2, 2024).count(u'.'), 42 - 29);
}

TEST(Almanaque, FinesDeSemanaEnRojoYCeldasVaciasDeshabilitadas) {
    const auto celdas = CeldasDelMes(3, 2026);
    EXPECT_EQ(celdas[0].color, QColor(255, 0, 0));  // Sunday the 1st
    EXPECT_EQ(celdas[1].color, QColor(0, 0, 255));
    EXPECT_EQ(celdas[6].color, QColor(255, 0, 0));  // Saturday the 7th
    EXPECT_TRUE(celdas[30].habilitada);
    EXPECT_FALSE(celdas[31].habilitada);
    EXPECT_EQ(celdas[31].color, QColor(Qt::black));
}

TEST(Almanaque, UnMesImposibleDejaTodasLasCeldasVacias) {
    for (const auto& celda : CeldasDelMes(13, 2026)) {
        EXPECT_EQ(celda.caption, QStringLiteral("."));
        EXPECT_FALSE(celda.habilitada);
    }
}

TEST(Almanaque, NombresYNumerosDeLosMeses) {
    EXPECT_EQ(NombreMes(1), QStringLiteral("Enero"));
    EXPECT_EQ(NombreMes(9), QStringLiteral("Septiembre"));
    EXPECT_EQ(NombreMes(13), QString());
    EXPECT_EQ(Nromes(QStringLiteral("DICIEMBRE")), 12);
    EXPECT_EQ(Nromes(QStringLiteral("Setiembre")), 0);
}

TEST(Almanaque, SoloUnaFechaDeDiezCaracteresEsCompleta) {
    EXPECT_EQ(FechaCompleta(QStringLiteral(" 05/03/2024 ")), QDate(2024, 3, 5));
    EXPECT_FALSE(FechaCompleta(QStringLiteral("5/3/2024")));
    EXPECT_FALSE(FechaCompleta(QStringLiteral("12/03/    ")));
    EXPECT_FALSE(FechaCompleta(QStringLiteral("31/02/2024")));
}

// The box as the editor meets it: after each change the calendar reload puts
// the caret at the opening caret when the text is that long, else at its end.
struct CajaSimulada {
    int inicio = 0;
    QString mostrado;
    int operator()(const QString& texto) {
        mostrado = texto;
        return texto.size() >= inicio ? inicio : static_cast<int>(texto.size());
    }
};

struct CasoMascara {
    const char* nombre;
    const char* texto;
    int cursor;
    char tecla;
    int inicio;
    const char* esperado;
    int cursorEsperado;
};

const CasoMascara kMascara[] = {
    {"a first digit at the start goes first", "", 0, '1', 0, "1 /  /    ", 2},
    {"the field's digit that opened the picker is replaced", "1", 1, '5', 1, "5 /  /    ", 2},
    {"a digit before a slash jumps over it", "12/  /    ", 3, '0', 0, "12/0 /    ", 5},
    {"the year's first digit", "12/03/    ", 6, '2', 0, "12/03/2   ", 8},
    {"the last digit leaves the caret where the reload put it", "12/03/202 ", 10, '6', 1, "12/03/2026", 1},
    {"backspace over a slash blanks the digit before it", "12/03/2026", 6, '\b', 0, "12/0 /2026", 4},
    {"backspace at the first character", "12/03/2026", 1, '\b', 0, " 2/03/2026", 0},
    {"a letter only blanks what is not a digit", "1a/03/2026", 2, 'x', 0, "1 /03/2026", 2},
    {"a letter at the start moves the caret to the first character", "12/03/2026", 0, 'x', 0, "12/03/2026", 1},
    {"a longer text is cut to ten", "12/03/20261", 10, '5', 0, "12/03/2025", 0},
};

TEST(MascaraFecha, CadaTeclaSobreescribeElCaracterAnteriorAlCursor) {
    for (const CasoMascara& c : kMascara) {
        SCOPED_TRACE(c.nombre);
        CajaSimulada caja{c.inicio, {}};
        const TextoYCursor r =
            EditaFecha({QString::fromLatin1(c.texto), c.cursor}, kLargoFecha, QChar::fromLatin1(c.tecla), std::ref(caja));
        EXPECT_EQ(r.texto, QString::fromLatin1(c.esperado));
        EXPECT_EQ(r.cursor, c.cursorEsperado);
    }
}

TEST(MascaraFecha, CuatroDigitosDesdeUnTextoVacioDanDiaYMes) {
    TextoYCursor caja{QString(), 0};
    CajaSimulada simulada;
    for (const char digito : {'1', '4', '0', '3'})
        caja = EditaFecha(caja, kLargoFecha, QChar::fromLatin1(digito), std::ref(simulada));
    EXPECT_EQ(caja.texto, QStringLiteral("14/03/    "));
    EXPECT_EQ(caja.cursor, 6);
}

TEST(MascaraFecha, LaCajaVeElDigitoAntesDeLimpiarse) {
    CajaSimulada caja;
    EditaFecha({QStringLiteral("1a/03/2026"), 1}, kLargoFecha, u'7', std::ref(caja));
    EXPECT_EQ(caja.mostrado, QStringLiteral("7a/03/2026"));
}

}  // namespace
}  // namespace qz
