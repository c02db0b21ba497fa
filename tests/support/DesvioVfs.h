#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace qz::test {

// SQLite's own file layer, except that a database file opened by one name is
// opened at another path: as when, between the program's look at a path and
// SQLite's opening, a mount covers the folder, or a link is changed. It is
// the system's layer, with its own file objects, only opening elsewhere.
// Installed as the default file layer for the life of the object (the SQLite
// ODBC driver, in this process, goes through it too): every connection
// opened meanwhile must be closed before it goes.
class DesvioVfs {
public:
    DesvioVfs(const QString& nombrada, const QString& abierta)
        : nombrada_(QFile::encodeName(nombrada)),
          // SQLite hands its layer a database's name followed by its
          // parameters, the list closed by an empty one.
          abierta_(QFile::encodeName(abierta) + QByteArray(4, '\0')) {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "qz_desvio";
        vfs_.xOpen = &Open;
        actual_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~DesvioVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        actual_ = nullptr;
    }
    DesvioVfs(const DesvioVfs&) = delete;
    DesvioVfs& operator=(const DesvioVfs&) = delete;

    int desviadas() const { return desviadas_; }

private:
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        DesvioVfs* self = actual_;
        if (!self) return SQLITE_CANTOPEN;
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && self->nombrada_ == name) {
            ++self->desviadas_;
            name = self->abierta_.constData();
        }
        return self->base_->xOpen(vfs, name, file, flags, outFlags);
    }

    static inline DesvioVfs* actual_ = nullptr;
    QByteArray nombrada_;
    QByteArray abierta_;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    int desviadas_ = 0;
};

}  // namespace qz::test
