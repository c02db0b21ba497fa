#pragma once

#include <QString>

namespace qz {

// Builds a long text from many short ones: the buffer keeps spare room and
// grows by whole chunks, so an append costs the length of what is added, not
// of the whole text. Counts and offsets are in characters. Failures throw VbError.
class cStringBuilder {
public:
    static constexpr int kDefaultChunkSize = 8192;

    int Length() const { return length_; }
    int Capacity() const { return static_cast<int>(buffer_.size()); }
    int ChunkSize() const { return chunkSize_; }
    // A chunk below one character could never make room: refused with error 5.
    void ChunkSize(int iChunkSize);

    QString toString() const { return buffer_.left(length_); }
    // Replaces the content; an empty text also gives back the whole buffer.
    void TheString(const QString& sThis);
    void Clear();

    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    void AppendNL(const QString& sThis);
    // 0 <= iIndex <= Length, else error 9.
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    // iIndex, lLen >= 0 and iIndex + lLen <= Length, else error 9.
    void Remove(int iIndex, int lLen);

    // 1-based position of sToFind at or after lStartIndex within the content,
    // 0 when absent. compare: 0 exact, 1 ignoring case (else error 5).
    int Find(const QString& sToFind, int lStartIndex = 1, int compare = 0) const;
    // Leaves at most one chunk of spare room.
    void HeapMinimize();

private:
    void makeRoom(qsizetype extra);
    void growTo(qsizetype needed);

    QString buffer_;  // its whole size is the capacity
    int length_ = 0;
    int chunkSize_ = kDefaultChunkSize;
};

}  // namespace qz
