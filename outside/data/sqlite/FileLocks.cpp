#include "outside/data/sqlite/FileLocks.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qz::ado {

namespace {

// "major:minor:inode" as the system writes a lock's file, in hexadecimal
// for the device.
std::optional<FileIdentity> fileOf(const QByteArray& field) {
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 3) return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    bool inodeOk = false;
    const unsigned int major = parts[0].toUInt(&majorOk, 16);
    const unsigned int minor = parts[1].toUInt(&minorOk, 16);
    const unsigned long long inode = parts[2].toULongLong(&inodeOk, 10);
    if (!majorOk || !minorOk || !inodeOk) return std::nullopt;
    return FileIdentity{::makedev(major, minor), static_cast<ino_t>(inode)};
}

}  // namespace

LocksNow::LocksNow() {
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly)) return;
    const qint64 self = ::getpid();
    // "1: POSIX  ADVISORY  READ 1234 fe:00:10952822 128 128"; a lock waited
    // for is listed after the one it waits for, its number followed by "->".
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype at = fields.indexOf("->") >= 0 ? 1 : 0;
        if (fields.size() < at + 6) continue;
        bool ok = false;
        const qint64 pid = fields[at + 4].toLongLong(&ok);
        const std::optional<FileIdentity> file = fileOf(fields[at + 5]);
        if (ok && pid != self && file) locks_.push_back({pid, *file});
    }
}

std::set<qint64> LocksNow::otherProcessesLocking(const FileIdentity& file) const {
    std::set<qint64> holders;
    for (const Lock& lock : locks_)
        if (lock.file == file) holders.insert(lock.pid);
    return holders;
}

std::set<qint64> OtherProcessesLocking(const FileIdentity& file) { return LocksNow().otherProcessesLocking(file); }

std::optional<bool> ProcessHasOpen(qint64 pid, const FileIdentity& file) {
    QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    if (!descriptors.isReadable()) return std::nullopt;
    const QStringList entries = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty()) return std::nullopt;  // not allowed to look, or gone
    for (const QString& entry : entries) {
        struct stat info {};
        if (::stat(QFile::encodeName(descriptors.filePath(entry)).constData(), &info) == 0 &&
            FileIdentity{info.st_dev, info.st_ino} == file)
            return true;
    }
    return false;
}

}  // namespace qz::ado
