// A database file and the write-ahead log beside it as crafted files can make
// them, and the mark kept with the log as a crafted attribute can hold. The
// input gives the page size (first byte), how many pages the file has
// (second) and how many frames the log (third), then the pages' and the
// frames' bytes (each frame a byte for its page, a byte that says whether it
// ends a transaction, and its page); the rest is read as a mark. The log is
// written as SQLite writes it, its checksums right, so the readers go past
// the header; the raw input is also read as a log. Whatever the bytes,
// nothing fails; and the mark the program takes of a file and its log,
// kept as an attribute and read back, always fits that file: the file's own
// log is never refused.

#include "fuzz/FuzzSupport.h"
#include "outside/data/sqlite/DatabaseFileChange.h"
#include "outside/data/sqlite/LogMark.h"
#include "tests/support/RegistroEnMemoria.h"

#include <cstring>

using namespace qz;
using namespace qz::ado;

namespace {

// Reads the input in order; past its end, zeros.
class Lector {
public:
    Lector(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    quint8 byte() { return at_ < size_ ? data_[at_++] : 0; }
    QByteArray bytes(qsizetype n) {
        QByteArray out(n, '\0');
        for (qsizetype i = 0; i < n; ++i) out[i] = static_cast<char>(byte());
        return out;
    }
    QByteArray resto() const {
        return at_ < size_ ? QByteArray(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(size_ - at_))
                           : QByteArray();
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void leeTodo(DatabaseImage& imagen, const std::optional<LogMark>& marca) {
    ChangeInContent(imagen);
    imagen.log();
    if (marca) CheckMark(*marca, imagen);
    const std::optional<LogMark> propia = MarkOfLog(imagen, {2, 3, 5});
    if (!propia) return;
    if (CheckMark(*propia, imagen) != MarkFit::Fits) fuzz::Falla("a file's own mark does not fit it");
    const std::optional<LogMark> leida = MarkFromBytes(MarkBytes(*propia));
    if (!leida || CheckMark(*leida, imagen) != MarkFit::Fits) fuzz::Falla("a mark read back does not fit its file");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::PreparaProceso();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Lector lector(data, size);
    const quint32 pagina = 512u << (lector.byte() % 4);
    const int paginas = 1 + lector.byte() % 8;
    const int marcos = lector.byte() % 9;
    QByteArray archivo = lector.bytes(qsizetype{paginas} * pagina);
    std::memcpy(archivo.data(), "SQLite format 3", 16);
    test::RegistroEnMemoria registro(pagina);
    for (int i = 0; i < marcos; ++i) {
        const quint32 numero = 1 + lector.byte() % 10;
        const bool confirma = lector.byte() % 2 == 1;
        registro.marco(numero, confirma ? static_cast<quint32>(paginas) : 0, lector.bytes(pagina));
    }
    const QByteArray resto = lector.resto();
    const std::optional<LogMark> marca = MarkFromBytes(resto);
    test::ImagenEnMemoria conSuRegistro(archivo, registro.bytes());
    leeTodo(conSuRegistro, marca);
    test::ImagenEnMemoria conLoQueVino(archivo, resto);
    leeTodo(conLoQueVino, marca);
    return 0;
}
