#include "outside/data/sqlite/FileLocks.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::ado {

namespace {

// The byte of the shared-memory index every connection using the log keeps a
// shared lock on (SQLite's unix file layer: after the eight WAL locks at 120).
constexpr qint64 kIndexSwitchByte = 128;

bool isFile(const struct stat& info, const FileIdentity& file) {
    return info.st_dev == file.device && info.st_ino == file.inode;
}

// A descriptor this process has on the file; -1 when none.
int ownDescriptorOf(const FileIdentity& file) {
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing) return -1;
    const int listingFd = ::dirfd(listing);
    int found = -1;
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == listingFd) continue;
        struct stat info {};
        if (::fstat(static_cast<int>(fd), &info) == 0 && isFile(info, file)) {
            found = static_cast<int>(fd);
            break;
        }
    }
    ::closedir(listing);
    return found;
}

// F_GETLK through `fd`: whether a lock of another process conflicts with a
// write lock on the bytes asked about.
std::optional<bool> lockedByAnother(int fd, qint64 start, qint64 length) {
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = static_cast<off_t>(start);
    query.l_len = static_cast<off_t>(length);
    if (::fcntl(fd, F_GETLK, &query) != 0) return std::nullopt;
    return query.l_type != F_UNLCK;
}

}  // namespace

bool ThisProcessHasOpen(const FileIdentity& file) { return ownDescriptorOf(file) >= 0; }

std::optional<bool> AnotherProcessLocks(const QString& path, const FileIdentity& file, qint64 start, qint64 length) {
    if (const int own = ownDescriptorOf(file); own >= 0) return lockedByAnother(own, start, length);
    // No descriptor of this process on the file: it holds no lock there that
    // closing this one could drop. A connection other threads open meanwhile
    // is not looked for: the program opens its connections on one thread.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<bool> locked;
    if (::fstat(fd, &info) == 0 && isFile(info, file)) locked = lockedByAnother(fd, start, length);
    ::close(fd);
    return locked;
}

std::optional<bool> AnotherProcessUsesIndex(const QString& path, const FileIdentity& index) {
    return AnotherProcessLocks(path, index, kIndexSwitchByte, 1);
}

}  // namespace qz::ado
