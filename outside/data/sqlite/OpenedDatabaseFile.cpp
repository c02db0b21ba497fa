#include "outside/data/sqlite/OpenedDatabaseFile.h"

#include "outside/data/sqlite/FileSystemOfFile.h"
#include "outside/data/sqlite/GuardMessages.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <vector>

namespace qz::ado {

namespace {

// How SQLite's unix file layer begins its file object: its methods, the
// layer that opened it, its record of the file's inode, then the descriptor.
// A file object that names the connection's own layer there is taken for
// one; any other layer's (one that wraps another) is not.
struct UnixFileHead {
    const sqlite3_io_methods* methods;
    sqlite3_vfs* vfs;
    void* inode;
    int descriptor;
};

// The descriptor SQLite holds for the connection's main database file.
std::optional<int> descriptorOfMainFile(sqlite3* db) {
    sqlite3_vfs* vfs = nullptr;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs) return std::nullopt;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return std::nullopt;
    if (vfs->szOsFile < static_cast<int>(sizeof(UnixFileHead))) return std::nullopt;
    const auto* head = reinterpret_cast<const UnixFileHead*>(file);
    if (head->vfs != vfs || head->descriptor < 0) return std::nullopt;
    // The layer's own size of the file is the descriptor's.
    struct stat info {};
    sqlite3_int64 size = -1;
    if (::fstat(head->descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        file->pMethods->xFileSize(file, &size) != SQLITE_OK || size != info.st_size)
        return std::nullopt;
    return head->descriptor;
}

// What the system says of the file a connection holds open.
struct OpenedFile {
    std::optional<FileSystemOfFile> fileSystem;
    std::optional<FileIdentity> identity;  // none: it is no longer the file at the name SQLite opened
};

std::optional<OpenedFile> openedFileOf(sqlite3* db) {
    if (const std::optional<int> descriptor = descriptorOfMainFile(db)) {
        struct stat info {};
        if (::fstat(*descriptor, &info) != 0) return std::nullopt;
        return OpenedFile{FileSystemOfOpenFile(*descriptor), FileIdentity{info.st_dev, info.st_ino}};
    }
    // Another file layer: the file at the name SQLite opened, as long as
    // SQLite finds it is the one it has open.
    const char* name = sqlite3_db_filename(db, "main");
    int moved = 0;
    if (!name || !*name || sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return std::nullopt;
    if (moved) return OpenedFile{};
    const QString path = QString::fromUtf8(name);
    return OpenedFile{FileSystemOf(path), IdentityAt(path)};
}

}  // namespace

QString PathSqliteOpens(const QString& path) {
    if (path.isEmpty() || path == u":memory:") return path;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || !vfs->xFullPathname) return path;
    std::vector<char> name(static_cast<size_t>(vfs->mxPathname) + 1, '\0');
    // Links followed answer SQLITE_OK_SYMLINK, a success.
    const int rc = vfs->xFullPathname(vfs, path.toUtf8().constData(), vfs->mxPathname + 1, name.data());
    if ((rc & 0xff) != SQLITE_OK || !name.front()) return path;
    return QString::fromUtf8(name.data());
}

std::optional<QString> OpenedFileRefusal(sqlite3* db, const QString& path, const std::optional<FileIdentity>& checked) {
    const std::optional<OpenedFile> opened = openedFileOf(db);
    if (!opened) return std::nullopt;
    if (opened->fileSystem && !opened->fileSystem->ofThisMachine)
        return NetworkFolderText(path, opened->fileSystem->type);
    if (checked && opened->identity != checked) return ChangedAsItOpenedText(path);
    return std::nullopt;
}

}  // namespace qz::ado
