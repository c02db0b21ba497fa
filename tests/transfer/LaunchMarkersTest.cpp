/*
 * Checks how launch markers are read from the parameter string. LeeMarcasLanzamiento takes the
 * string and a callback that answers an error, and returns the markers it found, the text left
 * over and whether reading was cut short. A table checks each marker's type, box, dates and
 * voucher list. Two further tests check that a proforma marker takes the end date from an earlier
 * marker, and that the callback's answer to a field missing its bar decides whether reading goes
 * on.
 */
#include "transfer/LaunchMarkers.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// One row of the table: the parameter string, the markers expected in their order, and the text
// expected to remain after them.
struct Caso {
    const char* nombre;
    const char* parametro;
    std::vector<MarcaLanzamiento> marcas;
    const char* resto;
};

// The voucher list defaults to empty, as for markers that carry none. The last field is set true,
// but the table loop compares only type, box, dates and list.
MarcaLanzamiento Marca(MarcaTipo tipo, const char* caja, const char* desde, const char* hasta, const char* cptes = "") {
    return {tipo, QString::fromUtf8(caja), QString::fromUtf8(desde), QString::fromUtf8(hasta), QString::fromUtf8(cptes),
            true};
}

// The callback for strings where every field has its bar: any call fails the test, and answering
// vbAbort would cut the reading short.
int NuncaPregunta(const VbError&) {
    ADD_FAILURE() << "no field lacks its |";
    return vbAbort;
}

TEST(LaunchMarkers, ReadsEachMarkerAndItsFields) {
    // Eight characters or fewer after the box are read as the start date alone, with an empty end
    // date. When a point-of-sale marker is followed by a command marker, only the point-of-sale
    // marker is read.
    const Caso casos[] = {
        {"no marker", "ALGO|OTRO|", {}, "ALGO|OTRO|"},
        {"point of sale with both dates", "@DESDEPDV|   1|01/03/2024|15/03/2024|",
         {Marca(MarcaTipo::DesdePdv, "   1", "01/03/2024", "15/03/2024")}, ""},
        {"lower case marker", "@desdepdv|2|01/03/2024|15/03/2024|",
         {Marca(MarcaTipo::DesdePdv, "2", "01/03/2024", "15/03/2024")}, ""},
        {"eight characters or fewer are the start date alone", "@DESDEPDV|1|01/03/24",
         {Marca(MarcaTipo::DesdePdv, "1", "01/03/24", "")}, "01/03/24"},
        {"command keeps its voucher list", "@DESDECOMANDA|3|01/03/2024|02/03/2024|RMCJ-000100000001X@FC-000200000002A",
         {Marca(MarcaTipo::DesdeComanda, "3", "01/03/2024", "02/03/2024", "RMCJ-000100000001X@FC-000200000002A")},
         "RMCJ-000100000001X@FC-000200000002A"},
        {"proforma point of sale: the start is the rest", "@DESDECOMPROF|4|01/02/2024",
         {Marca(MarcaTipo::DesdeComprof, "4", "01/02/2024", "")}, "01/02/2024"},
        {"point of sale removes the command marker too", "@DESDEPDV@DESDECOMANDA|1|01/03/2024|15/03/2024|",
         {Marca(MarcaTipo::DesdePdv, "1", "01/03/2024", "15/03/2024")}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Lanzamiento l = LeeMarcasLanzamiento(QString::fromUtf8(c.parametro), NuncaPregunta);
        EXPECT_FALSE(l.interrumpido);
        EXPECT_EQ(l.resto, QString::fromUtf8(c.resto));
        // Asserted so that the index loop below never reads past either vector.
        ASSERT_EQ(l.marcas.size(), c.marcas.size());
        for (std::size_t i = 0; i < c.marcas.size(); ++i) {
            EXPECT_EQ(l.marcas[i].tipo, c.marcas[i].tipo);
            EXPECT_EQ(l.marcas[i].caja, c.marcas[i].caja);
            EXPECT_EQ(l.marcas[i].desde, c.marcas[i].desde);
            EXPECT_EQ(l.marcas[i].hasta, c.marcas[i].hasta);
            EXPECT_EQ(l.marcas[i].cptes, c.marcas[i].cptes);
        }
    }
}

TEST(LaunchMarkers, ProformaLaunchKeepsTheEndDateAnEarlierMarkerRead) {
    // The proforma marker carries no end date of its own, so it is expected to keep 15/03/2024
    // from the point-of-sale marker before it.
    const Lanzamiento l = LeeMarcasLanzamiento(
        QStringLiteral("@DESDEPDV|1|01/03/2024|15/03/2024|@DESDECOMPROF|2|01/01/2024"), NuncaPregunta);
    ASSERT_EQ(l.marcas.size(), 2u);
    EXPECT_EQ(l.marcas[1].tipo, MarcaTipo::DesdeComprof);
    EXPECT_EQ(l.marcas[1].caja, QStringLiteral("2"));
    EXPECT_EQ(l.marcas[1].hasta, QStringLiteral("15/03/2024"));
}

TEST(LaunchMarkers, AFieldWithoutItsBarAsksAndIgnoreGoesOn) {
    int preguntas = 0;
    // In "@DESDECOMANDA|5|01/03/2024" both date fields lack their closing bar, so the callback is
    // asked twice. Answering vbIgnore keeps the marker complete, with box 5 and an empty start
    // date.
    const Lanzamiento sigue = LeeMarcasLanzamiento(QStringLiteral("@DESDECOMANDA|5|01/03/2024"), [&](const VbError& e) {
        EXPECT_EQ(e.number, kErrInvalidCall);
        ++preguntas;
        return static_cast<int>(vbIgnore);
    });
    EXPECT_EQ(preguntas, 2);  // the start and the end fields
    ASSERT_EQ(sigue.marcas.size(), 1u);
    EXPECT_TRUE(sigue.marcas[0].completa);
    EXPECT_EQ(sigue.marcas[0].caja, QStringLiteral("5"));
    EXPECT_TRUE(sigue.marcas[0].desde.isEmpty());

    const Lanzamiento corta =
        LeeMarcasLanzamiento(QStringLiteral("@DESDECOMANDA|5|01/03/2024"), [](const VbError&) { return int(vbAbort); });
    EXPECT_TRUE(corta.interrumpido);
    ASSERT_EQ(corta.marcas.size(), 1u);
    EXPECT_FALSE(corta.marcas[0].completa);
}

}  // namespace
}  // namespace qz
