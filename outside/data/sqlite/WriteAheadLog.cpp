/*
 * Reads SQLite's write-ahead log the way SQLite does when it rebuilds its index. The 32-byte
 * header must pass four checks: the magic number (apart from its checksum-order bit), the version,
 * a power-of-two page size from 512 to 65536, and a checksum over its first 24 bytes. Frames then
 * follow from offset 32, each 24 header bytes plus one page. readCommitted carries one running
 * checksum from the header through every frame, so the first frame that breaks the chain ends the
 * walk; it then cuts the list back to the last frame that ends a transaction.
 * VisitGenerationFrames walks the same frames by their salts alone. All reads go through a ReadAt
 * callback, which ReadWriteAheadLogAt builds over a QFile.
 */
#include "outside/data/sqlite/WriteAheadLog.h"

#include <QFile>

#include <algorithm>

namespace qz::ado {

namespace {

constexpr qint64 kHeaderBytes = WriteAheadLogHeader::kBytes;
constexpr qint64 kFrameHeaderBytes = WriteAheadLogHeader::kFrameHeaderBytes;
constexpr quint32 kMagic = 0x377f0682;  // the low bit says in which order the checksum reads its words
constexpr quint32 kVersion = 3007000;

quint32 littleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // The mirror of BigEndian32: the least significant byte comes first. Checksum words are read
    // this way when the magic number's low bit is clear.
    return quint32(b[3]) << 24 | quint32(b[2]) << 16 | quint32(b[1]) << 8 | quint32(b[0]);
}

// SQLite's running checksum of the log: pairs of 32-bit words, added in turn.
class RunningChecksum {
public:
    explicit RunningChecksum(bool bigEndianWords) : bigEndian_(bigEndianWords) {}
    void add(const char* bytes, qint64 length) {
        // Only whole 8-byte groups are added. Every length passed here is 24, 8 or a page size,
        // and each is a multiple of 8, so no bytes are left over.
        for (qint64 i = 0; i + 8 <= length; i += 8) {
            // s1_ takes s0_ after s0_ has already taken this pair, so the two additions cannot be
            // swapped.
            s0_ += word(bytes + i) + s1_;
            s1_ += word(bytes + i + 4) + s0_;
        }
    }
    // The stored checksum is big-endian whichever order the words were summed in.
    bool is(const char* stored) const { return s0_ == BigEndian32(stored) && s1_ == BigEndian32(stored + 4); }

private:
    quint32 word(const char* bytes) const { return bigEndian_ ? BigEndian32(bytes) : littleEndian32(bytes); }
    bool bigEndian_;
    quint32 s0_ = 0;
    quint32 s1_ = 0;
};

// A power of two has one bit set, so size & (size - 1) is zero: 4096 & 4095 == 0, but 1000 & 999
// != 0.
bool validPageSize(quint32 size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

}  // namespace

quint32 BigEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

bool WriteAheadLog::holds(quint32 page) const {
    return std::any_of(frames.cbegin(), frames.cend(), [page](const Frame& f) { return f.page == page; });
}

const WriteAheadLog::Frame* WriteAheadLog::latest(quint32 page) const {
    // Searching from the back finds the last committed frame of the page, which overrides any
    // earlier frame of it. &*found turns the reverse iterator into the element's address.
    const auto found = std::find_if(frames.crbegin(), frames.crend(), [page](const Frame& f) { return f.page == page; });
    return found == frames.crend() ? nullptr : &*found;
}

std::optional<WriteAheadLogHeader> ReadWriteAheadLogHeader(const char* bytes) {
    const quint32 magic = BigEndian32(bytes);
    WriteAheadLogHeader header;
    header.pageSize = BigEndian32(bytes + 8);
    // Clearing the low bit lets both checksum orders match kMagic. The page size is read before
    // the check so that validPageSize can judge it.
    if ((magic & ~1u) != kMagic || BigEndian32(bytes + 4) != kVersion || !validPageSize(header.pageSize))
        return std::nullopt;
    header.bigEndianChecksum = (magic & 1u) != 0;
    RunningChecksum checksum(header.bigEndianChecksum);
    // The header's checksum covers bytes 0 to 23 and is stored at bytes 24 to 31.
    checksum.add(bytes, 24);
    if (!checksum.is(bytes + 24)) return std::nullopt;
    header.salt1 = BigEndian32(bytes + 16);
    header.salt2 = BigEndian32(bytes + 20);
    return header;
}

void VisitGenerationFrames(qint64 size, const ReadAt& read, const WriteAheadLogHeader& header, const FrameVisit& visit) {
    char frame[kFrameHeaderBytes];
    // A trailing partial frame is never visited. With 4096-byte pages, frameBytes is 4120, and a
    // 8372-byte file (32 + 2 × 4120 + 100) yields two frames.
    for (qint64 offset = kHeaderBytes; offset + header.frameBytes() <= size; offset += header.frameBytes()) {
        if (!read(offset, frame, kFrameHeaderBytes)) return;
        const quint32 page = BigEndian32(frame);
        // Page 0, or salts that differ from the header's, mark a frame left from an earlier
        // generation of the log or never written, so the walk ends there.
        if (page == 0 || BigEndian32(frame + 8) != header.salt1 || BigEndian32(frame + 12) != header.salt2) return;
        // The offset handed to visit is that of the page's bytes, 24 past the frame's start.
        if (!visit(page, BigEndian32(frame + 4), offset + kFrameHeaderBytes)) return;
    }
}

namespace {

// The committed frames, as SQLite counts them; with `firstOnly`, those of the
// first transaction alone.
std::optional<WriteAheadLog> readCommitted(qint64 size, const ReadAt& read, bool keepFirstPages, bool firstOnly) {
    char bytes[kHeaderBytes];
    if (size < kHeaderBytes || !read(0, bytes, kHeaderBytes)) return std::nullopt;
    const std::optional<WriteAheadLogHeader> header = ReadWriteAheadLogHeader(bytes);
    if (!header) return std::nullopt;
    WriteAheadLog log;
    log.pageSize = header->pageSize;
    // The chain restarts from zero over the header's 24 bytes, which brings it to the header's
    // stored checksum; the first frame continues from there.
    RunningChecksum checksum(header->bigEndianChecksum);
    checksum.add(bytes, 24);

    const qint64 frameBytes = header->frameBytes();
    // One buffer holds each whole frame in turn.
    QByteArray frame(static_cast<qsizetype>(frameBytes), '\0');
    size_t committed = 0;
    // With firstOnly, the loop ends as soon as a frame has committed a transaction.
    for (qint64 offset = kHeaderBytes; offset + frameBytes <= size && !(firstOnly && committed); offset += frameBytes) {
        if (!read(offset, frame.data(), frameBytes)) break;
        const char* f = frame.constData();
        const quint32 page = BigEndian32(f);
        if (page == 0 || BigEndian32(f + 8) != header->salt1 || BigEndian32(f + 12) != header->salt2) break;
        // A frame's checksum covers only the first 8 bytes of its header (page number and commit
        // size), then its page, chained on from the previous frame.
        checksum.add(f, 8);
        checksum.add(f + kFrameHeaderBytes, log.pageSize);
        if (!checksum.is(f + 16)) break;
        WriteAheadLog::Frame kept{page, BigEndian32(f + 4), offset + kFrameHeaderBytes, {}};
        if (page == 1 && keepFirstPages) kept.firstPage = frame.mid(kFrameHeaderBytes);
        log.frames.push_back(std::move(kept));
        // committed counts frames up to and including the latest one that ends a transaction.
        if (log.frames.back().pagesAfterCommit != 0) committed = log.frames.size();
    }
    // Frames after the last commit are dropped. A log with a valid header but no commit yields an
    // empty log, not nullopt.
    log.frames.resize(committed);
    return log;
}

}  // namespace

std::optional<WriteAheadLog> ReadWriteAheadLog(qint64 size, const ReadAt& read, bool keepFirstPages) {
    return readCommitted(size, read, keepFirstPages, false);
}

bool HoldsATransaction(qint64 size, const ReadAt& read) {
    const std::optional<WriteAheadLog> first = readCommitted(size, read, false, true);
    // False both for a header that does not hold together (nullopt) and for a first transaction
    // that never completes.
    return first && !first->empty();
}

std::optional<WriteAheadLog> ReadWriteAheadLogAt(const QString& path, bool keepFirstPages) {
    QFile file(path);
    // A log that cannot be opened, a missing one included, yields nullopt, as a bad header does.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return ReadWriteAheadLog(
        file.size(),
        [&file](qint64 offset, char* into, qint64 bytes) { return file.seek(offset) && file.read(into, bytes) == bytes; },
        keepFirstPages);
}

}  // namespace qz::ado
