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

#include <QtEndian>

#include <cstring>

using namespace qz;
using namespace qz::ado;

namespace {

class Imagen final : public DatabaseImage {
public:
    Imagen(QByteArray archivo, QByteArray registro) : archivo_(std::move(archivo)), registro_(std::move(registro)) {}
    std::optional<qint64> fileSize() override { return archivo_.size(); }
    bool readFile(qint64 offset, char* into, qint64 bytes) override { return copia(archivo_, offset, into, bytes); }
    std::optional<qint64> logSize() override { return registro_.size(); }
    bool readLog(qint64 offset, char* into, qint64 bytes) override { return copia(registro_, offset, into, bytes); }

private:
    static bool copia(const QByteArray& de, qint64 offset, char* into, qint64 bytes) {
        if (offset < 0 || bytes < 0 || offset + bytes > de.size()) return false;
        std::memcpy(into, de.constData() + offset, static_cast<size_t>(bytes));
        return true;
    }
    QByteArray archivo_;
    QByteArray registro_;
};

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

// A log as SQLite writes it: header and frames, each with its running checksum.
class Registro {
public:
    explicit Registro(quint32 pagina) : pagina_(pagina), bytes_(32, '\0') {
        pon(bytes_, 0, 0x377f0683);
        pon(bytes_, 4, 3007000);
        pon(bytes_, 8, pagina);
        pon(bytes_, 16, 0x11111111);
        pon(bytes_, 20, 0x22222222);
        suma(bytes_.constData(), 24);
        pon(bytes_, 24, s0_);
        pon(bytes_, 28, s1_);
    }
    void marco(quint32 numero, quint32 tamanoSiConfirma, const QByteArray& contenido) {
        QByteArray marco(24, '\0');
        pon(marco, 0, numero);
        pon(marco, 4, tamanoSiConfirma);
        pon(marco, 8, 0x11111111);
        pon(marco, 12, 0x22222222);
        suma(marco.constData(), 8);
        suma(contenido.constData(), pagina_);
        pon(marco, 16, s0_);
        pon(marco, 20, s1_);
        bytes_ += marco + contenido;
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    static void pon(QByteArray& b, qsizetype at, quint32 v) { qToBigEndian(v, b.data() + at); }
    void suma(const char* b, qint64 n) {
        for (qint64 i = 0; i + 8 <= n; i += 8) {
            s0_ += qFromBigEndian<quint32>(b + i) + s1_;
            s1_ += qFromBigEndian<quint32>(b + i + 4) + s0_;
        }
    }
    quint32 pagina_;
    QByteArray bytes_;
    quint32 s0_ = 0;
    quint32 s1_ = 0;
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
    Registro registro(pagina);
    for (int i = 0; i < marcos; ++i) {
        const quint32 numero = 1 + lector.byte() % 10;
        const bool confirma = lector.byte() % 2 == 1;
        registro.marco(numero, confirma ? static_cast<quint32>(paginas) : 0, lector.bytes(pagina));
    }
    const QByteArray resto = lector.resto();
    const std::optional<LogMark> marca = MarkFromBytes(resto);
    Imagen conSuRegistro(archivo, registro.bytes());
    leeTodo(conSuRegistro, marca);
    Imagen conLoQueVino(archivo, resto);
    leeTodo(conLoQueVino, marca);
    return 0;
}
