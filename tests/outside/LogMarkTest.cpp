// The mark of a log's generation: what the file held when the log started
// over, in sampled sectors. The file the log continues always fits it (as
// marked, with pages a checkpoint copied from the log, with a page whose
// write a power failure cut between two versions); another file does not.
#include "outside/data/sqlite/LogMark.h"
#include "tests/support/RegistroEnMemoria.h"

#include <gtest/gtest.h>

#include <functional>

namespace qz::ado {
namespace {

constexpr quint32 kPagina = 1024;
constexpr int kPaginas = 6;

QByteArray pagina(char relleno) { return QByteArray(kPagina, relleno); }

// A file of six pages (the first with SQLite's header) and a log of one
// transaction that writes pages 1 and 3, then one that writes page 3 again.
struct Par {
    Par() {
        for (int i = 0; i < kPaginas; ++i) archivo += pagina(static_cast<char>('a' + i));
        std::memcpy(archivo.data(), "SQLite format 3", 16);
        registro.marco(1, 0, pagina('1'));
        registro.marco(3, kPaginas, pagina('3'));
        registro.marco(3, kPaginas, pagina('4'));
    }
    QByteArray archivo;
    test::RegistroEnMemoria registro{kPagina};
};

void copiaEn(QByteArray& archivo, quint32 numero, const QByteArray& contenido, qint64 desde = 0, qint64 cuanto = kPagina) {
    archivo.replace((numero - 1) * kPagina + desde, cuanto, contenido.mid(desde, cuanto));
}

TEST(LogMark, TheFileTheLogContinuesFitsItAndNoOtherDoes) {
    struct Caso {
        const char* nombre;
        std::function<void(QByteArray& archivo)> cambia;
        MarkFit espera;
    };
    const Caso casos[] = {
        {"the file as marked", [](QByteArray&) {}, MarkFit::Fits},
        {"page 3 as a checkpoint copied it from the log", [](QByteArray& a) { copiaEn(a, 3, pagina('4')); }, MarkFit::Fits},
        {"page 3 cut by a power failure between the log's two versions",
         [](QByteArray& a) {
             copiaEn(a, 3, pagina('3'));
             copiaEn(a, 3, pagina('4'), 512, 512);
         },
         MarkFit::Fits},
        {"page 3 of another file", [](QByteArray& a) { copiaEn(a, 3, pagina('z')); }, MarkFit::Foreign},
        {"the last page of another file, which the log never wrote", [](QByteArray& a) { copiaEn(a, kPaginas, pagina('z')); },
         MarkFit::Foreign},
        {"a sector of page 3 from neither", [](QByteArray& a) { copiaEn(a, 3, pagina('z'), 512, 512); }, MarkFit::Foreign},
        {"cut before its last pages (not the mark's to judge)", [](QByteArray& a) { a.truncate(2 * kPagina); },
         MarkFit::Fits},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Par par;
        test::ImagenEnMemoria marcada(par.archivo, par.registro.bytes());
        const std::optional<LogMark> marca = MarkOfLog(marcada, {2, 3});
        ASSERT_TRUE(marca.has_value());
        const std::optional<LogMark> guardada = MarkFromBytes(MarkBytes(*marca));
        ASSERT_TRUE(guardada.has_value());
        c.cambia(par.archivo);
        test::ImagenEnMemoria ahora(par.archivo, par.registro.bytes());
        EXPECT_EQ(CheckMark(*guardada, ahora), c.espera);
    }
}

TEST(LogMark, TellsNothingOfAnotherGenerationOfTheLog) {
    Par par;
    test::ImagenEnMemoria marcada(par.archivo, par.registro.bytes());
    const std::optional<LogMark> marca = MarkOfLog(marcada, {});
    ASSERT_TRUE(marca.has_value());
    test::RegistroEnMemoria otraGeneracion(kPagina, 0x11111112, 0x5eed);
    otraGeneracion.marco(1, kPaginas, pagina('9'));
    QByteArray otro = par.archivo;
    copiaEn(otro, 1, pagina('9'));
    test::ImagenEnMemoria ahora(otro, otraGeneracion.bytes());
    EXPECT_EQ(CheckMark(*marca, ahora), MarkFit::OtherGeneration);
}

}  // namespace
}  // namespace qz::ado
