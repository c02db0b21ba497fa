#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qz::ado {

// The write-ahead log SQLite keeps beside the database file at `path`, and
// the log's shared-memory index.
inline QString LogPathOf(const QString& path) { return path + QStringLiteral("-wal"); }
inline QString IndexPathOf(const QString& path) { return path + QStringLiteral("-shm"); }

// A number as SQLite's files store it: four bytes, the most significant first.
quint32 BigEndian32(const char* bytes);

// Reads `bytes` bytes of a file at `offset` into `into`: false when they
// are not all there.
using ReadAt = std::function<bool(qint64 offset, char* into, qint64 bytes)>;

// A write-ahead log as SQLite reads it when it rebuilds its index from the
// file: a header that holds together (its magic number, version, page size
// and checksum), then frames, each counted only while its salts are the
// header's and its running checksum holds, up to the last frame that ends a
// transaction. Frames after that one, and those of an earlier generation of
// the log (other salts), are not part of the database.
struct WriteAheadLog {
    struct Frame {
        quint32 page = 0;
        quint32 pagesAfterCommit = 0;  // the database's size once its transaction committed; 0 within one
        qint64 offset = 0;  // of the page's bytes in the log
        QByteArray firstPage;  // the page's bytes, for frames of page 1 when they were asked for
    };
    quint32 pageSize = 0;
    std::vector<Frame> frames;  // committed frames, in the log's order

    bool empty() const { return frames.empty(); }
    // The database's size, in pages, as the last transaction left it; 0 when none committed.
    quint32 databasePages() const { return frames.empty() ? 0 : frames.back().pagesAfterCommit; }
    // Whether a committed frame holds the page.
    bool holds(quint32 page) const;
    // The last committed frame of the page: the page as the database has it; none when no frame holds it.
    const Frame* latest(quint32 page) const;
};

// What a log's header says: the generation of the log (its salts, which
// every frame written since the log last started over carries) and the size
// of its pages; none when it does not hold together (its magic number,
// version, page size and checksum), and SQLite then takes the log for empty.
struct WriteAheadLogHeader {
    static constexpr qint64 kBytes = 32;
    static constexpr qint64 kFrameHeaderBytes = 24;
    quint32 pageSize = 0;
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    bool bigEndianChecksum = false;
    bool sameGeneration(const WriteAheadLogHeader& other) const {
        return salt1 == other.salt1 && salt2 == other.salt2 && pageSize == other.pageSize;
    }
    qint64 frameBytes() const { return kFrameHeaderBytes + pageSize; }
};
std::optional<WriteAheadLogHeader> ReadWriteAheadLogHeader(const char* bytes);

// The frames of the log's generation, in order, as their headers say,
// without checking their checksums: every frame SQLite counts is among them,
// and maybe some after its last commit (a transaction cut short, a torn
// frame). Each frame's header is read alone; `visit` may read the frame's
// page. Stops at the first frame of another generation, or when `visit`
// returns false.
using FrameVisit = std::function<bool(quint32 page, quint32 pagesAfterCommit, qint64 pageOffset)>;
void VisitGenerationFrames(qint64 size, const ReadAt& read, const WriteAheadLogHeader& header, const FrameVisit& visit);

// The log of `size` bytes that `read` reads; nullopt when its header does
// not hold together (SQLite then takes it for an empty log). With
// `keepFirstPages`, the bytes of every frame of page 1 are kept.
std::optional<WriteAheadLog> ReadWriteAheadLog(qint64 size, const ReadAt& read, bool keepFirstPages = false);

// Whether the log holds a transaction SQLite would read: its frames, up to
// the first that ends a transaction, hold together. Reads no further.
bool HoldsATransaction(qint64 size, const ReadAt& read);

// The same, read from the log's path. A log is never locked (SQLite locks
// the database and its shared-memory index), so a descriptor of our own on
// it drops no lock when it closes.
std::optional<WriteAheadLog> ReadWriteAheadLogAt(const QString& path, bool keepFirstPages = false);

}  // namespace qz::ado
