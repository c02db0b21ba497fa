#include "outside/data/sqlite/DatabaseFileChange.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/LockWait.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace qz::ado {

namespace {

// The file alone, without the log beside it, reads as a whole database. It
// is opened as an immutable file: read-only, without locks and without its
// log. Through the engine's file layer, as every opening of the program.
bool readsWholeAlone(const QString& path) {
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    sqlite3* db = nullptr;
    bool whole = false;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sql::RegisterSqliteExtensions(db);  // the indexes' collation
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            whole = verdict && std::strcmp(verdict, "ok") == 0 && sqlite3_step(check) == SQLITE_DONE;
        }
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return whole;
}

}  // namespace

FileChange DeletedOrReplaced(const QString& path) {
    if (QFileInfo::exists(path)) return {FileChange::Kind::Replaced, QStringLiteral("fue reemplazado por otro archivo")};
    return {FileChange::Kind::Deleted, QStringLiteral("fue borrado")};
}

namespace {

FileChange overwritten() { return {FileChange::Kind::Overwritten, QStringLiteral("fue vaciado o sobrescrito")}; }

}  // namespace

std::optional<DatabaseHeader> ReadDatabaseHeader(const QByteArray& head) {
    if (head.size() < kSqliteHeaderBytes || std::memcmp(head.constData(), kSqliteHeader, sizeof kSqliteHeader) != 0)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
    DatabaseHeader header;
    header.pageSize = bytes[16] == 0 && bytes[17] == 1 ? 65536 : quint32(bytes[16]) << 8 | bytes[17];
    if (header.pageSize < 512) return std::nullopt;
    header.changeCounter = BigEndian32(head.constData() + 24);
    const quint32 pages = BigEndian32(head.constData() + 28);
    if (pages > 0 && header.changeCounter == BigEndian32(head.constData() + 92)) header.pages = pages;
    return header;
}

std::optional<FileChange> ChangeInContent(DatabaseImage& image) {
    const std::optional<qint64> size = image.fileSize();
    if (!size) return FileChange{FileChange::Kind::Unreadable, QStringLiteral("no se puede leer")};
    QByteArray head(kSqliteHeaderBytes, '\0');
    if (*size < kSqliteHeaderBytes || !image.readFile(0, head.data(), kSqliteHeaderBytes)) return overwritten();
    const std::optional<DatabaseHeader> header = ReadDatabaseHeader(head);
    if (!header) return overwritten();
    const qint64 pageSize = header->pageSize;
    if (*size >= pageSize * header->pages.value_or(1)) return std::nullopt;
    const std::optional<WriteAheadLog> read = image.log();
    const WriteAheadLog* log = read && !read->empty() && read->pageSize == pageSize ? &*read : nullptr;
    const quint32 whole = log ? log->databasePages() : header->pages.value_or(1);
    const auto inFile = static_cast<quint32>(*size / pageSize);
    std::vector<quint32> logged;
    if (log)
        for (const WriteAheadLog::Frame& frame : log->frames)
            if (frame.page > inFile) logged.push_back(frame.page);
    std::sort(logged.begin(), logged.end());
    for (quint32 page = inFile + 1; page <= whole; ++page)
        if (!std::binary_search(logged.cbegin(), logged.cend(), page))
            return FileChange{FileChange::Kind::Cut,
                              QStringLiteral("fue recortado (tiene %1 bytes y la base de datos ocupaba %2)")
                                  .arg(*size)
                                  .arg(qint64{whole} * pageSize)};
    return std::nullopt;
}

std::optional<FileIdentity> IdentityAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<QByteArray> ReadFileStart(const QString& path, int bytes) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // The layer reads its options after the name: only a name the engine made may be handed to it.
    sqlite3_filename filename = sqlite3_create_filename(name.constData(), "", "", 0, nullptr);
    std::vector<sqlite3_int64> storage(static_cast<size_t>(vfs->szOsFile) / sizeof(sqlite3_int64) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int flags = 0;
    std::optional<QByteArray> read;
    if (filename && vfs->xOpen(vfs, filename, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) == SQLITE_OK) {
        QByteArray buffer(bytes, '\0');
        const int rc = file->pMethods->xRead(file, buffer.data(), bytes, 0);
        if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) read = buffer;
    }
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free_filename(filename);
    return read;
}

qint64 LetGoWaitMs(int commandTimeoutSeconds) {
    constexpr qint64 kMostMs = 5000;
    const qint64 limit = LockWaitLimitMs(commandTimeoutSeconds);
    return limit < 0 ? kMostMs : std::min(limit, kMostMs);
}

Error ChangedFileError(const QString& path, const FileChange& change, LogLeft log, const QString& source) {
    QString text = QStringLiteral("El archivo de la base de datos \"%1\" %2 mientras el programa lo tenía abierto: "
                                  "no se grabó nada.")
                       .arg(path, change.description);
    const QString checkIt = QStringLiteral(" Cierre el programa y revise la base de datos antes de volver a usarla.");
    if (!change.fileGone()) {
        text += checkIt;
    } else if (log == LogLeft::None) {
        text += QStringLiteral(" El programa cerró su conexión con el archivo que había abierto.") + checkIt;
    } else if (log == LogLeft::Emptied && change.kind == FileChange::Kind::Replaced) {
        text += QStringLiteral(" El programa pasó al archivo que había abierto, dondequiera que esté ahora, lo que "
                               "guardaba su registro de cambios (\"%1-wal\"), dejó vacío ese registro y cerró su "
                               "conexión con ese archivo: el registro no se leerá como parte del archivo que ahora "
                               "lleva ese nombre.")
                    .arg(path) +
                checkIt;
    } else if (log == LogLeft::Emptied) {
        text += QStringLiteral(" El programa dejó vacío su registro de cambios (\"%1-wal\") y cerró su conexión con "
                               "el archivo borrado: ese registro no se leerá como parte de otro archivo que se ponga "
                               "con ese nombre.")
                    .arg(path) +
                checkIt;
    } else {
        text += QStringLiteral(" El programa cerró su conexión con el archivo que había abierto, pero otro programa "
                               "todavía lo usa y no se pudo vaciar su registro de cambios \"%1-wal\": no abra la base "
                               "de datos mientras ese registro esté a su lado; cierre todos los programas que la usan "
                               "y revísela antes de volver a usarla.")
                    .arg(path);
    }
    return Error(kErrUnspecified, text, source, QStringLiteral("08S01"), kNativeLostConnection);
}

std::optional<QString> ForeignLogText(const QString& path) {
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo(log).size() == 0 || !readsWholeAlone(path)) return std::nullopt;
    return QStringLiteral("La base de datos \"%1\" no se puede abrir con el registro de cambios \"%2\" que tiene al "
                          "lado: ese registro no corresponde a este archivo (lo dejó otro archivo con el mismo nombre, "
                          "borrado o reemplazado mientras un programa lo tenía abierto) o está dañado. El archivo "
                          "solo, sin ese registro, está sano. Cuando ningún programa use la base de datos, mueva "
                          "\"%2\" y \"%3\" a otra carpeta y vuelva a iniciar el programa.")
        .arg(path, log, path + QStringLiteral("-shm"));
}

std::optional<QString> ForeignLogAtOpening(const QString& path) {
    if (QFileInfo(path + QStringLiteral("-wal")).size() == 0) return std::nullopt;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    if ((rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB) return std::nullopt;
    return ForeignLogText(path);
}

}  // namespace qz::ado
