/*
 * Builds, in memory, the bytes of an SQLite write-ahead log, and a database image that serves a
 * file and a log from two byte arrays. RegistroEnMemoria keeps one running checksum from its
 * header through every frame, so frames must be added in the order the log should hold them.
 * ImagenEnMemoria answers the size and read calls of ado::DatabaseImage from its two arrays.
 */
#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace qz::test {

// A write-ahead log as SQLite writes it, in memory: its header, then frames,
// each with its salts and the running checksum of 32-bit big-endian words.
class RegistroEnMemoria {
public:
    explicit RegistroEnMemoria(quint32 pagina, quint32 sal1 = 0x11111111, quint32 sal2 = 0x22222222)
        : pagina_(pagina), sal1_(sal1), sal2_(sal2), bytes_(32, '\0') {
        pon(bytes_, 0, 0x377f0683);
        pon(bytes_, 4, 3007000);
        // Offset 8 holds the page size; the checkpoint sequence at offset 12 stays 0.
        pon(bytes_, 8, pagina);
        pon(bytes_, 16, sal1);
        pon(bytes_, 20, sal2);
        // The header's checksum covers its first 24 bytes, which is three pairs of words.
        suma(bytes_.constData(), 24);
        pon(bytes_, 24, s0_);
        pon(bytes_, 28, s1_);
    }
    // A frame of `numero`; `tamanoSiConfirma` (not 0) ends a transaction.
    void marco(quint32 numero, quint32 tamanoSiConfirma, const QByteArray& contenido) {
        QByteArray cabecera(24, '\0');
        pon(cabecera, 0, numero);
        pon(cabecera, 4, tamanoSiConfirma);
        pon(cabecera, 8, sal1_);
        pon(cabecera, 12, sal2_);
        // Each frame's checksum continues from the previous frame's, or from the header's for the
        // first frame. It runs over the first 8 bytes of the frame header and then over the page.
        suma(cabecera.constData(), 8);
        suma(contenido.constData(), pagina_);
        pon(cabecera, 16, s0_);
        pon(cabecera, 20, s1_);
        bytes_ += cabecera + contenido.left(pagina_);
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    static void pon(QByteArray& b, qsizetype at, quint32 v) { qToBigEndian(v, b.data() + at); }
    void suma(const char* b, qint64 n) {
        // Only whole 8-byte pairs count; a tail shorter than 8 bytes is left out. For example, n =
        // 24 runs the loop 3 times.
        for (qint64 i = 0; i + 8 <= n; i += 8) {
            s0_ += qFromBigEndian<quint32>(b + i) + s1_;
            s1_ += qFromBigEndian<quint32>(b + i + 4) + s0_;
        }
    }
    quint32 pagina_;
    quint32 sal1_;
    quint32 sal2_;
    QByteArray bytes_;
    quint32 s0_ = 0;
    quint32 s1_ = 0;
};

// A database file and its log, both in memory.
class ImagenEnMemoria final : public ado::DatabaseImage {
public:
    ImagenEnMemoria(QByteArray archivo, QByteArray registro) : archivo_(std::move(archivo)), registro_(std::move(registro)) {}
    std::optional<qint64> fileSize() override { return archivo_.size(); }
    bool readFile(qint64 offset, char* into, qint64 bytes) override { return copia(archivo_, offset, into, bytes); }
    std::optional<qint64> logSize() override { return registro_.size(); }
    bool readLog(qint64 offset, char* into, qint64 bytes) override { return copia(registro_, offset, into, bytes); }
    // Writable, so a test can change the file after the image is built.
    QByteArray& archivo() { return archivo_; }

private:
    static bool copia(const QByteArray& de, qint64 offset, char* into, qint64 bytes) {
        // A read past the end, or one with a negative offset or length, fails; reading 0 bytes at
        // the end succeeds.
        if (offset < 0 || bytes < 0 || offset + bytes > de.size()) return false;
        std::memcpy(into, de.constData() + offset, static_cast<size_t>(bytes));
        return true;
    }
    QByteArray archivo_;
    QByteArray registro_;
};

}  // namespace qz::test
