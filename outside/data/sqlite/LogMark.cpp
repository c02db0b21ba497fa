/*
 * Builds, stores and checks the mark that ties a write-ahead log to the database file it
 * continues. MarkOfLog reads chosen pages of the file and keeps a 16-bit digest of each 512-byte
 * sector. MarkBytes and MarkFromBytes turn a mark into the attribute's big-endian bytes and back,
 * and ReadMarkOf and WriteMarkOf move those bytes through an extended attribute on the log.
 * CheckMark later rereads the same pages, and it accepts a changed sector only when a frame of the
 * same log generation for that page holds it.
 */
#include "outside/data/sqlite/LogMark.h"

#include <QFile>
#include <QtEndian>

#include <sodium.h>

#include <map>
#include <set>
#include <sys/xattr.h>

namespace qz::ado {

namespace {

// The attribute of a log that holds its mark, and the mark's first bytes.
constexpr char kMarkAttribute[] = "user.qzremes.registro";
constexpr char kMarkMagic[4] = {'Q', 'Z', 'R', '1'};
// The four magic bytes, then salt1, salt2 and the page size at four bytes each, make 16.
constexpr qsizetype kMarkHeaderBytes = 16;

// A 4096-byte page holds 8 sectors, so its sample keeps 8 digests.
constexpr qint64 kSectorBytes = 512;
// What one attribute may hold on every file system that keeps them (ext4
// keeps all of a file's attributes in one block).
constexpr qsizetype kMostMarkBytes = 2048;
// The pages of the generation's first transaction sampled, at most.
constexpr size_t kMostFirstTransactionPages = 16;

quint16 digestOf(const char* bytes, qint64 length) {
    // sodium_init runs once, on the first digest; its result is not consulted.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    // Not a secret: a keyed hash with a fixed key, as a fast digest.
    static const unsigned char key[crypto_shorthash_KEYBYTES] = {};
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, reinterpret_cast<const unsigned char*>(bytes), static_cast<unsigned long long>(length), key);
    // The digest is only the first two bytes of the hash, read little-endian, so distinct sectors
    // can share one.
    return qFromLittleEndian<quint16>(out);
}

std::vector<quint16> sectorDigests(const QByteArray& page) {
    std::vector<quint16> digests;
    // Bytes past the last whole sector get no digest.
    for (qint64 at = 0; at + kSectorBytes <= page.size(); at += kSectorBytes)
        digests.push_back(digestOf(page.constData() + at, kSectorBytes));
    return digests;
}

// A page of the file as two readings in a row agree on it: another program
// may be copying the log's frames into the file meanwhile.
std::optional<QByteArray> steadyPage(DatabaseImage& image, quint32 page, quint32 pageSize) {
    // Pages are numbered from 1, so page 1 starts at offset 0.
    const qint64 offset = qint64{page - 1} * pageSize;
    QByteArray last;
    // The first reading is compared with an empty array and never matches, so four readings allow
    // three comparisons; a page still moving after them gives none.
    for (int reading = 0; reading < 4; ++reading) {
        QByteArray now(static_cast<qsizetype>(pageSize), '\0');
        if (!image.readFile(offset, now.data(), pageSize)) return std::nullopt;
        if (now == last) return now;
        last = std::move(now);
    }
    return std::nullopt;
}

void visitFrames(DatabaseImage& image, const WriteAheadLogHeader& header, const FrameVisit& visit) {
    const std::optional<qint64> size = image.logSize();
    if (!size) return;
    VisitGenerationFrames(*size, image.logReader(), header, visit);
}

// The pages the generation's first transaction wrote.
std::set<quint32> firstTransactionPages(DatabaseImage& image, const WriteAheadLogHeader& header) {
    std::set<quint32> pages;
    // The visit goes on while the frames are not commits and stops at the first commit frame, the
    // end of the first transaction. After 16 distinct pages it still walks to that commit but adds
    // none.
    visitFrames(image, header, [&](quint32 page, quint32 pagesAfterCommit, qint64) {
        if (pages.size() < kMostFirstTransactionPages) pages.insert(page);
        return pagesAfterCommit == 0;
    });
    return pages;
}

// The page number takes 4 bytes and each sector 2: a 4096-byte page costs 4 + 2 × 8 = 20 bytes, so
// at most (2048 − 16) / 20 = 101 samples fit.
qsizetype sampleBytes(quint32 pageSize) { return 4 + 2 * (pageSize / kSectorBytes); }

}  // namespace

// MarkFromBytes reads back this same order.
QByteArray MarkBytes(const LogMark& mark) {
    QByteArray bytes(kMarkMagic, sizeof kMarkMagic);
    const auto put32 = [&](quint32 value) {
        char b[4];
        qToBigEndian(value, b);
        bytes.append(b, 4);
    };
    put32(mark.salt1);
    put32(mark.salt2);
    put32(mark.pageSize);
    for (const LogMark::Sample& sample : mark.samples) {
        put32(sample.page);
        for (const quint16 digest : sample.sectors) {
            char b[2];
            qToBigEndian(digest, b);
            bytes.append(b, 2);
        }
    }
    return bytes;
}

