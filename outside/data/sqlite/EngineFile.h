#pragma once

#include "outside/data/sqlite/DatabaseFileChange.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct sqlite3_file;
struct sqlite3_vfs;

namespace qz::ado {

// A database file read through SQLite's own file layer, read-only. A
// descriptor of our own, opened and closed beside the engine's, would drop
// every lock this process's connections hold on the file (POSIX locks belong
// to the process): another program closing its connection would then take
// itself for the last one and delete the write-ahead log still in use. The
// engine's layer keeps such a descriptor open until those locks go; the
// SQLite ODBC driver runs on the same library, so its connections' locks are
// kept too.
class EngineFile {
public:
    explicit EngineFile(const QString& path);
    ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    bool isOpen() const { return open_; }
    std::optional<qint64> size();
    // False when the bytes are not all there.
    bool read(qint64 offset, char* into, qint64 bytes);

private:
    sqlite3_vfs* vfs_ = nullptr;
    std::vector<long long> storage_;  // the layer's file object
    sqlite3_file* file_ = nullptr;
    bool open_ = false;
};

// The first bytes of a file (fewer when it is shorter); none when it cannot
// be read.
std::optional<QByteArray> ReadFileStart(const QString& path, int bytes);

// A database file cut short, as the guard of a commit finds it
// (ChangeInContent), read by its path with the log beside it: for an
// opening that read the database damaged. None when pages are not missing.
std::optional<FileChange> CutShortAt(const QString& path);

}  // namespace qz::ado
