#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qz::ado {

// What a write-ahead log continues, told by content, not by where the file
// lies. A log starts over (new salts in its header) only once every page it
// held was copied into the database file; from then on the file changes only
// by copies of the log's own committed frames. So, for as long as the log
// keeps those salts, each page of the file is either what it was when the
// log started over or a frame of the log for that page; a write cut short by
// a power failure leaves each of its 512-byte sectors whole, old or new.
// The mark records the salts and, for some pages of the file (the first,
// the last, those the generation's first transaction wrote, which a file's
// saves change most, and the root page of each table and index, which holds
// all of a small table and the top of a big one), a short digest of each
// sector as the program found them in that generation. It is kept with the
// log as an extended attribute, which `cp -a`, `rsync -X` and `mv` carry
// along; a device or inode is no part of it. A short digest may take another
// sector for the one it recorded, never the other way round: it can let a
// foreign file through, rarely, but never refuses the file's own.
struct LogMark {
    struct Sample {
        quint32 page = 0;
        std::vector<quint16> sectors;
    };
    quint32 salt1 = 0;
    quint32 salt2 = 0;
    quint32 pageSize = 0;
    std::vector<Sample> samples;

    bool marks(const WriteAheadLogHeader& log) const {
        return salt1 == log.salt1 && salt2 == log.salt2 && pageSize == log.pageSize;
    }
};

// The mark of the log's current generation, from the file as it is now
// (each page read until two readings agree), sampling also `rootPages`;
// none when the log holds no generation, or started over while it was read.
std::optional<LogMark> MarkOfLog(DatabaseImage& image, const std::vector<quint32>& rootPages);

// Whether the file can be the one the log continues: Foreign when a sampled
// page holds a sector that is neither what the mark recorded nor in any of
// the log's frames for that page; OtherGeneration when the mark is of
// another generation of the log (it tells nothing then).
enum class MarkFit { Fits, Foreign, OtherGeneration };
MarkFit CheckMark(const LogMark& mark, DatabaseImage& image);

// The mark as the attribute keeps it, and read back from those bytes: none
// when they are not a mark this program wrote.
QByteArray MarkBytes(const LogMark& mark);
std::optional<LogMark> MarkFromBytes(const QByteArray& bytes);

// The mark kept with the log at `logPath`; none when there is none, or it is
// not one this program wrote.
std::optional<LogMark> ReadMarkOf(const QString& logPath);
// Keeps the mark with the log; a file system without attributes keeps none.
void WriteMarkOf(const QString& logPath, const LogMark& mark);

}  // namespace qz::ado
