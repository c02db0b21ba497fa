#pragma once

#include <sqlite3.h>

#include <cstring>

namespace qz::test {

// A file system under the embedded engine whose link to the files can be
// broken, as a network share that goes away: reads fail with
// SQLITE_IOERR_READ. Its disk can also fill up. Installed as the default file system for the life of
// the object: every connection opened meanwhile must be closed before it goes.
class BrokenLinkVfs {
public:
    BrokenLinkVfs() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "qz_broken_link";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~BrokenLinkVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    BrokenLinkVfs(const BrokenLinkVfs&) = delete;
    BrokenLinkVfs& operator=(const BrokenLinkVfs&) = delete;

    // The files open now stop reading; files opened afterwards read well.
    void Break() { brokenBefore_ = ++generation_; }
    // A fault reconnecting does not cure: every file, open now or later,
    // still opens and reads its first page (the header and the schema), but
    // no data past it, until `healAfter` more database files have been opened.
    void BreakData(int healAfter) { healAt_ = databaseOpens_ + healAfter; }
    // The disk is full: every write fails with SQLITE_FULL, as the engine's
    // own file system reports ENOSPC, until Heal().
    void FillDisk() { full_ = true; }
    void Heal() {
        brokenBefore_ = 0;
        healAt_ = 0;
        full_ = false;
    }
    // Database files opened for a connection (or its reopening), not their
    // journals, nor a look at a file's header.
    int DatabaseOpens() const { return databaseOpens_; }

private:
    struct File {
        sqlite3_file base;            // our methods
        sqlite3_io_methods methods;   // a copy of the real ones, with xRead replaced
        const sqlite3_io_methods* real;
        BrokenLinkVfs* owner;
        int generation;
        // the real file follows
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    bool Broken(const File& f, sqlite3_int64 offset) const {
        return f.generation < brokenBefore_ || (offset > 0 && databaseOpens_ < healAt_);
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<BrokenLinkVfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        std::memset(f, 0, sizeof(File));
        const int rc = self->base_->xOpen(self->base_, name, f->Real(), flags, outFlags);
        if (rc != SQLITE_OK || !f->Real()->pMethods) return rc;
        if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) ++self->databaseOpens_;
        f->real = f->Real()->pMethods;
        f->methods = *f->real;
        f->owner = self;
        f->generation = ++self->generation_;
        f->methods.xClose = &Close;
        f->methods.xRead = &Read;
        f->methods.xWrite = &Write;
        f->methods.xTruncate = &Truncate;
        f->methods.xSync = &Sync;
        f->methods.xFileSize = &FileSize;
        f->methods.xLock = &Lock;
        f->methods.xUnlock = &Unlock;
        f->methods.xCheckReservedLock = &CheckReservedLock;
        f->methods.xFileControl = &FileControl;
        f->methods.xSectorSize = &SectorSize;
        f->methods.xDeviceCharacteristics = &DeviceCharacteristics;
        f->methods.xShmMap = f->real->iVersion >= 2 && f->real->xShmMap ? &ShmMap : nullptr;
        f->methods.xShmLock = f->real->iVersion >= 2 && f->real->xShmLock ? &ShmLock : nullptr;
        f->methods.xShmBarrier = f->real->iVersion >= 2 && f->real->xShmBarrier ? &ShmBarrier : nullptr;
        f->methods.xShmUnmap = f->real->iVersion >= 2 && f->real->xShmUnmap ? &ShmUnmap : nullptr;
        f->methods.xFetch = f->real->iVersion >= 3 && f->real->xFetch ? &Fetch : nullptr;
        f->methods.xUnfetch = f->real->iVersion >= 3 && f->real->xUnfetch ? &Unfetch : nullptr;
        f->base.pMethods = &f->methods;
        return rc;
    }

    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* R(sqlite3_file* file) { return Of(file)->Real(); }

    static int Close(sqlite3_file* file) { return Of(file)->real->xClose(R(file)); }
    static int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
        if (Of(file)->owner->Broken(*Of(file), offset)) return SQLITE_IOERR_READ;
        return Of(file)->real->xRead(R(file), buffer, amount, offset);
    }
    static int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
        if (Of(file)->owner->full_) return SQLITE_FULL;
        return Of(file)->real->xWrite(R(file), buffer, amount, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Of(file)->real->xTruncate(R(file), size); }
    static int Sync(sqlite3_file* file, int flags) { return Of(file)->real->xSync(R(file), flags); }
    static int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Of(file)->real->xFileSize(R(file), size); }
    static int Lock(sqlite3_file* file, int level) { return Of(file)->real->xLock(R(file), level); }
    static int Unlock(sqlite3_file* file, int level) { return Of(file)->real->xUnlock(R(file), level); }
    static int CheckReservedLock(sqlite3_file* file, int* out) { return Of(file)->real->xCheckReservedLock(R(file), out); }
    static int FileControl(sqlite3_file* file, int op, void* arg) { return Of(file)->real->xFileControl(R(file), op, arg); }
    static int SectorSize(sqlite3_file* file) { return Of(file)->real->xSectorSize(R(file)); }
    static int DeviceCharacteristics(sqlite3_file* file) { return Of(file)->real->xDeviceCharacteristics(R(file)); }
    static int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
        return Of(file)->real->xShmMap(R(file), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
        return Of(file)->real->xShmLock(R(file), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* file) { Of(file)->real->xShmBarrier(R(file)); }
    static int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Of(file)->real->xShmUnmap(R(file), deleteFlag); }
    // Reads through memory maps would pass the break by: none are handed out.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
        return Of(file)->real->xUnfetch(R(file), offset, page);
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    int generation_ = 0;
    int brokenBefore_ = 0;
    int healAt_ = 0;
    int databaseOpens_ = 0;
    bool full_ = false;
};

}  // namespace qz::test