std::optional<LogMark> MarkFromBytes(const QByteArray& bytes) {
    if (bytes.size() < kMarkHeaderBytes || !bytes.startsWith(QByteArray(kMarkMagic, sizeof kMarkMagic)))
        return std::nullopt;
    const char* at = bytes.constData() + 4;
    LogMark mark;
    mark.salt1 = qFromBigEndian<quint32>(at);
    mark.salt2 = qFromBigEndian<quint32>(at + 4);
    mark.pageSize = qFromBigEndian<quint32>(at + 8);
    // The page size must be a power of two from 512 to 65536.
    if (mark.pageSize < kSectorBytes || mark.pageSize > 65536 || (mark.pageSize & (mark.pageSize - 1)) != 0)
        return std::nullopt;
    const qsizetype each = sampleBytes(mark.pageSize);
    // The body must be whole samples: with 4096-byte pages, 40 bytes make two samples and 30 bytes
    // are refused.
    if ((bytes.size() - kMarkHeaderBytes) % each != 0) return std::nullopt;
    for (at += 12; at < bytes.constData() + bytes.size(); at += each) {
        LogMark::Sample sample{qFromBigEndian<quint32>(at), {}};
        for (qint64 s = 0; s < mark.pageSize / kSectorBytes; ++s)
            sample.sectors.push_back(qFromBigEndian<quint16>(at + 4 + 2 * s));
        mark.samples.push_back(std::move(sample));
    }
    return mark;
}

std::optional<LogMark> MarkOfLog(DatabaseImage& image, const std::vector<quint32>& rootPages) {
    const std::optional<WriteAheadLogHeader> header = image.logHeader();
    const std::optional<qint64> fileSize = image.fileSize();
    if (!header || !fileSize) return std::nullopt;
    const auto pagesInFile = static_cast<quint32>(*fileSize / header->pageSize);
    // In the order they are worth keeping, while the attribute has room.
    std::vector<quint32> pages{1, pagesInFile};
    for (const quint32 page : firstTransactionPages(image, *header)) pages.push_back(page);
    pages.insert(pages.end(), rootPages.cbegin(), rootPages.cend());
    LogMark mark{header->salt1, header->salt2, header->pageSize, {}};
    std::set<quint32> taken;
    qsizetype bytes = kMarkHeaderBytes;
    for (const quint32 page : pages) {
        // A page out of range or already sampled, such as a root page that is also page 1, costs
        // nothing.
        if (page < 1 || page > pagesInFile || !taken.insert(page).second) continue;
        // Every sample has the same size, so once one does not fit no later one can.
        if (bytes + sampleBytes(header->pageSize) > kMostMarkBytes) break;
        const std::optional<QByteArray> content = steadyPage(image, page, header->pageSize);
        if (!content) continue;
        mark.samples.push_back({page, sectorDigests(*content)});
        bytes += sampleBytes(header->pageSize);
    }
    const std::optional<WriteAheadLogHeader> after = image.logHeader();
    // New salts while the pages were read mean those pages may already belong to the next
    // generation, so the mark is dropped.
    if (!after || !after->sameGeneration(*header)) return std::nullopt;
    return mark;
}

MarkFit CheckMark(const LogMark& mark, DatabaseImage& image) {
    const std::optional<WriteAheadLogHeader> header = image.logHeader();
    const std::optional<qint64> fileSize = image.fileSize();
    if (!header || !mark.marks(*header) || !fileSize) return MarkFit::OtherGeneration;
    // The sectors of each sampled page that are not what the mark recorded,
    // with their digests now.
    std::map<quint32, std::map<size_t, quint16>> unlike;
    for (const LogMark::Sample& sample : mark.samples) {
        // Past the file: not the mark's to judge.
        if (sample.page == 0 || qint64{sample.page} * mark.pageSize > *fileSize) continue;
        QByteArray page(static_cast<qsizetype>(mark.pageSize), '\0');
        // A page that cannot be read leaves none of its sectors unlike.
        if (!image.readFile(qint64{sample.page - 1} * mark.pageSize, page.data(), mark.pageSize)) continue;
        const std::vector<quint16> now = sectorDigests(page);
        // Only the sectors both lists have are compared.
        for (size_t s = 0; s < now.size() && s < sample.sectors.size(); ++s)
            if (now[s] != sample.sectors[s]) unlike[sample.page][s] = now[s];
    }
    // Each such sector must be one a frame of the log wrote there.
    if (!unlike.empty())
        visitFrames(image, *header, [&](quint32 page, quint32, qint64 pageOffset) {
            // Example: sector 2 of page 3 differs; a frame for page 3 whose sector 2 has that same
            // digest clears it, and the walk stops once nothing is left to clear.
            const auto found = unlike.find(page);
            if (found == unlike.end()) return true;
            QByteArray frame(static_cast<qsizetype>(mark.pageSize), '\0');
            if (!image.readLog(pageOffset, frame.data(), mark.pageSize)) return true;
            const std::vector<quint16> logged = sectorDigests(frame);
            std::erase_if(found->second, [&](const auto& sector) { return logged[sector.first] == sector.second; });
            if (found->second.empty()) unlike.erase(found);
            return !unlike.empty();
        });
    return unlike.empty() ? MarkFit::Fits : MarkFit::Foreign;
}

std::optional<LogMark> ReadMarkOf(const QString& logPath) {
    // An attribute longer than this buffer makes getxattr fail, and that reads as no mark.
    QByteArray bytes(kMostMarkBytes + 64, '\0');
    const ssize_t length = ::getxattr(QFile::encodeName(logPath).constData(), kMarkAttribute, bytes.data(),
                                      static_cast<size_t>(bytes.size()));
    if (length <= 0) return std::nullopt;
    bytes.truncate(static_cast<qsizetype>(length));
    return MarkFromBytes(bytes);
}

void WriteMarkOf(const QString& logPath, const LogMark& mark) {
    const QByteArray bytes = MarkBytes(mark);
    ::setxattr(QFile::encodeName(logPath).constData(), kMarkAttribute, bytes.constData(), static_cast<size_t>(bytes.size()),
               0);
}

}  // namespace qz::ado
