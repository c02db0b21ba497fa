/*
 * Opens a database file read-only through SQLite's default file layer and reads its size and bytes
 * there, leaving this process's locks on it intact. ImageAtPath pairs such a file with its log
 * read as a plain file, so ChangeInContent can judge a file by its path; ReadFileStart reads its
 * first bytes the same way.
 */
#include "outside/data/sqlite/EngineFile.h"

#include <QFile>

#include <sqlite3.h>

namespace qz::ado {

EngineFile::EngineFile(const QString& path) : vfs_(sqlite3_vfs_find(nullptr)) {
    // With no default layer open_ stays false: size gives none and read gives false.
    if (!vfs_) return;
    const QByteArray name = QFile::encodeName(path);
    // The layer reads its options after the name: only a name the engine made may be handed to it.
    sqlite3_filename filename = sqlite3_create_filename(name.constData(), "", "", 0, nullptr);
    // Whole long longs keep the object aligned: an szOsFile of 120 gives 16 elements, 128 bytes,
    // zero-filled so pMethods starts null.
    storage_.resize(static_cast<size_t>(vfs_->szOsFile) / sizeof(long long) + 1);
    file_ = reinterpret_cast<sqlite3_file*>(storage_.data());
    int flags = 0;
    open_ = filename && vfs_->xOpen(vfs_, filename, file_, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) == SQLITE_OK;
    sqlite3_free_filename(filename);
}

EngineFile::~EngineFile() {
    // Closes whenever the layer set its methods, even if the open failed.
    if (file_ && file_->pMethods) file_->pMethods->xClose(file_);
}

std::optional<qint64> EngineFile::size() {
    sqlite3_int64 bytes = 0;
    if (!open_ || file_->pMethods->xFileSize(file_, &bytes) != SQLITE_OK) return std::nullopt;
    return bytes;
}

bool EngineFile::read(qint64 offset, char* into, qint64 bytes) {
    return open_ && file_->pMethods->xRead(file_, into, static_cast<int>(bytes), offset) == SQLITE_OK;
}

namespace {

// The file through the engine's file layer; its log (which SQLite never
// locks) as any file.
class ImageAtPath final : public DatabaseImage {
public:
    explicit ImageAtPath(const QString& path) : file_(path), log_(LogPathOf(path)) {
        // A log that cannot be opened counts as none, and ChangeInContent goes by the header
        // alone.
        if (!log_.open(QIODevice::ReadOnly)) log_.setFileName(QString());
    }
    std::optional<qint64> fileSize() override { return file_.size(); }
    bool readFile(qint64 offset, char* into, qint64 bytes) override { return file_.read(offset, into, bytes); }
    std::optional<qint64> logSize() override {
        return log_.isOpen() ? std::optional<qint64>(log_.size()) : std::nullopt;
    }
    bool readLog(qint64 offset, char* into, qint64 bytes) override {
        return log_.isOpen() && log_.seek(offset) && log_.read(into, bytes) == bytes;
    }

private:
    EngineFile file_;
    QFile log_;
};

}  // namespace

std::optional<FileChange> CutShortAt(const QString& path) {
    ImageAtPath image(path);
    const std::optional<FileChange> change = ChangeInContent(image);
    // Only Cut is passed on; any other finding, Overwritten included, gives none.
    if (!change || change->kind != FileChange::Kind::Cut) return std::nullopt;
    return change;
}

std::optional<QByteArray> ReadFileStart(const QString& path, int bytes) {
    EngineFile file(path);
    const std::optional<qint64> size = file.size();
    if (!size) return std::nullopt;
    // Asking for 100 bytes of a 40-byte file reads 40.
    QByteArray start(static_cast<qsizetype>(std::min<qint64>(bytes, *size)), '\0');
    if (!file.read(0, start.data(), start.size())) return std::nullopt;
    return start;
}

}  // namespace qz::ado
