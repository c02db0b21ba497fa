// A database file past 1 GiB, shorter than its header says across the page
// that holds SQLite's lock bytes, whose other missing pages are in the log:
// SQLite never writes that page, so the file lacks nothing.
#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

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

// A log of one transaction, as SQLite writes it: its header, then a frame
// per page, the last one ending the transaction with the database's size;
// the running checksum of 32-bit big-endian words.
QByteArray registroDe(const std::vector<quint32>& paginas, quint32 tamano) {
    QByteArray log(32, '\0');
    pon32(log, 0, 0x377f0683);
    pon32(log, 4, 3007000);
    pon32(log, 8, kPagina);
    pon32(log, 16, 11);  // salts
    pon32(log, 20, 22);
    quint32 s0 = 0;
    quint32 s1 = 0;
    const auto suma = [&](const char* bytes, qsizetype length) {
        for (qsizetype i = 0; i + 8 <= length; i += 8) {
            s0 += qFromBigEndian<quint32>(bytes + i) + s1;
            s1 += qFromBigEndian<quint32>(bytes + i + 4) + s0;
        }
    };
    suma(log.constData(), 24);
    pon32(log, 24, s0);
    pon32(log, 28, s1);
    for (size_t i = 0; i < paginas.size(); ++i) {
        QByteArray marco(24 + kPagina, static_cast<char>(i + 1));
        pon32(marco, 0, paginas[i]);
        pon32(marco, 4, i + 1 == paginas.size() ? tamano : 0);
        pon32(marco, 8, 11);
        pon32(marco, 12, 22);
        suma(marco.constData(), 8);
        suma(marco.constData() + 24, kPagina);
        pon32(marco, 16, s0);
        pon32(marco, 20, s1);
        log += marco;
    }
    return log;
}

class Imagen final : public DatabaseImage {
public:
    Imagen(qint64 tamano, QByteArray head, QByteArray log) : tamano_(tamano), head_(std::move(head)), log_(std::move(log)) {}
    std::optional<qint64> fileSize() override { return tamano_; }
    bool readFile(qint64 offset, char* into, qint64 bytes) override {
        if (offset + bytes > head_.size()) return false;
        std::memcpy(into, head_.constData() + offset, static_cast<size_t>(bytes));
        return true;
    }
    std::optional<qint64> logSize() override { return log_.size(); }
    bool readLog(qint64 offset, char* into, qint64 bytes) override {
        if (offset + bytes > log_.size()) return false;
        std::memcpy(into, log_.constData() + offset, static_cast<size_t>(bytes));
        return true;
    }

private:
    qint64 tamano_;
    QByteArray head_;
    QByteArray log_;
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
