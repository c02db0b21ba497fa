/*
 * Keeps the text at the front of a space-padded QString whose whole size is the capacity, with
 * length_ marking where the content ends. Append, Insert and TheString first make room through
 * growTo, which adds whole chunks, and then write in place with replace. Remove, Clear and
 * HeapMinimize shrink the content or the buffer.
 */
#include "core/json/cStringBuilder.h"

#include "base/VbError.h"

#include <algorithm>
#include <limits>

namespace qz {

namespace {

// The largest buffer a QString can hold, rounded down to stay well clear of it.
constexpr qsizetype kMaxCapacity = std::numeric_limits<int>::max() / 2;

}  // namespace

void cStringBuilder::ChunkSize(int iChunkSize) {
    if (iChunkSize < 1) throw VbError(kErrInvalidCall);
    chunkSize_ = iChunkSize;
}

void cStringBuilder::growTo(qsizetype needed) {
    const qsizetype capacity = buffer_.size();
    if (needed <= capacity) return;
    // Rounds the shortfall up to whole chunks. For example, capacity 8192, needed 20000 and chunk
    // 8192 give 2 chunks, so the new capacity is 24576.
    const qsizetype chunks = (needed - capacity + chunkSize_ - 1) / chunkSize_;
    const qsizetype grown = capacity + chunks * chunkSize_;
    // The check comes before anything is appended, so on failure the buffer is unchanged.
    if (grown > kMaxCapacity) throw VbError(kErrOutOfMemory);
    buffer_.append(QString(grown - capacity, QLatin1Char(' ')));
}

void cStringBuilder::makeRoom(qsizetype extra) { growTo(qsizetype(length_) + extra); }

void cStringBuilder::TheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    growTo(sThis.size());
    buffer_.replace(0, sThis.size(), sThis);
    length_ = int(sThis.size());
}

void cStringBuilder::Clear() {
    buffer_.clear();
    // This frees the storage too, so Capacity drops to 0 and the buffer regrows by whole chunks
    // from zero.
    buffer_.squeeze();
    length_ = 0;
}

void cStringBuilder::Append(const QString& sThis) {
    makeRoom(sThis.size());
    buffer_.replace(length_, sThis.size(), sThis);
    length_ += int(sThis.size());
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Insert(int iIndex, const QString& sThis) {
    if (iIndex < 0 || iIndex > length_) throw VbError(kErrSubscriptOutOfRange);
    makeRoom(sThis.size());
    const qsizetype tail = length_ - iIndex;
    // Copying the tail out first keeps the move right even when sThis is
    // this builder's own text.
    const QString moved = buffer_.mid(iIndex, tail);
    buffer_.replace(iIndex + sThis.size(), tail, moved);
    buffer_.replace(iIndex, sThis.size(), sThis);
    length_ += int(sThis.size());
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    if (iIndex < 0 || lLen < 0 || qsizetype(iIndex) + lLen > length_) throw VbError(kErrSubscriptOutOfRange);
    const qsizetype tail = length_ - iIndex - lLen;
    const QString moved = buffer_.mid(iIndex + lLen, tail);
    // Shifts the tail left, and what lies past the new length stays as hidden text. For example,
    // "abcdef" with Remove(1, 2) leaves the buffer starting "adefef" with length 4, read as
    // "adef".
    buffer_.replace(iIndex, tail, moved);
    length_ -= lLen;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, int compare) const {
    if (compare != 0 && compare != 1) throw VbError(kErrInvalidCall);
    const int start = std::max(lStartIndex, 1);
    if (start > length_) return 0;
    const Qt::CaseSensitivity sensitivity = compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Searches only the content, never the padding. For example, "abcabc" with start 4 finds c at
    // index 5 and returns 6.
    const qsizetype found = QStringView(buffer_).left(length_).indexOf(sToFind, start - 1, sensitivity);
    return found < 0 ? 0 : int(found) + 1;
}

void cStringBuilder::HeapMinimize() {
    qsizetype capacity = buffer_.size();
    while (capacity - length_ > chunkSize_) capacity -= chunkSize_;
    if (capacity == buffer_.size()) return;
    buffer_.truncate(capacity);
    buffer_.squeeze();
}

}  // namespace qz
