/*
 * Reads what a database file and its write-ahead log say of the database through any
 * DatabaseImage, and names the file at a path by device and inode. ChangeInContent parses the
 * header with ReadDatabaseHeader and reads the log only when the file is shorter than the header
 * says.
 */
#include "outside/data/sqlite/DatabaseFileChange.h"

#include "outside/data/ado/LockWait.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace qz::ado {

namespace {

constexpr qint64 kLockByteOffset = 0x40000000;

FileChange overwritten() { return {FileChange::Kind::Overwritten}; }

}  // namespace

FileChange DeletedOrReplaced(const QString& path) {
    return {QFileInfo::exists(path) ? FileChange::Kind::Replaced : FileChange::Kind::Deleted};
}

std::optional<DatabaseHeader> ReadDatabaseHeader(const QByteArray& head) {
    if (head.size() < kSqliteHeaderBytes || std::memcmp(head.constData(), kSqliteHeader, sizeof kSqliteHeader) != 0)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
    DatabaseHeader header;
    // Bytes 16 and 17 hold the page size big-endian, with 1 standing for 65536: 0x10 0x00 gives
    // 4096.
    header.pageSize = bytes[16] == 0 && bytes[17] == 1 ? 65536 : quint32(bytes[16]) << 8 | bytes[17];
    if (header.pageSize < 512) return std::nullopt;
    // Offsets 24, 28 and 92 hold the change counter, the page count and the counter the version
    // was written with; a count of 0 leaves pages unknown.
    const quint32 pages = BigEndian32(head.constData() + 28);
    // The size is the file's own only while the change counter is the one the version number was written with.
    if (pages > 0 && BigEndian32(head.constData() + 24) == BigEndian32(head.constData() + 92)) header.pages = pages;
    return header;
}

// Pages count from 1, so with 4096-byte pages byte 1 GiB lies in page 262144 + 1 = 262145.
quint32 LockBytePage(quint32 pageSize) { return static_cast<quint32>(kLockByteOffset / pageSize) + 1; }

std::optional<WriteAheadLogHeader> DatabaseImage::logHeader() {
    const std::optional<qint64> size = logSize();
    char bytes[WriteAheadLogHeader::kBytes];
    if (!size || *size < WriteAheadLogHeader::kBytes || !readLog(0, bytes, WriteAheadLogHeader::kBytes))
        return std::nullopt;
    return ReadWriteAheadLogHeader(bytes);
}

ReadAt DatabaseImage::logReader() {
    return [this](qint64 offset, char* into, qint64 bytes) { return readLog(offset, into, bytes); };
}

std::optional<WriteAheadLog> DatabaseImage::log() {
    const std::optional<qint64> size = logSize();
    if (!size) return std::nullopt;
    return ReadWriteAheadLog(*size, logReader());
}

bool DatabaseImage::logHoldsATransaction() {
    const std::optional<qint64> size = logSize();
    return size && HoldsATransaction(*size, logReader());
}

std::optional<FileChange> ChangeInContent(DatabaseImage& image) {
    const std::optional<qint64> size = image.fileSize();
    if (!size) return FileChange{FileChange::Kind::Unreadable};
    QByteArray head(kSqliteHeaderBytes, '\0');
    // A file too short for a header is Overwritten, not Unreadable, and is never read.
    if (*size < kSqliteHeaderBytes) return overwritten();
    if (!image.readFile(0, head.data(), kSqliteHeaderBytes)) return FileChange{FileChange::Kind::Unreadable};
    const std::optional<DatabaseHeader> header = ReadDatabaseHeader(head);
    if (!header) return overwritten();
    const qint64 pageSize = header->pageSize;
    // With 4096-byte pages and 10 recorded, 40960 bytes or more is whole; with no recorded count
    // one page suffices.
    if (*size >= pageSize * header->pages.value_or(1)) return std::nullopt;
    const std::optional<WriteAheadLog> read = image.log();
    // A log with no frames or another page size is ignored, and the header's count stands.
    const WriteAheadLog* log = read && !read->empty() && read->pageSize == pageSize ? &*read : nullptr;
    const quint32 whole = log ? log->databasePages() : header->pages.value_or(1);
    const auto inFile = static_cast<quint32>(*size / pageSize);
    std::vector<quint32> logged;
    if (log)
        for (const WriteAheadLog::Frame& frame : log->frames)
            if (frame.page > inFile) logged.push_back(frame.page);
    std::sort(logged.begin(), logged.end());
    const quint32 neverWritten = LockBytePage(header->pageSize);
    // A 32768-byte file holds pages 1 to 8; if the database spans 10, pages 9 and 10 must be in
    // the log, or the result is Cut with 32768 and 40960 bytes.
    for (quint32 page = inFile + 1; page <= whole; ++page)
        if (page != neverWritten && !std::binary_search(logged.cbegin(), logged.cend(), page))
            return FileChange{FileChange::Kind::Cut, *size, qint64{whole} * pageSize};
    return std::nullopt;
}

std::optional<FileIdentity> IdentityAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

qint64 LetGoWaitMs(int commandTimeoutSeconds) {
    constexpr qint64 kMostMs = 5000;
    const qint64 limit = LockWaitLimitMs(commandTimeoutSeconds);
    // A negative limit gives the full 5000 ms; 2000 stays 2000, 30000 becomes 5000.
    return limit < 0 ? kMostMs : std::min(limit, kMostMs);
}

}  // namespace qz::ado
