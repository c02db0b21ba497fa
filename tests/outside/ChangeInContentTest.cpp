// A database file past 1 GiB, shorter than its header says across the page
// that holds SQLite's lock bytes, whose other missing pages are in the log:
// SQLite never writes that page, so the file lacks nothing.
#include "outside/data/sqlite/DatabaseFileChange.h"
#include "tests/support/RegistroEnMemoria.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

namespace qz::ado {
namespace {

constexpr quint32 kPagina = 4096;

void pon32(QByteArray& bytes, qsizetype at, quint32 value) { qToBigEndian(value, bytes.data() + at); }

// A header recording `paginas` pages as of its last write.
QByteArray cabecera(quint32 paginas) {
    QByteArray head(100, '\0');
    std::memcpy(head.data(), "SQLite format 3", 16);
    head[16] = static_cast<char>(kPagina >> 8);
    head[17] = static_cast<char>(kPagina & 0xff);
    pon32(head, 24, 7);  // change counter
    pon32(head, 28, paginas);
    pon32(head, 92, 7);  // the version number's change counter: the page count is the file's own
    return head;
}

// A log of one transaction: a frame per page, the last one ending it with
// the database's size.
QByteArray registroDe(const std::vector<quint32>& paginas, quint32 tamano) {
    test::RegistroEnMemoria registro(kPagina);
    for (size_t i = 0; i < paginas.size(); ++i)
        registro.marco(paginas[i], i + 1 == paginas.size() ? tamano : 0, QByteArray(kPagina, static_cast<char>(i + 1)));
    return registro.bytes();
}

// A file of `tamano` bytes of which only its header is read, and its log.
class Imagen final : public DatabaseImage {
public:
    Imagen(qint64 tamano, QByteArray head, QByteArray log)
        : tamano_(tamano), head_(std::move(head)), log_(QByteArray(), std::move(log)) {}
    std::optional<qint64> fileSize() override { return tamano_; }
    bool readFile(qint64 offset, char* into, qint64 bytes) override {
        if (offset + bytes > head_.size()) return false;
        std::memcpy(into, head_.constData() + offset, static_cast<size_t>(bytes));
        return true;
    }
    std::optional<qint64> logSize() override { return log_.logSize(); }
    bool readLog(qint64 offset, char* into, qint64 bytes) override { return log_.readLog(offset, into, bytes); }

private:
    qint64 tamano_;
    QByteArray head_;
    test::ImagenEnMemoria log_;
};

TEST(ChangeInContent, ThePageOfTheLockBytesIsNeverMissing) {
    const quint32 bloqueo = LockBytePage(kPagina);
    ASSERT_EQ(bloqueo, 262145u);
    const quint32 total = bloqueo + 3;
    const qint64 hastaElBloqueo = qint64{bloqueo - 1} * kPagina;  // the file ends just before that page
    struct Caso {
        const char* nombre;
        std::vector<quint32> enElRegistro;
        bool recortado;
    };
    const Caso casos[] = {
        {"every page past it in the log", {1, bloqueo + 1, bloqueo + 2, bloqueo + 3}, false},
        {"a page past it in neither", {1, bloqueo + 1, bloqueo + 3}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Imagen imagen(hastaElBloqueo, cabecera(total), registroDe(c.enElRegistro, total));
        const std::optional<FileChange> cambio = ChangeInContent(imagen);
        EXPECT_EQ(cambio.has_value(), c.recortado);
        if (cambio) {
            EXPECT_EQ(cambio->kind, FileChange::Kind::Cut);
        }
    }
}

}  // namespace
}  // namespace qz::ado
