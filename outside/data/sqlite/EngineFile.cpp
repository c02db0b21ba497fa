#include "outside/data/sqlite/EngineFile.h"

#include <QFile>

#include <sqlite3.h>

namespace qz::ado {

EngineFile::EngineFile(const QString& path) : vfs_(sqlite3_vfs_find(nullptr)) {
    if (!vfs_) return;
    const QByteArray name = QFile::encodeName(path);
    // The layer reads its options after the name: only a name the engine made may be handed to it.
    sqlite3_filename filename = sqlite3_create_filename(name.constData(), "", "", 0, nullptr);
    storage_.resize(static_cast<size_t>(vfs_->szOsFile) / sizeof(long long) + 1);
    file_ = reinterpret_cast<sqlite3_file*>(storage_.data());
    int flags = 0;
    open_ = filename && vfs_->xOpen(vfs_, filename, file_, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) == SQLITE_OK;
    sqlite3_free_filename(filename);
}

EngineFile::~EngineFile() {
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

std::optional<QByteArray> ReadFileStart(const QString& path, int bytes) {
    EngineFile file(path);
    const std::optional<qint64> size = file.size();
    if (!size) return std::nullopt;
    QByteArray start(static_cast<qsizetype>(std::min<qint64>(bytes, *size)), '\0');
    if (!file.read(0, start.data(), start.size())) return std::nullopt;
    return start;
}

}  // namespace qz::ado
